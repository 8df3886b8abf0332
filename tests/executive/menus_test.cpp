// The command menus: XMT and its spacing, FILE, INPUTS, SHOW JUST, PLOTS,
// OPERATIONS and CONTROLS with its sub-menus.
#include <gtest/gtest.h>

#include "common/console.h"
#include "common/pages.h"
#include "common/text.h"
#include "executive/controls_menu.h"
#include "executive/menus.h"
#include "map/position_text.h"
#include "stations/record_layout.h"
#include "tests/executive/keys_fixture.h"

namespace kv::test {
namespace {

// Drives the command menus with scripted key presses and checks what they leave behind in the
// settings, the station list, the map state and the text rows. A script carries the whole
// conversation: the first letter opens a menu, the following ones answer it, and \r ends a typed
// value or leaves the menu. The class adds nothing to KeysTest and only gives these tests their
// own suite name. Where a test expects something to be cleared, redrawn or left alone, it first
// puts the opposite state in place, so that a command doing nothing cannot pass.
class MenusTest : public KeysTest {};

// The argument is the number of seconds already gone, and the text shows 8 minus it: 3 gives "Wait
// 5 secs" and 8 gives "Wait 0 secs".
TEST(XmtRefusal, TextCountsTheWholeSecondsLeft) {
  EXPECT_EQ(XmtRefusal(3), " XMT aborted.  You are transmitting too rapidly.  (Wait 5 secs)...");
  EXPECT_EQ(XmtRefusal(0), " XMT aborted.  You are transmitting too rapidly.  (Wait 8 secs)...");
  EXPECT_EQ(XmtRefusal(8), " XMT aborted.  You are transmitting too rapidly.  (Wait 0 secs)...");
}

TEST_F(MenusTest, XmtTwiceWithinEightSecondsIsRefusedWithTheSecondsLeft) {
  // The expected waits follow from cutting the elapsed time to whole seconds before taking it from
  // 8: 3.5 counts as 3 and leaves 5, 7.9 counts as 7 and leaves 1. From 8.0 to 8.99 the count is
  // 8, so XMT is still refused with 0 seconds left, and only at 9.0 does the menu open again.
  struct Case {
    double after;    // seconds after the first XMT
    const char* wait;  // "" when the menu is shown again
  } cases[] = {{0.2, "8"}, {3.5, "5"}, {7.9, "1"}, {8.0, "0"}, {8.5, "0"}, {8.99, "0"}, {9.0, ""}, {30, ""}};
  for (const Case& c : cases) {
    // Puts the previous transmission far in the past, so the first XMT of each case is accepted
    // whatever the case before it sent.
    k().exec.LastXmtTime = -1e9;
    Press("xb");
    const double sent = k().exec.LastXmtTime;
    ASSERT_NEAR(sent, tp().clock.Timer(), 1e-6) << "the first XMT is not refused";
    EXPECT_EQ(Trim(Row(24)), "");  // " Transmitting..." came and went
    tp().clock.Advance(c.after);
    // Blanks row 24 so that the text read below can only come from the second XMT.
    BottomLine(k().con, "", kBlack);
    // A refused XMT opens no menu, so the script stops at x there; a following p would be taken as
    // a command of its own.
    Press(*c.wait ? "x" : "xp");
    if (*c.wait) {
      EXPECT_EQ(Row(24), Pad(std::string(" XMT aborted.  You are transmitting too rapidly.  (Wait ") + c.wait +
                                 " secs)...",
                             80))
          << c.after;
      // A refusal must not move the stored time, or repeated attempts would keep pushing the end
      // of the wait further away.
      EXPECT_DOUBLE_EQ(k().exec.LastXmtTime, sent) << "nothing sent";
    } else {
      EXPECT_EQ(Trim(Row(24)), "") << c.after;
      EXPECT_GT(k().exec.LastXmtTime, sent) << c.after;
    }
    tp().clock.Advance(60);
  }
}

TEST_F(MenusTest, XmtKeepsTheTimeOfEveryAnswerButTheEmptyOne) {
  // Enter sends nothing, so the time keeps its negative starting value and the next XMT below is
  // free to open the menu.
  Press("x\r");
  EXPECT_LT(k().exec.LastXmtTime, 0);
  // An answer that names no packet still counts against the spacing.
  Press("xz");
  EXPECT_NEAR(k().exec.LastXmtTime, tp().clock.Timer(), 0.5);
  Press("x");
  EXPECT_NE(Row(24).find("XMT aborted."), std::string::npos) << Row(24);
}

TEST_F(MenusTest, ControlsToggleTheirSwitchesAndRedrawTheModeLine) {
  Settings& c = k().cfg;
  struct Case {
    const char* script;
    // The pointers lead into the live settings, so the loop sees what the menu code changes.
    bool* flag;
  } cases[] = {
      {"cd", &c.DeadReckoning}, {"ck", &c.MetricUnits}, {"cl", &c.Logging}, {"cu", &c.UpMode},
      {"cx", &c.Transmit},      {"cfd", &c.DirectFilter}, {"cfg", &c.GdInToFilter}, {"cfh", &c.GatewayFilter},
      {"cfp", &c.PositionFilter}, {"cb2", &c.DoubleXmit},
  };
  // Each script runs twice and is compared with the value found before it, so the table needs no
  // knowledge of the defaults and every switch ends as it began. The uplink check after the loop
  // relies on that.
  for (const Case& t : cases) {
    const bool before = *t.flag;
    Press(t.script);
    EXPECT_EQ(*t.flag, !before) << t.script;
    Press(t.script);
    EXPECT_EQ(*t.flag, before) << t.script;
  }
  // Uplinks start on: the first toggle switches them off on the flag line.
  ASSERT_TRUE(c.UpMode);
  Press("cu");
  EXPECT_NE(Row(24).find("| up "), std::string::npos);
}

// Changing to HF empties a RELAY path and changing back to VHF puts it in again. Any other path,
// here WIDE2-2, must survive both changes, so the return to VHF may not simply overwrite what is
// there.
TEST_F(MenusTest, BandsMoveThePathBetweenHfAndVhf) {
  Settings& c = k().cfg;
  c.DigiPath = " VIA RELAY";
  Press("cbh");
  EXPECT_TRUE(c.HfBand);
  EXPECT_EQ(c.DigiPath, "");
  Press("cbv");
  EXPECT_FALSE(c.HfBand);
  EXPECT_EQ(c.DigiPath, " VIA RELAY");
  c.DigiPath = " VIA WIDE2-2";
  Press("cbh");
  EXPECT_EQ(c.DigiPath, " VIA WIDE2-2");  // only a RELAY path is dropped
  Press("cbv");
  EXPECT_EQ(c.DigiPath, " VIA WIDE2-2");
}

TEST_F(MenusTest, FiltersAndTheirSideEffects) {
  Settings& c = k().cfg;
  c.JunkFilter = false;
  Press("cfj");
  EXPECT_TRUE(c.JunkFilter);
  // The notice is compared over 78 columns from column 2, padded with blanks, so leftovers of an
  // older text on row 23 would fail too.
  EXPECT_EQ(Mid(Row(23), 2, 78), Pad(kJunkNotice, 78));
  Press("cfj");
  EXPECT_FALSE(c.JunkFilter);
  EXPECT_EQ(Row(23).find("JUNK filter"), std::string::npos);

  c.Fading = true;
  // Moves the clock well on, so that the stamp checked below must have been taken when F was
  // pressed.
  tp().clock.Advance(500);
  Press("cff");
  EXPECT_FALSE(c.Fading);
  EXPECT_NEAR(k().exec.FadingOffTime, tp().clock.Timer(), 1e-6);

  // The same key has a different side effect in each direction: switching the filter off also
  // stops logging, and switching it on also ends DX mode. Both flags are set beforehand to make
  // the change visible.
  c.OtherBcnsFilter = true;
  c.Logging = true;
  Press("cfo");
  EXPECT_FALSE(c.OtherBcnsFilter);
  EXPECT_FALSE(c.Logging);
  c.DxMode = true;
  Press("cfo");
  EXPECT_TRUE(c.OtherBcnsFilter);
  EXPECT_FALSE(c.DxMode);
}

TEST_F(MenusTest, CwCommands) {
  Settings& c = k().cfg;
  Press("cwe");
  EXPECT_TRUE(c.CwIdent);
  Press("cwd");
  EXPECT_FALSE(c.CwIdent);
  c.DxMode = false;
  c.DxFreqDisplay = false;
  Press("cwf");
  EXPECT_FALSE(c.DxFreqDisplay);  // only in DX mode
  c.DxMode = true;
  Press("cwf");
  EXPECT_TRUE(c.DxFreqDisplay);
  Press("cws20\r");
  EXPECT_FLOAT_EQ(c.CwSpeed, 20);
  // Neither a word nor zero is taken as a speed; the 20 entered before stays in force.
  Press("cwsfast\r");
  EXPECT_FLOAT_EQ(c.CwSpeed, 20);
  Press("cws0\r");
  EXPECT_FLOAT_EQ(c.CwSpeed, 20);
}

TEST_F(MenusTest, ControlsFadingAnswerRedrawsTheMap) {
  k().exec.PageName = page::Other;
  // A stale map on another page makes the redraw visible: after F the page is the map and the mark
  // is gone, while the D answer further down leaves both as they were.
  k().exec.MapStale = true;
  Press("cff");  // the last answer, F, redraws the map page
  EXPECT_EQ(k().exec.PageName, page::Map);
  EXPECT_FALSE(k().exec.MapStale);
  k().exec.PageName = page::Other;
  k().exec.MapStale = true;
  Press("cd");
  EXPECT_EQ(k().exec.PageName, page::Other);
  EXPECT_TRUE(k().exec.MapStale);
}

TEST_F(MenusTest, MenusLeftWithEnterChangeNothing) {
  // One copy taken before the loop serves all the scripts, so a change made by an early menu would
  // still show in every later round.
  const Settings before = k().cfg;
  for (const char* script : {"c\r", "cb\r", "cf\r", "cw\r", "f\r", "i\r", "o\r", "m\r", "mp\r", "x\r"}) {
    Press(script);
    EXPECT_EQ(k().cfg.DeadReckoning, before.DeadReckoning) << script;
    EXPECT_EQ(k().cfg.DigiPath, before.DigiPath) << script;
    EXPECT_EQ(k().cfg.Fading, before.Fading) << script;
    EXPECT_EQ(k().st.PCount, 0) << script;
    EXPECT_FLOAT_EQ(k().map.ViewRange, 64) << script;
  }
}

TEST_F(MenusTest, MenusTimeOutAfterTwentySeconds) {
  const bool dr = k().cfg.DeadReckoning;
  // No answer follows the c, so the menu waits until its time is up, which shows as at least 20
  // seconds on the test clock.
  const double start = tp().clock.Timer();
  Press("c");
  EXPECT_GE(tp().clock.Timer() - start, 20);
  EXPECT_EQ(k().cfg.DeadReckoning, dr);
  Press("d");  // a later key is an ordinary command again (the digipeater page)
  EXPECT_EQ(k().cfg.DeadReckoning, dr);
}

TEST_F(MenusTest, FileNetworkCopyAndZeroMem) {
  // The directory is stored in upper case, and the period loses its fraction: 30.7 becomes 30.
  Press("fnc:\\\\net\\\\copy\r30.7\r");  // the script doubles its backslashes
  EXPECT_EQ(k().cfg.CopyDir, "C:\\NET\\COPY");
  EXPECT_FLOAT_EQ(k().cfg.CopyPeriod, 30);
  // A period that is no number counts as 0 and replaces the earlier 30.
  Press("fnd:x\rsoon\r");
  EXPECT_FLOAT_EQ(k().cfg.CopyPeriod, 0);

  Station(1, "A", 39.1f, 77.1f);
  Station(2, "B", 39.2f, 77.2f);
  k().exec.MapStale = false;
  Press("fz");
  EXPECT_EQ(k().st.PCount, 0);
  EXPECT_TRUE(k().exec.MapStale);
}

TEST_F(MenusTest, InputsSaveMyAndUpMyCopyTheOwnPosition) {
  Press("is");
  // Record 0 holds the own station and is not counted, so the first saved copy is record 1 with a
  // count of 1.
  ASSERT_EQ(k().st.PCount, 1);
  const std::string& saved = k().st.PList[1];
  EXPECT_EQ(Left(saved, 10), Pad("L-71", 10));
  EXPECT_EQ(Mid(saved, 18, 1), "*");
  EXPECT_EQ(Mid(saved, 26, 18), Mid(k().st.PList[0], 26, 18));
  EXPECT_EQ(Mid(saved, 49, 3), "zro");
  Press("iu");
  ASSERT_EQ(k().st.PCount, 2);
  // The second copy gets the next number in its name, 72 after 71, and differs in its type mark:
  // "+" here, "*" for the saved one.
  EXPECT_EQ(Left(k().st.PList[2], 10), Pad("L-72", 10));
  EXPECT_EQ(Mid(k().st.PList[2], 18, 1), "+");
}

TEST_F(MenusTest, InputsMyPosPlacesTheStationAtTheCursorThroughTheEditor) {
  // Zero coordinates and a cleared flag stand for a station not yet placed, so the editor's
  // offered position has to come from the cursor.
  k().cfg.OwnLat = 0;
  k().cfg.OwnLon = 0;
  k().map.OwnPositionSet = false;
  k().map.CursorLat = 39.5f;
  k().map.CursorLon = 76.75f;
  // The position as offered, no symbol, course 90, speed 5, a comment,
  // the time now, and no: nothing changes.
  const std::string before = k().st.PList[0];
  Press("im\r\r\r90\r5\rat home\r\rn");
  EXPECT_EQ(k().st.PList[0], before);
  EXPECT_FALSE(k().map.OwnPositionSet);
  // The same confirmed.
  Press("im\r\r\r90\r5\rat home\r\ry");
  const std::string& own = k().st.PList[0];
  EXPECT_EQ(Mid(own, plist::Position), PosText(39.5f, 76.75f));
  // Course and speed are filled up to three digits each: 90 and 5 become "090/005/".
  EXPECT_EQ(Mid(own, 45, 8), "090/005/");
  EXPECT_EQ(RTrim(Mid(own, 53)), "AT HOME");
  EXPECT_EQ(Mid(own, plist::ReportType), "@") << "the own station is no object";
  EXPECT_NEAR(k().cfg.OwnLat, 39.5f, 1e-4);
  EXPECT_NEAR(k().cfg.OwnLon, 76.75f, 1e-4);
  EXPECT_TRUE(k().map.OwnPositionSet) << "the first-time hint goes";
  EXPECT_EQ(k().proto.PositionPeriod, 5);
  // The next position report falls due at once, so the new place is sent without waiting out a
  // period.
  EXPECT_NEAR(k().proto.NextPositionTime, tp().clock.Timer(), 1);
}

TEST_F(MenusTest, ShowJustSelectsAndRedrawsTheMap) {
  k().exec.MapStale = true;
  Press("jm");
  EXPECT_EQ(k().map.plot.ShowJust, "DoM");
  EXPECT_FALSE(k().map.plot.ShowAll);
  EXPECT_FALSE(k().exec.MapStale);
  // Fading is switched off first because choosing L must turn it on again.
  k().cfg.Fading = false;
  Press("jl");
  EXPECT_EQ(k().map.plot.ShowJust, "DoL");
  EXPECT_TRUE(k().cfg.Fading);
  Press("j\r");
  EXPECT_EQ(k().map.plot.ShowJust, "DoL");
}

TEST_F(MenusTest, ShowJustOnThePositionsPageListsTheChosenStationsOnly) {
  Station(1, "CAR", 39.1f, 77.1f);  // ">": a mobile
  Station(2, "HOUSE", 39.2f, 77.2f);
  // Column 44 holds the symbol; the "-" makes HOUSE something other than a mobile, so M has one
  // station to keep and one to drop.
  SetMid(k().st.PList[2], 44, "-");
  Press("p");
  Press("jm");
  EXPECT_EQ(k().exec.PageName, page::PositionsJust);
  const std::string shown = Screenful();
  // The line break before the name and the blank after it tie the match to a whole name at the
  // start of a row.
  EXPECT_NE(shown.find("\nCAR "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\nHOUSE "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" Just the selected station or object types are shown..."), std::string::npos) << shown;
  // Only latest is not offered on the list.
  Press("p");
  // L leaves the full list in place and only prints its note, two rows above the last one.
  Press("jl");
  EXPECT_EQ(k().exec.PageName, page::Positions);
  EXPECT_NE(Row(k().con.Rows - 2).find("Feature not yet implemented"), std::string::npos);
}

TEST_F(MenusTest, PlotsPowerHeightGainRedrawsWithCircles) {
  Press("mpp");
  EXPECT_EQ(k().map.plot.PhgMode, -1);
  EXPECT_EQ(k().exec.PageName, page::Map);
  Press(" ");
  EXPECT_EQ(k().map.plot.PhgMode, 0);
}

TEST_F(MenusTest, MapLockFramesTheMap) {
  Press("ml");
  EXPECT_TRUE(k().map.SelectionLocked);
  // A point near the left edge is enough to show that the frame was drawn.
  EXPECT_EQ(screen().Point(1, 100), kWhite);
  Press("ml");
  EXPECT_FALSE(k().map.SelectionLocked);
}

TEST_F(MenusTest, OperationsClearTheStatusRow) {
  // Fills the status row first, so the blank row afterwards proves that leaving the menu cleared
  // it.
  StatusRow(k().con, "something", kLightRed);
  Press("o\r");
  EXPECT_EQ(Trim(Row(25)), "");
}

TEST_F(MenusTest, CommWithoutAUnitHoldsItsNote) {
  const double start = tp().clock.Timer();
  Press("ocA");
  EXPECT_GE(tp().clock.Timer() - start, 2.0);
}

}  // namespace
}  // namespace kv::test
