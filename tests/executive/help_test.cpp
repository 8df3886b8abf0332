#include "executive/help.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "common/text.h"
#include "stations/tables.h"
#include "tests/executive/fixture.h"

namespace kv::test {
namespace {

class ViewerTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    std::filesystem::create_directories(dir() / "README");
    std::filesystem::create_directories(dir() / "SYSTEM");
  }
  void Numbered(const std::string& name, int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFile(name, text);
  }
};

// A page of 23 lines; space starts a new page, Down adds one line, Q ends.
TEST_F(ViewerTest, PagesALongFile) {
  Numbered("README/LONG.TXT", 60);
  Keys(" {Down}q");
  TextViewer(k(), "LONG", 1);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 47");
  EXPECT_EQ(k().exec.FileName, "README\\LONG.TXT");
  EXPECT_EQ(Trim(Row(k().con.Rows)), "");  // the key line is cleared at the end
  std::string screen;
  for (int r = 1; r <= k().con.Rows; ++r) screen += RTrim(Row(r)) + "\n";
  EXPECT_NE(screen.find("line 47\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("line 48"), std::string::npos);
}

TEST_F(ViewerTest, AShortFileReturnsAtOnceAndSilenceEndsALongOne) {
  Numbered("SYSTEM/WIDE.sys", 5);
  Keys("x");
  TextViewer(k(), "WIDE.sys", 0);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 5");
  EXPECT_EQ(tp().keyboard.Pending(), 1u);  // no key was read
  tp().keyboard.ReadKey();

  Numbered("README/LONG.TXT", 30);
  const double start = tp().clock.Timer();
  TextViewer(k(), "LONG.TXT", 1);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 23");
  EXPECT_GE(tp().clock.Timer() - start, 75);
}

TEST_F(ViewerTest, TheReadmeListAndAMissingFile) {
  Numbered("README/GUIDE.TXT", 3);
  Keys("f" "guide\r");
  HelpMenu(k());
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 3");
  EXPECT_TRUE(StartsWith(Row(1), "line 1")) << Row(1);  // the viewer's page replaced the list
  Keys("f" "nothere\r");
  HelpMenu(k());
  EXPECT_NE(Row(1).find("README\\NOTHERE.TXT-NotFound"), std::string::npos) << Row(1);
}


// Pixels of colour inside a rectangle of the drawing page.
int CountColour(const Screen& s, int colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.Point(x, y) == colour;
  return n;
}

class HelpScreensTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    CreateTables(k());
  }
  std::string Screenful() {
    std::string all;
    for (int r = 1; r <= k().con.Rows; ++r) all += RTrim(Row(r)) + "\n";
    return all;
  }
};

TEST_F(HelpScreensTest, TheKeySummaryFillsItsRowsAndRules) {
  Keys("h");
  HelpMenu(k());
  EXPECT_EQ(k().exec.PageName, "HELP");
  EXPECT_EQ(Mid(Row(1), 3, 13), " HELP vr 7.4 ");
  EXPECT_TRUE(StartsWith(Mid(Row(1), 52, 29), " Memory: ")) << Row(1);
  EXPECT_EQ(RTrim(Row(3)), " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:");
  EXPECT_EQ(RTrim(Row(7)), " H - HEARD log       Q - Quit");  // no GPS: no F6 line
  EXPECT_EQ(RTrim(Row(11)), " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:");
  EXPECT_EQ(RTrim(Row(15)), " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE");
  EXPECT_EQ(Row(23), " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)");
  EXPECT_EQ(Trim(Row(24)), "");
  const Screen& s = tp().screen;
  const int rh = 14;
  EXPECT_EQ(s.Point(600, 17), kYellow);         // the title bar, down to 1.3 rows
  EXPECT_EQ(s.Point(200, 10 * rh), kWhite);     // the rule under the first block
  EXPECT_EQ(s.Point(200, 17 * rh), kWhite);     // and under the second
  EXPECT_EQ(s.Point(330, 5 * rh + 3), kWhite);  // between the second and third columns
  EXPECT_EQ(s.Point(639, 20 * rh), kWhite);     // the frame
  EXPECT_EQ(s.Point(300, 23 * rh), kWhite);
}

