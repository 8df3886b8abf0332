// Key dispatch: upper-casing, the view keys on the map and
// on list pages, the station keys and the screen keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/platform/keyboard.h"
#include "common/platform/serial.h"
#include "common/text.h"
#include "executive/controls_menu.h"
#include "executive/help.h"
#include "executive/keys.h"
#include "executive/map_keys.h"
#include "executive/menus.h"
#include "executive/mode_keys.h"
#include "executive/receive_loop.h"
#include "executive/station_keys.h"
#include "map/position_text.h"
#include "stations/lists.h"
#include "tests/executive/keys_fixture.h"
#include "tests/support/file_size_limit.h"

namespace kv::test {
namespace {

// The four paging keys scale the range by 2 or by 8: from 64, PgUp gives 128 and Ctrl-PgUp 512,
// PgDn gives 32 and Ctrl-PgDn 8. Home keeps the range.
TEST_F(KeysTest, PageKeysOnTheMapChangeTheRange) {
  struct Case {
    const char* script;
    float range;
  } cases[] = {
      {"{PgUp}", 128}, {"{PgDn}", 32}, {"{Ctrl-PgUp}", 512}, {"{Ctrl-PgDn}", 8}, {"{Home}", 64},
  };
  for (const Case& c : cases) {
    // The view is set back to 64 for each case; otherwise the factors would build up from one key
    // to the next.
    View(39, 77, 64);
    k().exec.PageName = page::Map;
    Press(c.script);
    EXPECT_FLOAT_EQ(k().map.ViewRange, c.range) << c.script;
  }
}

TEST_F(KeysTest, CtrlPgDnArrivesLowerCaseAndIsUpperCased) {
  std::string raw = std::string(1, '\0') + "v";
  tp().keyboard.Push(raw);
  KeyDispatch(k());
  EXPECT_FLOAT_EQ(k().map.ViewRange, 8);
  // Done with, the key steers nothing after its own command.
  EXPECT_EQ(k().con.KeyCode, "");
  EXPECT_EQ(k().exec.LineBuffer, "");
}

TEST_F(KeysTest, HomeOnTheMapRecentresOnTheCursorAtTheSameRange) {
  // The cursor is moved off the view's centre at 39/77, so recentring shows in both coordinates.
  k().map.CursorLat = 39.5f;
  k().map.CursorLon = 76.5f;
  Press("{Home}");
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.5f);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 76.5f);
  EXPECT_FALSE(k().exec.MapStale);  // drawn again
}

TEST_F(KeysTest, PageKeysOnAListPageLeaveTheView) {
  for (std::string_view name : {page::Positions, page::Latest, page::All, page::DxMessages, page::Other}) {
    k().exec.PageName = name;
    Press("{PgUp}{PgDn}{Ctrl-PgUp}{Ctrl-PgDn}{Home}");
    EXPECT_FLOAT_EQ(k().map.ViewRange, 64) << name;
    EXPECT_FLOAT_EQ(k().map.ViewLat, 39) << name;
  }
}

TEST_F(KeysTest, CtrlPageKeysDrawTheListPageAgain) {
  for (int i = 1; i <= 20; ++i) Station(i, "W" + std::to_string(100 + i), 39.0f, 77.0f);
  struct Case {
    const char* page;
    const char* key;
  };
  for (const Case c : {Case{"p", "{Ctrl-PgUp}"}, Case{"p", "{Ctrl-PgDn}"}, Case{"l", "{Ctrl-PgUp}"},
                       Case{"h", "{Ctrl-PgDn}"}}) {
    Press(c.page);
    Press("{PgDn}");  // the second page
    const std::string page = Screenful();
    screen().Locate(8, 1);
    screen().Print(std::string(80, '?'));
    Press(c.key);
    EXPECT_EQ(Screenful(), page) << c.page << " " << c.key;
    EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  }
}

