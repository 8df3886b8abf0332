// The editor's screens as text: checked against tests/editor/data/screens,
// 43 rows of 80 columns. KIVO_REGEN_EDITOR_SCREENS=1 writes them anew
// (look at the difference before committing it).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/text.h"
#include "editor/draw.h"
#include "editor/help_text.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

class EditorScreen : public EditorTest {
 protected:
  std::string ScreenText() {
    std::string text;
    for (int r = 1; r <= kEditorRows; ++r) text += tp().screen.TextRow(tp().screen.ShownPage(), r) + "\n";
    return text;
  }
  void ExpectScreen(const std::string& name) {
    const std::filesystem::path file = EditorData() / "screens" / (name + ".txt");
    const std::string text = ScreenText();
    if (std::getenv("KIVO_REGEN_EDITOR_SCREENS")) {
      std::ofstream(file, std::ios::binary) << text;
      return;
    }
    EXPECT_EQ(text, ReadAll(file)) << name << ": rerun with KIVO_REGEN_EDITOR_SCREENS=1 if the change is meant";
  }
};

TEST_F(EditorScreen, TheCursorFieldsHoldEveryLongitude) {
  struct Case {
    float lat, lon;          // west positive
    const char* latField;    // columns 2-14 of row 2
    const char* lonField;    // of row 3
    const char* lonDecimal;  // columns 15-22 of row 3
  };
  const Case cases[] = {
      {38.94444f, 76.66f, "LAT 38 56.67 ", "LON 76 39.60 ", " 76.66  "},
      {21.3f, 157.8583f, "LAT 21 18.00 ", "LON 157 51.50", " 157.858"},
      {-33.8667f, -151.2093f, "LAT -33 52.00", "LON -151 12.6", "-151.209"},
      {0, -100.0f, "LAT 0 00.00  ", "LON -100 00.0", "-100    "},
      {-89.99f, -179.99999f, "LAT -89 59.40", "LON -180 00.0", "-180    "},
      {10, -99.5f, "LAT 10 00.00 ", "LON -99 30.00", "-99.5   "},
  };
  Open("small.map");
  Run("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lonField);
    p().view.cursorLat = c.lat;
    p().view.cursorLon = c.lon;
    ShowCursorFields(p());
    EXPECT_EQ(Row(2).substr(1, 13), c.latField);
    EXPECT_EQ(Row(3).substr(1, 13), c.lonField);
    EXPECT_EQ(Row(3).substr(14, 8), c.lonDecimal);
  }
}

TEST_F(EditorScreen, TheMapPageAfterLoading) {
  Open("small.map");
  Run("");
  EXPECT_EQ(tp().screen.ShownPage(), kMapPage);
  ExpectScreen("map");
  EXPECT_EQ(Row(43).substr(0, 71), "Use +/- to move MAPpoint.  N/P for Next/Previous Feature.  H for HELP!.");
  EXPECT_EQ(Row(40).substr(0, 24), "Fture# 1   Interstate 9 ");  // 12 characters of the name
  EXPECT_EQ(Row(41).substr(0, 16), "MapPt# 2 vals:  ");
  EXPECT_EQ(Row(1).substr(0, 14), " RNG  32 Miles");
}

TEST_F(EditorScreen, HelpAndIntroScreens) {
  Open("small.map");
  Run("H");
  EXPECT_EQ(tp().screen.ShownPage(), kTextPage);
  EXPECT_EQ(Row(1).substr(0, 27), " PLANKO HELP SCREEN Ver 1.6");
  // Every help line, one a row, in order.
  for (size_t i = 0; i < HelpLines().size(); ++i) EXPECT_EQ(RTrim(Row(3 + static_cast<int>(i))), RTrim(HelpLines()[i]));
  EXPECT_EQ(RTrim(Row(43)), " HIT H AGAIN FOR MORE HELP SCREENS, OR SPACE BAR FOR MAP...");
  ExpectScreen("help");
  Pump("H");
  EXPECT_EQ(RTrim(Row(2)), "Ver 1.6    * Improved resolution of LABELS in SOUTH & EAST hemispheres");
  EXPECT_EQ(RTrim(Row(43)), " H for HELP or SPACE BAR for map...");
  ExpectScreen("intro");
  // Space: back to the map page as it was.
  Pump(" ");
  EXPECT_EQ(tp().screen.ShownPage(), kMapPage);
  ExpectScreen("map");
}