TEST_F(HelpScreensTest, TheKeySummaryNamesF6WithAGpsAndTheDxKeysInDxMode) {
  const struct {
    const char* what;
    bool gpsOnAux, singlePort, switched, dx;
  } cases[] = {{"GPS on its own port", true, false, false, false},
               {"single-port GPS", false, true, false, false},
               {"switched single port", false, false, true, false},
               {"DX mode", false, false, false, true}};
  for (const auto& c : cases) {
    k().cfg.GpsOnAux = c.gpsOnAux;
    k().cfg.SinglePortGps = c.singlePort;
    k().cfg.HspSwitching = c.switched;
    k().cfg.DxMode = c.dx;
    KeySummary(k());
    const bool f6 = c.gpsOnAux || c.singlePort || c.switched;
    EXPECT_EQ(Mid(Row(7), 44, 24), f6 ? "F6  - Speed=0 for mobile" : Spaces(24)) << c.what;
    EXPECT_EQ(Mid(Row(4), 2, 16), c.dx ? "A - ALL DX spots" : "A - ALL BCNS    ") << c.what;
    EXPECT_EQ(Mid(Row(6), 2, 19), c.dx ? "D - DX Message List" : "D - Digi's used    ") << c.what;
    // The DX filter key joins the alternate keys, under alt-T.
    EXPECT_EQ(RTrim(Mid(Row(16), 44, 21)), c.dx ? "alt-F Filter DX spots" : "") << c.what;
  }
}

// N: the new users' page over HELPNEW.sys until a key, then the command
// summary in the viewer.
TEST_F(HelpScreensTest, TheNewUserHelpThenTheSummary) {
  WriteFile("SYSTEM/HELPNEW.sys", "\r\n\r\n\r\n first steps\r\n");
  Numbered("SYSTEM/SUMMARY.sys", 30);
  Keys("n");
  HelpMenu(k());  // the new users' page waits for its key: 20 s at most
  EXPECT_EQ(k().exec.FileName, "SYSTEM\\SUMMARY.sys");
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 23");  // the summary's first page

  Keys("x");
  NewUserHelp(k());
  EXPECT_EQ(k().exec.PageName, "HELPNEW");
  EXPECT_EQ(Mid(Row(2), 3, 31), " SIMPLIFIED HELP FOR NEW USERS ");
  EXPECT_EQ(RTrim(Row(4)), " first steps");
  EXPECT_EQ(RTrim(Row(25)), " Hit any key to continue...");
  EXPECT_EQ(tp().keyboard.Pending(), 0u);  // the key was taken
  EXPECT_EQ(tp().screen.Point(600, 35), kYellow);  // the bar reaches 2.6 rows down
  EXPECT_EQ(tp().screen.Point(600, 23 * 14), kWhite);
}

TEST_F(HelpScreensTest, TheNewUserPageWaitsTwentySecondsAtMost) {
  WriteFile("SYSTEM/HELPNEW.sys", "text\r\n");
  const double start = tp().clock.Timer();
  NewUserHelp(k());
  EXPECT_NEAR(tp().clock.Timer() - start, 20, 0.5);
}

TEST_F(HelpScreensTest, TheLogoScreen) {
  Keys("l");
  HelpMenu(k());
  const std::string all = Screenful();
  EXPECT_NE(all.find("*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***"), std::string::npos) << all;
  EXPECT_NE(all.find("Version 7.4"), std::string::npos) << all;
  // The name is drawn, not printed: strokes in the upper part of the page.
  EXPECT_GT(CountColour(tp().screen, kLightCyan, 0, 0, 639, 170), 500);
  EXPECT_GT(CountColour(tp().screen, kBlue, 0, 0, 639, 170), 500);
}

TEST_F(HelpScreensTest, TheSymbolChart) {
  Keys("s");
  HelpMenu(k());
  EXPECT_EQ(Left(Row(1), 15), "ASCII ORDER OF ");
  EXPECT_EQ(Left(Row(2), 15), "KIVO  SYMBOLS: ");
  EXPECT_GT(CountColour(tp().screen, kYellow, 0, 0, 639, 333), 1000);
}

TEST_F(HelpScreensTest, AnUnlistedAnswerDoesNothing) {
  tp().screen.Locate(5, 1);
  tp().screen.Print("kept");
  Keys("z");
  HelpMenu(k());
  EXPECT_EQ(Left(Row(5), 4), "kept");
  EXPECT_EQ(k().exec.HelpIndex, 0);
}

}  // namespace
}  // namespace kv::test
