// Hooking, the station details, the CMDS menu, Find, the alarm, objects
// and the report editor, through the keys.
#include <cmath>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "map/position_text.h"
#include "reports/grid_squares.h"
#include "station_commands/hooking.h"
#include "station_commands/objects.h"
#include "station_commands/report_editor.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "tests/executive/keys_fixture.h"

namespace kv::test {
namespace {

// Adds two helpers to KeysTest. Tests that go through the menus use Press; tests that call
// AddObject, EditStation or EditReport themselves first queue the whole answer script with Keys,
// because those routines read the keyboard while they run.
class StationCommandTest : public KeysTest {
 protected:
  // Keys for a routine that reads them itself.
  void Keys(const std::string& script) {
    std::string error;
    // A failed ASSERT returns from this helper but not from the test that called it, so a bad
    // script also shows up in the checks that follow.
    ASSERT_TRUE(tp().keyboard.PushScript(script, &error)) << error;
  }
  // The POSITIONS page with the marker on the line of entry i.
  void MarkerOn(int i) {
    ShowPositionList(k());
    // Entry i stands on text row i - PStart + 6, and the half puts the marker in the middle of
    // that row: entry 21 on a page from 16 is on row 11, 10.5 row heights down. The page is shown
    // first so that the marker is set after it.
    k().st.ListCursorY = static_cast<float>((i - k().st.PStart + 5.5) * k().con.RowHeight);
  }
};

// The cursor stands exactly on entry 2, with entry 1 a hundredth of a degree away in both
// directions. Enter works as a switch: HookedIndex goes to 2, then back to -1 for nothing hooked,
// and the first detail row changes from "Hooked" to "Cursr@" for the same station.
TEST_F(StationCommandTest, EnterHooksTheNearestStationAndEnterAgainUnhooks) {
  Station(1, "NEAR", 39.0f, 77.0f);
  Station(2, "NEARER", 39.01f, 77.01f);
  k().map.CursorLat = 39.01f;
  k().map.CursorLon = 77.01f;
  Press("\r");
  EXPECT_EQ(k().exec.HookedIndex, 2) << "the later of two inside the square";
  const int rows = k().con.Rows;
  EXPECT_EQ(Left(Row(rows - 3), 14), " Hooked NEARER");
  EXPECT_EQ(Left(Row(rows - 2), 5), " Pos:");
  EXPECT_EQ(Row(rows - 1), Spaces(80)) << "no status entry: a blank beacon row";
  Press("\r");
  EXPECT_EQ(k().exec.HookedIndex, -1);
  EXPECT_EQ(Left(Row(rows - 3), 14), " Cursr@ NEARER");
  // Nine degrees from both stations, so neither is within reach of the cursor.
  k().map.CursorLat = 30;
  Press("\r");
  EXPECT_EQ(Left(Row(rows - 3), 16), "Nothing found...");
}

TEST_F(StationCommandTest, NoMapCursorIsDrawnOnAListPage) {
  Station(1, "CENTRE", 39.0f, 77.0f);  // at the view centre, (320, 175)
  k().st.LList[1] = Pad("CENTRE    011200 >a beacon", 120);
  k().st.LCount = 1;
  // Reads a block of 17 by 15 pixels around the view centre, where the map cursor would show.
  // Comparing it before and after the keys finds a cursor drawn over the list even if the text
  // rows look right.
  auto pixels = [&] {
    std::vector<int> block;
    for (int y = 168; y <= 182; ++y)
      for (int x = 312; x <= 328; ++x) block.push_back(screen().Point(x, y));
    return block;
  };
  for (const char* page : {"p", "l"}) {
    Press(page);
    const std::string title = Row(2);
    const std::vector<int> before = pixels();
    Press("{Down}{Down}\r\r");  // the station's line, its command prompt left with Enter
    EXPECT_EQ(pixels(), before) << page;
    EXPECT_EQ(Row(2), title) << page;
  }
}

TEST_F(StationCommandTest, AfterDeleteTheMarkerStaysOnItsRow) {
  struct Case {
    const char* page;
    int line;      // the line deleted, of five stations
    int selected;  // the line under the marker after
  };
  for (const Case c : {Case{"p", 3, 3}, Case{"p", 5, 4}, Case{"l", 2, 2}, Case{"l", 5, 4}}) {
    StationTables& t = k().st;
    for (int i = 1; i <= 5; ++i) {
      Station(i, "W" + std::to_string(100 + i), 39.0f, 77.0f);
      t.LList[static_cast<size_t>(i)] = Pad("W" + std::to_string(100 + i) + "      011200 >beacon", 120);
    }
    // The case before left one of the two tables at 4, so the records and both counts are set up
    // again for each case.
    t.PCount = t.LCount = 5;
    Press(c.page);
    std::string keys;
    for (int i = 0; i <= c.line; ++i) keys += "{Down}";
    Press(keys + "\rd");
    const bool positions = std::string(c.page) == "p";
    EXPECT_EQ(positions ? t.PCount : t.LCount, 4) << c.page;
    EXPECT_EQ(LineAtCursor(k(), positions ? t.PStart : t.LStart), c.selected) << c.page << " " << c.line;
    // ListCursorY is a float, so it is rounded to a pixel row; the point 4 to the right of
    // ListCursorX lies inside the drawn marker.
    const int x = t.ListCursorX + 4, y = static_cast<int>(std::lround(t.ListCursorY));
    EXPECT_EQ(screen().Point(x, y), kYellow) << "the marker is drawn where it stands";
  }
}

// The label tells the two states apart: a hooked station would be announced with "Hooked" in this
// row, one merely shown has "Cursr@".
TEST_F(StationCommandTest, TheListCommandsShowAStationWithoutHookingIt) {
  Station(1, "CENTRE", 39.0f, 77.0f);
  StationTables& t = k().st;
  t.LList[1] = Pad("CENTRE    011200 >a beacon", 120);
  t.LCount = 1;
  Press("l{Down}{Down}\r\r");
  EXPECT_EQ(Left(Row(k().con.Rows - 3), 14), " Cursr@ CENTRE");
}

// NOPOS has no entry in PList, so the command has to work from the name in the list line. Its line
// in AllLog stands between two of another station, which catches a listing that starts too early
// or runs on too far.
TEST_F(StationCommandTest, AllBeaconsOfAStationWithoutAPositionListOnlyItsOwn) {
  StationTables& t = k().st;
  t.LList[1] = Pad("NOPOS     011200 >mine", 120);
  t.LList[2] = Pad("OTHER     011200 >theirs", 120);
  t.LCount = 2;
  t.AllLog[1] = Pad("OTHER     011200 >theirs first", 120);
  t.AllLog[2] = Pad("NOPOS     011200 >mine", 120);
  t.AllLog[3] = Pad("OTHER     011200 >theirs again", 120);
  t.AllCount = 3;
  Press("l{Down}{Down}\ra");
  const std::string shown = Screenful();
  EXPECT_NE(shown.find("ONLY FROM THE STATION NOPOS"), std::string::npos) << shown;
  EXPECT_NE(shown.find(">mine"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(">theirs"), std::string::npos) << shown;
}

// The symbol "_" makes the record a weather station. The frame is read at the left edge of the
// second detail row, once with the station hooked and once with nothing hooked, and the colour
// must be the same.
TEST_F(StationCommandTest, AWeatherStationIsFramedInItsOwnColour) {
  Station(1, "WXSTN", 39.0f, 77.0f);
  SetMid(k().st.PList[1], plist::Symbol, "_");
  for (int hooked : {1, -1}) {
    k().exec.HookedIndex = hooked;
    ShowStation(k(), 1);
    EXPECT_EQ(screen().Point(0, RowTop(k().con, k().con.Rows - 2)), kLightBlue) << hooked;
  }
}

// Each command gets its own MarkerOn, so that it does not depend on the page or marker position
// the previous one left behind. The report type of the own object moves from "+" to "*" and back
// with the uplink command, and ends as "_" when it is killed.
TEST_F(StationCommandTest, TheCmdsMenuMarksTracksAlarmsAndUplinks) {
  Station(1, "OBJ", 39.0f, 77.0f);
  SetMid(k().st.PList[1], plist::ReportType, "+");
  StationTables& t = k().st;
  MarkerOn(1);
  Press("\r#");
  EXPECT_NE(t.MarkFlag[1], 0);
  EXPECT_EQ(Mid(Row(7), 10, 1), "#");
  MarkerOn(1);
  Press("\rt");
  EXPECT_EQ(t.TrackedIndex, 1);
  MarkerOn(1);
  Press("\rt");
  EXPECT_EQ(t.TrackedIndex, -1) << "Track again switches tracking off";
  MarkerOn(1);
  Press("\ra");
  EXPECT_EQ(t.AlarmIndex, 1);
  MarkerOn(1);
  Press("\ru");
  EXPECT_EQ(Mid(t.PList[1], plist::ReportType), "*");
  // With the clock moved on by 50, a transmit time kept from before would miss the check for "due
  // at once" below.
  tp().clock.Advance(50);
  MarkerOn(1);
  Press("\ru");
  EXPECT_EQ(Mid(t.PList[1], plist::ReportType), "+");
  EXPECT_EQ(t.XmitRate[1], 8);
  EXPECT_NEAR(t.XmitTime[1], tp().clock.Timer(), 0.1) << "due at once";
  MarkerOn(1);
  Press("\rk");
  EXPECT_EQ(Mid(t.PList[1], plist::ReportType), "_");
}

// The same keys are sent twice: with the type "+" PCount stays at 2, and after KillObject the
// delete goes through and leaves 1.
TEST_F(StationCommandTest, AnOwnLiveObjectIsKilledBeforeItCanBeDeleted) {
  Station(1, "FIRST", 39.0f, 77.0f);
  Station(2, "OBJ", 39.1f, 77.1f);
  SetMid(k().st.PList[2], plist::ReportType, "+");
  MarkerOn(2);
  Press("\rd");
  EXPECT_EQ(k().st.PCount, 2) << "refused";
  KillObject(k(), 2);
  MarkerOn(2);
  Press("\rd");
  EXPECT_EQ(k().st.PCount, 1);
}

// Entries 20 and 21 of the filled table are replaced by two names that share the prefix W1AB. The
// typed text is in lower case and still matches; the full name W1ABC then finds entry 20, so the
// later entry wins only where both match.
TEST_F(StationCommandTest, FindTakesTheLaterOfTwoPrefixMatchesAndShowsItsPage) {
  for (int i = 1; i <= 22; ++i) Station(i, "X" + std::to_string(100 + i), 39.0f, 77.0f);
  Station(20, "W1ABC", 39.2f, 77.2f);
  Station(21, "W1ABD", 39.3f, 77.3f);
  ShowPositionList(k());
  Press("ofw1ab\r\r");
  EXPECT_EQ(k().st.PM, 21);
  EXPECT_EQ(k().st.PStart, 16);
  EXPECT_EQ(Left(Row(11), 5), "W1ABD") << "index 21 on the page from 16: text row 11";
  Press("ofw1abc\r\r");
  EXPECT_EQ(k().st.PM, 20);
  Press("ofnobody\r");
  EXPECT_NE(Row(k().con.Rows - 2).find("STATION NOBODY NOT FOUND!"), std::string::npos);
}

// The closing bracket may be left out, either letter case is accepted, and the square may have
// four or six characters. AA00AA is the south-west corner of the locator grid, where a slip in
// sign or rounding would land outside the square.
TEST_F(StationCommandTest, FindByGridSquareLandsInThatSquare) {
  struct Case {
    std::string typed, square;
  };
  const std::vector<Case> cases = {
      {"[em73", "EM73"}, {"[EM73]", "EM73"}, {"[fn31pr]", "FN31PR"}, {"[JO01", "JO01"}, {"[aa00aa]", "AA00AA"},
  };
  for (const Case& c : cases) {
    k().exec.PageName = page::Map;
    Press("of" + c.typed + "\r");
    // The locator of the cursor is compared over the length of the square asked for: four
    // characters for EM73, six for FN31PR. The view centre must lie in the same square.
    const std::string at = Upper(CursorLocator(k().map.CursorLat, k().map.CursorLon));
    EXPECT_EQ(Left(at, static_cast<int>(c.square.size())), c.square) << c.typed << " gave " << at;
    EXPECT_EQ(Left(Upper(CursorLocator(k().map.ViewLat, k().map.ViewLon)), static_cast<int>(c.square.size())), c.square)
        << c.typed;
  }
}

// The first step sets AlarmShown and moves the cursor to the station. The tones are cleared and
// the cursor is put at 39 before the second step, so that a beep and an unmoved cursor can come
// from that step alone.
TEST_F(StationCommandTest, TheAlarmBeepsEveryPassAndCentresOnce) {
  Station(1, "ALARM", 39.5f, 77.5f);
  StationTables& t = k().st;
  t.AlarmIndex = 1;
  t.AlarmRaised = true;
  StationAlarmStep(k());
  EXPECT_TRUE(t.AlarmShown);
  EXPECT_NEAR(k().map.CursorLat, 39.5f, 1e-4);
  tp().speaker.tones.clear();
  k().map.CursorLat = 39;
  StationAlarmStep(k());
  EXPECT_FALSE(tp().speaker.tones.empty()) << "the beep on every pass";
  EXPECT_NEAR(k().map.CursorLat, 39, 1e-4) << "centred only once";
}

TEST_F(StationCommandTest, AddingAnObjectAtTheCursor) {
  k().map.CursorLat = 39.25f;
  k().map.CursorLon = 77.5f;
  // Position kept, the name, no symbol, course 90, speed 5, a comment,
  // the time now, and yes.
  Keys("\r\rtest\r\r90\r5\rmoving test\r\ry");
  AddObject(k());
  StationTables& t = k().st;
  // FindP leaves the index of the match in PM. The name is padded to the ten columns it has in the
  // record, and PM is checked before it is used as an index.
  FindP(k(), Pad("TEST", 10));
  ASSERT_GT(t.PM, 0);
  const std::string rec = t.PList[static_cast<size_t>(t.PM)];
  EXPECT_EQ(Left(rec, 10), "TEST      ");
  EXPECT_EQ(Mid(rec, plist::ReportType), "+");
  EXPECT_EQ(Mid(rec, plist::Position), PosText(39.25f, 77.5f));
  // The typed 90 and 5 are filled up to three digits each, which takes columns 45 to 52 with the
  // slashes; the comment follows from column 53 in capitals.
  EXPECT_EQ(Mid(rec, 45, 8), "090/005/");
  EXPECT_EQ(RTrim(Mid(rec, 53)), "MOVING TEST");
  EXPECT_EQ(t.XmitRate[static_cast<size_t>(t.PM)], 5);
  EXPECT_EQ(k().exec.HookedIndex, -1);
}

// EditStation works on the entry in PM. Both scripts change the course to 123 and differ in the
// last answer: n must leave the whole record as it was, while x is no answer and the y after it
// confirms.
TEST_F(StationCommandTest, TheEditorKeepsTheRecordUnlessConfirmed) {
  Station(1, "OTHER", 39.0f, 77.0f);
  const std::string before = k().st.PList[1];
  k().st.PM = 1;
  Keys("\r123\r\r\r\rn");
  EditStation(k(), "");
  EXPECT_EQ(k().st.PList[1], before) << "N leaves it";
  tp().speaker.tones.clear();
  Keys("\r123\r\r\r\rxy");
  EditStation(k(), "");
  EXPECT_FALSE(tp().speaker.tones.empty()) << "another key asks again with a beep";
  EXPECT_EQ(Mid(k().st.PList[1], 45, 4), "123/");
  EXPECT_EQ(Mid(k().st.PList[1], plist::ReportType), "+") << "an edited station becomes an own object";
}

// The relative bearing is counted from the own heading: 90r with a heading of 300 gives 390, less
// 360 is 030. An empty quality answer is written as 8, where the first case typed 5.
TEST_F(StationCommandTest, ADirectionFinderObjectGetsItsBearingAsked) {
  k().rep.VehicleHeading = 300;
  const std::string own = k().st.PList[0];
  // Questions left without keys end with the program clock instead of waiting.
  k().con.EndEpoch = tp().clock.EpochSeconds() + 3600;
  struct Case {
    const char* keys;     // symbol kept, bearing, quality, frequency, comment, time, yes
    const char* fields;   // columns 52-79 after the editor
  } cases[] = {
      {"\r90\r5146.52\r\r\ry", "/090/905/BRG/QAL/  on 146.52"},
      {"\r90r\r\r\rfox\r\ry", "/030/908/FOX"},  // relative to the heading; no frequency
      {"\r0\r5\r\r\r\r\r\ry", "/       /"},     // omni: the strength in the DFS field
  };
  for (const Case& c : cases) {
    // A new record for each case. The text ends with the symbol in column 44, so whatever the
    // editor adds starts at column 45.
    std::string rec = Pad("DF1       011200 +011200z3900.00N/07700.00W\\", 80);
    Keys(c.keys);
    ASSERT_EQ(EditReport(k(), rec), "Y") << c.keys;
    EXPECT_EQ(Mid(rec, plist::Symbol), "\\") << c.keys;
    EXPECT_EQ(RTrim(Mid(rec, 52, 28)), c.fields) << c.keys;
  }
  EXPECT_EQ(k().rep.BeamHeadingStart, 0) << "the own station's cancel timer is not the object's";
  EXPECT_EQ(k().st.PList[0], own) << "nor is the own record";
}

// The size comes from the distance between cursor and view centre: 0.06 degrees of latitude give
// 09. The longitudes are equal, and the size written is still 01, so it does not fall to 00. The
// keys b, y and 12 choose the box, the filling and the colour.
TEST_F(StationCommandTest, AreaObjectsAndGameMoves) {
  std::string rec = Pad("AREA      011200 +011200z3900.00N/07700.00Wl", 80);
  k().map.ViewLat = 39;
  k().map.CursorLat = 39.06f;
  k().map.ViewLon = 77;
  k().map.CursorLon = 77.0f;
  Keys("\rby12\r\r\ry");
  ASSERT_EQ(EditReport(k(), rec), "Y");
  EXPECT_EQ(Mid(rec, 45, 3), "909") << "a filled box of latitude size 9";
  EXPECT_EQ(Mid(rec, 48, 2), "12");
  EXPECT_EQ(Mid(rec, 50, 2), "01");

  // No shape (X): the course text stays in front of the colour and size.
  struct Case {
    const char* extension;  // columns 45-51 before the editor
    const char* written;    // columns 45-51 after it
  } cases[] = {{"object ", "000/501"}, {"045/010", "045/501"}};
  // "object " holds no course, so 000 is put in front, while 045 is kept from the second text. An
  // empty colour answer gives "/5" in columns 48 and 49, and the size 01 follows.
  for (const Case& c : cases) {
    std::string plain = Pad("AREA      011200 +011200z3900.00N/07700.00Wl" + std::string(c.extension), 80);
    Keys("\rx\r\r\r\ry");
    ASSERT_EQ(EditReport(k(), plain), "Y") << c.extension;
    EXPECT_EQ(Mid(plain, 45, 7), c.written) << c.extension;
  }

  // In game mode the editor returns "Y" without a script queued for it, and numbers the move in
  // the columns of the extension.
  k().cfg.GameMode = true;
  std::string move = Pad("GAME", 80);
  EXPECT_EQ(EditReport(k(), move), "Y");
  EXPECT_EQ(Mid(move, 45, 8), "Move # 1");
}

}  // namespace
}  // namespace kv::test