TEST_F(EditorScreen, TheStartUpScreensAndTheLoadDialogue) {
  WriteFile("MAPS/SMALL.MAP", ReadAll(EditorData() / "small.map"));
  Keys("x");
  p().con.EndEpoch = tp().clock.EpochSeconds() + 5;
  Keys("{wait 6}");
  RunEditor(p());  // ends at the load dialogue: no answer comes
  EXPECT_EQ(Row(1).substr(0, 27), " PLANKO HELP SCREEN Ver 1.6");
  EXPECT_EQ(RTrim(Row(43)), " Enter map FILENAME, or NEW, or ? for a list, or Q to quit)");
  ExpectScreen("load");
}

TEST_F(EditorScreen, QuitAsksFirst) {
  Open("small.map");
  Run("{Alt-K}Q\r");
  EXPECT_NE(Row(43).find("**** MAP HAS BEEN MODIFIED 1 TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)"), std::string::npos)
      << Row(43);
  EXPECT_FALSE(p().con.QuitRequested && p().map.mods == 0);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(EditorScreen, AMapOverKivosLimitsIsSavedWithACaution) {
  Open("small.map");
  // 3001 point records: KIVO loads 3000.
  while (p().map.Count() < 3001) p().map.file.points.insert(p().map.file.points.begin() + 1, MapPoint{5, 5});
  Run("{Ctrl-S}\r");
  // The caution stood on the text page until Enter; the map is back.
  const auto text = [&](int row) { return RTrim(tp().screen.TextRow(kTextPage, row)); };
  EXPECT_EQ(text(10), "CAUTION!");
  EXPECT_EQ(text(12), "            The number of points, 3001is greater than 3000");  // the library's text
  EXPECT_EQ(text(14), " Therefore this map will not work with KIVO (yet)");
  EXPECT_EQ(text(43), " HIT Enter to continue...");
  EXPECT_EQ(tp().screen.ShownPage(), kMapPage);
  // The file is complete all the same.
  MapFile back;
  ASSERT_TRUE(ReadMapFile(dir() / "MAPS/small.map", back, EditorReadOptions()).Ok());
  EXPECT_EQ(back.points.size(), 3001u);
}

TEST_F(EditorScreen, KillingALabelThenQuittingAsksToSave) {
  Open("small.map");
  Run("{Alt-L}HERE\r\r{Ctrl-S}\rKQ\r");
  EXPECT_EQ(p().map.mods, 1);
  EXPECT_NE(Row(43).find("MAP HAS BEEN MODIFIED 1 TIMES"), std::string::npos) << Row(43);
}

TEST_F(EditorScreen, AutocenterFollowsThePointer) {
  Open("small.map");
  // At 0.5 miles the screen shows about a hundredth of a degree: the
  // features lie off it.
  Run("{Ctrl-PgUp}{Ctrl-PgUp}{Ctrl-A}N");
  EXPECT_TRUE(p().flags.autocenter);
  EXPECT_FLOAT_EQ(p().view.range, 0.5f);
  const MapPoint& r = p().map.Rec(p().map.pointer);  // the Stream's first point
  EXPECT_EQ(r.x, 800);
  EXPECT_NEAR(p().view.centreLon, 77.5 - 800 / 900.0, 1e-5);
  EXPECT_NEAR(p().view.centreLat, 39.5 - 300 / 900.0, 1e-5);
  EXPECT_NEAR(p().view.cursorLon, p().view.centreLon, 1e-6);
  // Without autocenter the view stays.
  Pump("{Ctrl-A}N");
  EXPECT_NEAR(p().view.centreLon, 77.5 - 800 / 900.0, 1e-5);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A closed window (or a signal) with unsaved edits asks first, as Q does;
// a second close ends at once and writes nothing.
TEST_F(EditorScreen, ClosingTheWindowWithAnUnsavedMapAsksFirst) {
  Open("small.map");
  const std::string before = Saved("small.map");
  Pump("{Alt-K}");
  ASSERT_GT(p().map.mods, 0);
  tp().display.Close();
  Run("");  // no answer: the question waits until the run's time is up
  ASSERT_TRUE(p().con.EndScreen.has_value());
  EXPECT_NE(p().con.EndScreen->TextRow(43).find("MAP HAS BEEN MODIFIED 1 TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)"),
            std::string::npos)
      << p().con.EndScreen->TextRow(43);
  EXPECT_EQ(Saved("small.map"), before) << "nothing is written without an answer";
}

TEST_F(EditorScreen, AnsweringTheCloseQuestionSavesTheMap) {
  Open("small.map");
  const std::string before = Saved("small.map");
  Pump("{Alt-K}");
  tp().display.Close();
  Run("Y\r\r");
  EXPECT_TRUE(p().con.QuitRequested);
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_NE(Saved("small.map"), before);
}

TEST_F(EditorScreen, ASecondCloseEndsAtOnce) {
  Open("small.map");
  const std::string before = Saved("small.map");
  Pump("{Alt-K}");
  tp().display.Close();
  // The operator closes again while the question waits.
  tp().display.CloseAfterIdleSteps(5);
  Run("");
  EXPECT_TRUE(p().con.QuitRequested);
  EXPECT_EQ(tp().display.CloseRequests(), 2);
  EXPECT_LT(tp().clock.EpochSeconds(), p().con.EndEpoch) << "ended at the second close, not at the time limit";
  EXPECT_EQ(Saved("small.map"), before);
}

TEST_F(EditorScreen, ASignalIsTakenAsAClosedWindow) {
  Open("small.map");
  Pump("{Alt-K}");
  tp().process.RequestEnd("SIGTERM");
  Run("Y\r\r");
  EXPECT_TRUE(p().con.QuitRequested);
  EXPECT_EQ(p().map.mods, 0) << "the changed map was offered and saved";
}

TEST_F(EditorScreen, AnUnchangedMapClosesWithoutAQuestion) {
  Open("small.map");
  tp().display.Close();
  Run("");
  EXPECT_TRUE(p().con.QuitRequested);
  ASSERT_TRUE(p().con.EndScreen.has_value());
  EXPECT_EQ(p().con.EndScreen->TextRow(43).find("MODIFIED"), std::string::npos);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// Every file the intro screen tells the operator to read is in the bundled
// station directory's README folder.
TEST(EditorIntro, TheFilesItNamesAreBundled) {
  std::vector<std::string> named;
  for (const std::string& line : IntroLines()) {
    const std::string upper = Upper(line);
    for (size_t at = upper.find(".TXT"); at != std::string::npos; at = upper.find(".TXT", at + 1)) {
      size_t start = at;
      while (start > 0 && (std::isalnum(static_cast<unsigned char>(upper[start - 1])) || upper[start - 1] == '_'))
        --start;
      named.push_back(upper.substr(start, at + 4 - start));
    }
  }
  ASSERT_FALSE(named.empty());
  const std::filesystem::path readme = std::filesystem::path(KIVO_SOURCE_DIR) / "data" / "README";
  for (const std::string& name : named) {
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(readme)) {
      if (Upper(entry.path().filename().string()) == name) found = true;
    }
    EXPECT_TRUE(found) << name << " is named on the intro screen but not in data/README";
  }
}

}  // namespace
}  // namespace kv::test