TEST_F(KeysTest, KeysWithoutACommandDoNothing) {
  // The cursor starts away from the centre, so a key that wrongly put it back at latitude 39 would
  // be noticed.
  k().map.CursorLat = 39.25f;
  const std::string before = Screenful();
  Press("{Del}");
  Press("z");
  Press("Z");
  EXPECT_EQ(Screenful(), before);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  EXPECT_FLOAT_EQ(k().map.CursorLat, 39.25f);
  EXPECT_EQ(k().exec.PageName, page::Map);
  // A key without a command is still used up: both the key code and the line buffer end the pass
  // empty.
  EXPECT_EQ(k().con.KeyCode, "");
  EXPECT_EQ(k().exec.LineBuffer, "");
}

TEST_F(KeysTest, SavedViewsAreIgnoredWhileTheirLatitudeIsZero) {
  // A saved view is latitude, longitude, range. Latitude 0 marks the slot as unused, whatever the
  // other two fields hold, so 80 and 16 must not reach the map.
  k().map.SavedViews[5] = {0, 80, 16};
  Press("5");
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 77);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);

  k().map.SavedViews[7] = {39.5f, 76.5f, 16};
  k().exec.PageName = page::Positions;  // a saved view shows the map from any page
  Press("7");
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.5f);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 76.5f);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 16);
  EXPECT_EQ(k().exec.PageName, page::Map);

  Press("1");  // the map list's default view
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
}

TEST_F(KeysTest, SaveViewFromTheMapMenu) {
  View(39.25f, 76.75f, 32);
  // The dispatcher takes the m; the menu then reads s, the view number and Return itself.
  Press("ms5\r");
  EXPECT_FLOAT_EQ(k().map.SavedViews[5].lat, 39.25f);
  EXPECT_FLOAT_EQ(k().map.SavedViews[5].range, 32);
  // 4 is a cursor key, as are 2, 6 and 8, so a view stored under it could not be recalled by its
  // digit. Slot 4 keeps latitude 0, the mark of an unused slot.
  Press("ms4\r");  // not a view key
  EXPECT_FLOAT_EQ(k().map.SavedViews[4].lat, 0);
}

TEST_F(KeysTest, DigitsAndArrowsMoveTheCursorByTheirSteps) {
  // 20 and 5 pixels at 156.25 rows a degree (range 64, 350 lines).
  const float big = 20 / 156.25f, small = 5 / 156.25f;
  struct Case {
    const char* script;
    float dLat, dLon;
  } cases[] = {
      {"8", big, 0},    {"2", -big, 0},         {"4", 0, big},          {"6", 0, -big},
      {"{Up}", small, 0}, {"{Down}", -small, 0}, {"{Left}", 0, small}, {"{Right}", 0, -small},
  };
  for (const Case& c : cases) {
    k().map.CursorLat = 39;
    k().map.CursorLon = 77;
    Press(c.script);
    EXPECT_NEAR(k().map.CursorLat, 39 + c.dLat, 1e-5) << c.script;
    EXPECT_NEAR(k().map.CursorLon, 77 + c.dLon, 1e-5) << c.script;
  }
  // The last case, Right, left the cursor at longitude 76.968; Esc brings it back to 39/77, the
  // centre of the view.
  tp().keyboard.Push(key::Esc);
  k().exec.LineBuffer.clear();  // as the main loop does before the keyboard pass
  KeyDispatch(k());
  EXPECT_FLOAT_EQ(k().map.CursorLat, 39);
  EXPECT_FLOAT_EQ(k().map.CursorLon, 77);
}

TEST_F(KeysTest, F7OnATwentyFiveRowOnlyDisplayKeepsTwentyFiveRowsAndPrintsNothing) {
  k().con.MaxRows = 25;
  const std::string before = Screenful();
  Press("{F7}");
  EXPECT_EQ(k().con.Rows, 25);
  // 25 rows of 14 pixels fill the 350 lines exactly. With 43 rows the height is 8, which uses 344
  // of them.
  EXPECT_FLOAT_EQ(k().con.RowHeight, 14);
  EXPECT_EQ(Screenful(), before);
  EXPECT_FALSE(k().exec.MapStale);
}

TEST_F(KeysTest, F7SwitchesToFortyThreeRowsWhereTheDisplayHasThem) {
  k().con.MaxRows = 43;
  Press("{F7}");
  EXPECT_EQ(k().con.Rows, 43);
  EXPECT_FLOAT_EQ(k().con.RowHeight, 8);
  EXPECT_EQ(Mid(Row(15), 10, 29), "HIGH RESOLUTION 43 LINE MODE.");
  // The switch only marks the map as out of date; the redraw is still to come when the key has
  // been handled.
  EXPECT_TRUE(k().exec.MapStale);
  Press("{F7}");
  EXPECT_EQ(k().con.Rows, 25);
  EXPECT_EQ(Mid(Row(15), 10, 21), "LOW res 25 line mode.");
}

TEST_F(KeysTest, PlusAndMinusStepThroughTheTableAndWrap) {
  Station(1, "NEAR", 39.1f, 77.1f);
  Station(2, "FAR", 45, 100);
  // The table holds records 0 to 2, record 0 being the station itself. Minus from 0 therefore
  // wraps to 2, and plus from 2 wraps to 0.
  k().exec.StepIndex = 0;
  Press("-");
  EXPECT_EQ(k().exec.StepIndex, 2);
  EXPECT_EQ(Mid(Row(25), 1, 30), " NOTE:  STATION IS OFF SCREEN.");
  Press("+");
  EXPECT_EQ(k().exec.StepIndex, 0);
  // Row 25 is blanked here so that the text checked below can only come from the next plus.
  StatusRow(k().con, "", kBlack);
  Press("+");
  EXPECT_EQ(k().exec.StepIndex, 1);
  // NEAR is on screen: no note, the commands of the hooked station instead.
  EXPECT_EQ(Trim(Row(25)), "HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook");
}

TEST_F(KeysTest, KillMarksTheHookedOwnObjectKilled) {
  Station(1, "MYOBJ", 39.1f, 77.1f);
  // Column 18 of a record carries the object's mark: "+" before the kill, "_" after it.
  SetMid(k().st.PList[1], 18, "+");
  Station(2, "OTHER", 39.2f, 77.2f);
  // Time moves on first, so the transmit time checked below must have been set by the kill and not
  // by the setup.
  tp().clock.Advance(100);
  k().exec.HookedIndex = 1;
  Press("k");
  EXPECT_EQ(Mid(k().st.PList[1], 18, 1), "_");
  EXPECT_FLOAT_EQ(k().st.XmitRate[1], 8);
  EXPECT_NEAR(k().st.XmitTime[1], tp().clock.Timer(), 0.1);
  // Not an own object: nothing changes.
  k().exec.HookedIndex = 2;
  const std::string other = k().st.PList[2];
  Press("k");
  EXPECT_EQ(k().st.PList[2], other);
}

TEST_F(KeysTest, OffTheMapAKeyUnhooksAndShowsAllAgain) {
  k().exec.HookedIndex = 1;
  k().map.plot.ShowAll = false;
  k().map.plot.ShowJust = "DoM";
  // The same key is pressed on both pages. Since z has no command of its own, the change further
  // down comes from the page alone.
  Press("z");  // on the map nothing changes
  EXPECT_EQ(k().exec.HookedIndex, 1);
  EXPECT_FALSE(k().map.plot.ShowAll);
  k().exec.PageName = page::Positions;
  Press("z");
  // Nothing hooked is -1 and not 0, because 0 is the index of a real record.
  EXPECT_EQ(k().exec.HookedIndex, -1);
  EXPECT_TRUE(k().map.plot.ShowAll);
  EXPECT_EQ(k().map.plot.ShowJust, "");
}

// The on-screen key list: F1 (or ?) O shows it, Up and Down scroll it by
// three entries round the 33, the arrows leave the cursor alone meanwhile
// and any other key ends it.
TEST_F(KeysTest, TheOnScreenHelpScrollsWithUpAndDown) {
  k().exec.PageName = page::Map;
  // The second round starts with the list still up from the first, so opening it again must also
  // lead back to entry 1.
  for (const char* open : {"{F1}o", "?o"}) {
    Press(open);
    EXPECT_EQ(k().exec.HelpIndex, 1) << open;
    EXPECT_EQ(Left(Row(1), 16), " ON SCREEN HELP ") << open;
    EXPECT_EQ(Left(Row(2), 16), "  use up/down   ");
    EXPECT_EQ(Left(Row(3), 16), " arrows to see  ");
    // The red frame round the three rows.
    EXPECT_EQ(screen().Point(123, 20), kLightRed);
    EXPECT_EQ(screen().Point(60, 42), kLightRed);
  }
  // From 1, Down shows the entries from 4, 7, ... 31, then from 1 again.
  std::vector<int> firsts;
  // 33 entries in steps of three make 11 pages, so the eleventh Down goes from 31 past the end and
  // back to 1.
  for (int i = 0; i < 11; ++i) {
    Press("{Down}");
    firsts.push_back(k().exec.HelpIndex);
  }
  EXPECT_EQ(firsts, (std::vector<int>{4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 1}));
  // HelpIndex is the number of the first entry shown, counted from 1, and 0 means no list. Up from
  // 1 wraps to 31, so the rows show entries 31 to 33.
  Press("{Up}");
  EXPECT_EQ(k().exec.HelpIndex, 31);
  EXPECT_EQ(Left(Row(1), 16), "TAB shows setup ");
  EXPECT_EQ(Left(Row(2), 16), " F1 Help menu   ");
  EXPECT_EQ(Left(Row(3), 16), " F9 map all stn ");
  Press("{Down}");
  EXPECT_EQ(Left(Row(1), 16), " ON SCREEN HELP ");

  const float lat = k().map.CursorLat, lon = k().map.CursorLon;
  Press("{Down}{Up}");
  EXPECT_FLOAT_EQ(k().map.CursorLat, lat);  // scrolling does not move the cursor
  // This Left is spent on closing the list. The cursor moves only with the next one.
  Press("{Left}");
  EXPECT_FLOAT_EQ(k().map.CursorLon, lon);  // nor does Left while the list is shown
  EXPECT_EQ(k().exec.HelpIndex, 0);         // and then the list is over
  Press("{Left}");
  EXPECT_NE(k().map.CursorLon, lon);        // now the cursor moves
}

TEST_F(KeysTest, UpAndDownMoveTheSelectionOnListPagesEvenWithTheHelpShown) {
  for (std::string_view name : {page::Latest, page::Positions}) {
    k().exec.PageName = std::string(name);
    // Set by hand to a page in the middle of the list: on the map, Down would turn this 4 into 7.
    k().exec.HelpIndex = 4;
    Press("{Down}");
    EXPECT_EQ(k().exec.HelpIndex, 4) << name;  // not scrolled: the key belongs to the list
  }
  k().exec.HelpIndex = 4;
  Press("{Left}");
  EXPECT_EQ(k().exec.HelpIndex, 0);
}

TEST_F(KeysTest, YTogglesThePerspectiveView) {
  Press("y");
  EXPECT_TRUE(k().map.PerspectiveOn);
  EXPECT_EQ(Mid(Row(3), 74, 7), "ALT(ft)");
  Press("y");
  EXPECT_FALSE(k().map.PerspectiveOn);
}

TEST_F(KeysTest, F9FitsTheStations) {
  // The two stations lie 10 degrees of latitude apart. Range 256 has 39.0625 rows a degree, so 350
  // lines cover 8.96 degrees, too few; range 512 covers 17.92.
  Station(1, "A", 35, 80);
  Station(2, "B", 45, 84);
  k().exec.PageName = page::Positions;
  Press("{F9}");
  EXPECT_FLOAT_EQ(k().map.ViewRange, 512);
  EXPECT_EQ(k().exec.PageName, page::Map);
}

// Only record 0, the station itself, is in the table. That is not enough to fit a view to, so F9
// does not even leave the list page.
TEST_F(KeysTest, F9WithoutStationsChangesNothing) {
  k().exec.PageName = page::Positions;
  Press("{F9}");
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  EXPECT_EQ(k().exec.PageName, page::Positions);
}

TEST_F(KeysTest, GoFromAnotherPageCentresWithTheRangeCutTo32) {
  Station(1, "TRK", 39.5f, 76.5f);
  k().st.TrackedIndex = 1;
  k().exec.PageName = page::Latest;
  // The view starts wider than 32, so that the cut in range can be seen.
  View(39, 77, 256);
  Press("g");
  EXPECT_EQ(k().exec.PageName, page::Map);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 32);
  EXPECT_NEAR(k().map.ViewLat, 39.5f, 1e-3);
  EXPECT_NEAR(k().map.ViewLon, 76.5f, 1e-3);
  // On the map only the cursor goes there.
  k().st.TrackedIndex = -1;  // the station itself
  // The map page is now shown, so the cursor goes to the station's own 39/77 while the view stays
  // centred on 39.5 from the first G.
  Press("g");
  EXPECT_NEAR(k().map.CursorLat, 39, 1e-3);
  EXPECT_NEAR(k().map.ViewLat, 39.5f, 1e-3);
}

TEST_F(KeysTest, F5DropsFadePointsAtTheCursor) {
  k().map.CursorLat = 39.5f;
  k().map.CursorLon = 76.25f;
  Press("{F5}\r");
  // PCount is the index of the last record: the station's own record 0 is already there, and the
  // new point becomes record 1.
  ASSERT_EQ(k().st.PCount, 1);
  const std::string& rec = k().st.PList[1];
  EXPECT_EQ(Left(rec, 10), "(ALL)A0   ");
  EXPECT_EQ(Mid(rec, 18, 1), "+");
  // The position takes 18 columns from 26, so the text after it starts at column 44.
  EXPECT_EQ(Mid(rec, 26, 18), PosText(39.5f, 76.25f));
  EXPECT_EQ(Mid(rec, 44, 11), "oFade point");
  Press("{F5}n\r");
  EXPECT_EQ(Left(k().st.PList[2], 10), "(ALL)A1   ");
  // A yes moves on to the next letter and starts its digits at 0 again; an empty answer or n keeps
  // the letter and takes the next digit.
  Press("{F5}yes\r");
  EXPECT_EQ(Left(k().st.PList[3], 10), "(ALL)B0   ");
}

TEST(FadePoints, NamesWrapTheirLettersAndDigits) {
  // The name takes up to three characters from the end of the call, without its "-7" suffix:
  // N0CALL-7 gives ALL and W1AW gives 1AW.
  EXPECT_EQ(FadePointName("N0CALL-7 ", 'A', 0), "(ALL)A0   ");
  EXPECT_EQ(FadePointName("W1AW     ", 'Z', 9), "(1AW)Z9   ");
  // Only the last digit of the number is used, so 12 becomes 2. Three blanks follow in every case
  // and a short call is not padded, so this name has 9 characters instead of 10.
  EXPECT_EQ(FadePointName("AB", 'C', 12), "(AB)C2   ");
  EXPECT_EQ(FadePointName("", 'A', 0), "()A0   ");
}

TEST_F(KeysTest, FadePointDigitAndPassWrap) {
  k().exec.FadePass = 'Z';
  // FadeDigit is the digit used last. After 9 comes 0, without a carry into the letter, so the
  // first point is Z0; the yes then takes the letter from Z round to A.
  k().exec.FadeDigit = 9;
  Press("{F5}\r");
  EXPECT_EQ(Left(k().st.PList[1], 10), "(ALL)Z0   ");
  Press("{F5}y\r");
  EXPECT_EQ(Left(k().st.PList[2], 10), "(ALL)A0   ");
}

TEST_F(KeysTest, NetControlOnAndOff) {
  Press("{Ctrl-N}60\r");
  EXPECT_EQ(k().exec.NetPointer, 1);
  EXPECT_FLOAT_EQ(k().exec.NetPeriod, 60);
  EXPECT_EQ(Mid(Row(24), 1, 35), " ***  CAUTION!  NETCON is enabled! ");
  Press("z");  // the notice stays up after every key
  EXPECT_EQ(Mid(Row(24), 1, 35), " ***  CAUTION!  NETCON is enabled! ");
  // and over a received station's line on the same row
  ReceiveLine(k(), "W1AW>KIVO,RELAY*:!3901.00N/07701.00W-heard");
  EXPECT_EQ(k().proto.HeardTag.view(), "New:");
  EXPECT_EQ(Mid(Row(24), 1, 35), " ***  CAUTION!  NETCON is enabled! ");
  Press("{Ctrl-N}");
  EXPECT_EQ(k().exec.NetPointer, 0);
  EXPECT_EQ(Trim(Row(24)), "");
  Press("{Ctrl-N}\r");  // no period: stays off
  EXPECT_EQ(k().exec.NetPointer, 0);
}

TEST_F(KeysTest, SpaceShowsEverythingAgainAndFlipsToACurrentMap) {
  k().map.plot.ShowAll = false;
  k().map.plot.ShowJust = "DoW";
  k().map.BordersShown = true;
  k().map.plot.PhgMode = -1;
  // Page 0 is put on display so that the flip to page 1, where the map is drawn, can be observed.
  screen().SetPages(0, 0);
  Press(" ");
  EXPECT_TRUE(k().map.plot.ShowAll);
  EXPECT_EQ(k().map.plot.ShowJust, "");
  EXPECT_FALSE(k().map.BordersShown);
  EXPECT_EQ(k().map.plot.PhgMode, 0);
  EXPECT_EQ(screen().ShownPage(), 1);  // redrawn: the old picture had borders
  // A current map on page 1 behind a text page is only shown again.
  screen().SetPages(0, 0);
  k().exec.PageName = page::Latest;
  screen().Locate(1, 1);
  // A mark on page 0 shows whether the second space draws there: with the filters already reset,
  // it should only change the page on display.
  screen().Print("MARK");
  Press(" ");
  EXPECT_EQ(k().exec.PageName, page::Map);
  EXPECT_EQ(screen().ShownPage(), 1);
  EXPECT_EQ(k().con.VisiblePage, 1);
  EXPECT_EQ(Left(screen().TextRow(0, 1), 4), "MARK");  // page 0 left as it was
}

TEST_F(KeysTest, F10DozesAndSpaceWakes) {
  Press("{F10}");
  EXPECT_TRUE(k().con.Dozing);
  EXPECT_EQ(k().exec.PageName, page::Doze);
  EXPECT_EQ(Mid(Row(1), 60, 20), " SCREEN is DOZing...");
  Press(" ");
  EXPECT_FALSE(k().con.Dozing);
  EXPECT_EQ(screen().Mode(), 9);
  EXPECT_EQ(k().exec.PageName, page::Map);
  EXPECT_FALSE(k().exec.MapStale);
}

TEST_F(KeysTest, F6TogglesQrtOnTheFlagLine) {
  Press("{F6}");
  EXPECT_NE(Row(24).find("| QRT "), std::string::npos);
  Press("{F6}");
  EXPECT_EQ(Row(24).find("| QRT "), std::string::npos);
}

TEST_F(KeysTest, EndReturnsToTheStartView) {
  // While no start view is stored, End is ignored and does not jump to an empty position.
  Press("{End}");  // no start view yet
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  k().map.StartView = {39.5f, 77.5f, 128};
  Press("{End}");
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.5f);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 128);
}

TEST_F(KeysTest, QuitShowsTheQuitScreenAndAnyKeyButQResumes) {
  // The q brings up the quit screen, which reads the x itself; being neither Return nor Q, it
  // still resumes the program.
  Press("qx");
  EXPECT_FALSE(k().con.QuitRequested);
  EXPECT_EQ(k().exec.PageName, page::Other);
  EXPECT_EQ(RTrim(Row(1)), " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD");
  EXPECT_EQ(RTrim(Row(4)), " and HST files are saved.   Default filenames include  date/time as follows:");
  EXPECT_EQ(Trim(Row(5)), "");
  EXPECT_EQ(RTrim(Row(6)), "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST");
  EXPECT_EQ(RTrim(Row(10)), " Hit RETURN to go back to program.  Hit Q to quit..");
  EXPECT_EQ(RTrim(Row(21)), "File SYSTEM\\RESTORE.TNC not found!...");
  EXPECT_EQ(RTrim(Left(Row(23), 79)), " KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  // The quit saves the station picture under the name the operator gives.
  k().io.files.MakeDir("BAKS");
  // The second q confirms, and the bare Return accepts the default name, BACKUP.
  Press("qq\r");
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_TRUE(k().io.files.Exists("BAKS\\BACKUP.BK"));
}

TEST_F(KeysTest, QuitRestoresTheTncWithTheBeaconTheOperatorAsksFor) {
  WriteFile("SYSTEM/RESTORE.TNC", "title\nECHO ON\n");
  k().io.files.MakeDir("BAKS");
  auto port = std::make_unique<ScriptedPort>("tnc");
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  Press("qq30\r\r");
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_EQ(tnc.written, "\x03" "B E 30\rECHO ON\rAUTOLF ON\r");
}

// A quit whose save fails does not end the program: the operator is told
// on the screen and on the error output, the TNC is set up again, and a
// second Q on the note quits knowingly; any other key goes back.
TEST_F(KeysTest, AQuitWhoseSaveFailsStaysUnlessQuitAgain) {
  WriteFile("SYSTEM/RESTORE.TNC", "title\nECHO ON\n");
  WriteFile("SYSTEM/initTAPR.tnc", "title\nECHO OFF\n");
  k().io.files.MakeDir("BAKS");
  WriteFile("BAKS/BACKUP.BK", "old backup\r\n");
  for (int i = 0; i < 300; ++i) k().st.AllLog[1] += "x";  // more than the file may hold
  k().st.AllCount = 1;
  auto port = std::make_unique<ScriptedPort>("tnc");
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  struct Case {
    const char* keys;
    bool quits;
  } const cases[] = {{"qq\r\rx", false}, {"qq\r\rq", true}};
  for (const Case& c : cases) {
    k().con.QuitRequested = false;
    k().exec.QuitSaveDone = false;
    k().radio.TncRestored = false;
    tnc.written.clear();
    tp().notes.notes.clear();
    test::WithFileSizeLimit(512, [&] { Press(c.keys); });
    EXPECT_EQ(k().con.QuitRequested, c.quits) << c.keys;
    EXPECT_EQ(k().exec.UnsavedQuit, c.quits) << c.keys;
    EXPECT_EQ(ReadFile("BAKS/BACKUP.BK"), "old backup\r\n") << c.keys;
    ASSERT_EQ(tp().notes.notes.size(), 1u) << c.keys;
    EXPECT_EQ(tp().notes.notes[0],
              "the station picture was not saved: BAKS\\BACKUP.BK: File too large; KIVO goes on");
    EXPECT_NE(Row(24).find("STATION PICTURE NOT SAVED: BAKS\\BACKUP.BK: File too large"), std::string::npos)
        << Screenful();
    const std::string restored = "\x03" "B E 120\rECHO ON\rAUTOLF ON\r";
    if (c.quits) {
      EXPECT_EQ(tnc.written, restored);
    } else {
      // Back in the program's service: the set-up follows the restore.
      EXPECT_EQ(tnc.written.rfind(restored, 0), 0u) << tnc.written;
      EXPECT_NE(tnc.written.find("ECHO OFF\r", restored.size()), std::string::npos) << tnc.written;
      EXPECT_NE(tnc.written.find("conv\r"), std::string::npos) << tnc.written;
      EXPECT_FALSE(k().exec.QuitSaveDone);
      EXPECT_FALSE(k().con.EndScreen);
    }
  }
  // The space is there again: the next quit saves and ends.
  k().con.QuitRequested = false;
  k().exec.UnsavedQuit = false;
  k().exec.QuitSaveDone = false;
  Press("qq\r\r");
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_EQ(ReadFile("BAKS/BACKUP.BK").rfind("c,", 0), 0u);
  EXPECT_TRUE(k().exec.QuitSaveError.empty());
}

}  // namespace
}  // namespace kv::test
