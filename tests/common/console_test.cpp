// Prompts, fields, delays and the two status lines.
#include <vector>

#include "common/console.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "tests/common/console_fixture.h"

namespace kv::test {
namespace {

// Starts each test in screen mode 9. The pixel checks take text rows there as 14 pixels high, so
// row n begins at pixel row (n - 1) * 14: row 25 at 336.
class OperatorTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    tp().screen.SetMode(9);
  }
  // True when pixel row y holds colour across the whole width.
  bool FullRow(int y, int colour) {
    // Samples every seventh pixel, the last at x = 637, so the right edge at 639 needs its own
    // check. A gap narrower than seven pixels can go unseen.
    for (int x = 0; x < 640; x += 7)
      if (tp().screen.Point(x, y) != colour) return false;
    return tp().screen.Point(639, y) == colour;
  }
};

TEST_F(OperatorTest, MenuPromptTimesOutAfterTwentySeconds) {
  const double start = tp().clock.Timer();
  // A key left over from earlier must not survive the time-out, or callers that look at KeyCode
  // would act on it.
  con().KeyCode = "Z";
  EXPECT_EQ(MenuPrompt(con(), "FILE CMDs: Append, DOS"), "");
  const double waited = tp().clock.Timer() - start;
  EXPECT_GE(waited, 20.0);
  EXPECT_LT(waited, 21.0);
  EXPECT_EQ(con().KeyCode, "");
  EXPECT_EQ(Row(25), Spaces(80));  // the row is cleared afterwards
}

TEST_F(OperatorTest, MenuPromptTakesOneKeyUpperCased) {
  struct Case {
    std::string keys;
    std::string answer;
  };
  // The waits of 19 and 21 seconds sit on either side of the 20-second limit. Return and a
  // time-out both give an empty answer, so a caller cannot tell them apart by it.
  const std::vector<Case> cases = {
      {"s", "S"}, {"\r", ""}, {"{wait 19}a", "A"}, {"{F7}", key::F7}, {"{wait 21}a", ""},
  };
  for (const Case& c : cases) {
    // Keys one case leaves unread must not answer the prompt of the next.
    tp().keyboard.Clear();
    Keys(c.keys);
    EXPECT_EQ(MenuPrompt(con(), "SETUP"), c.answer) << c.keys;
    EXPECT_EQ(con().KeyCode, c.answer) << c.keys;
  }
}

TEST_F(OperatorTest, MenuPromptShowsItsPromptFramedYellow) {
  // A display that looks at the screen while the prompt waits.
  struct Look : Display {
    // Idle may run many times during the wait; the empty row marks the first call, so the samples
    // show the prompt as it stood before the key came.
    void Idle(Screen& s, Keyboard&, FedMouse&) override {
      if (row.empty()) {
        row = s.TextRow(25);
        top = s.Point(300, 24 * 14);
        inside = s.Point(300, 24 * 14 + 5);
      }
    }
    int CloseRequests() const override { return 0; }
    std::string row;
    // -1 matches neither expected colour, so the test fails if Idle is not called.
    int top = -1, inside = -1;
  } look;
  // Only the display differs from the fixture's platform; sharing the keyboard is what lets Keys()
  // reach this second console.
  Platform p{tp().screen, look, tp().keyboard, tp().mouse, tp().serial,
             tp().clock,  tp().speaker, tp().files, tp().shell};
  Console console(p);
  Keys("{wait 1}x");
  EXPECT_EQ(MenuPrompt(console, "CONTROLS"), "X");
  EXPECT_EQ(look.row, Pad(" CONTROLS ? _", 80));
  // The frame's top edge; its bottom edge lies just below the page.
  EXPECT_EQ(look.top, 14);
  EXPECT_EQ(look.inside, 0);
}

TEST_F(OperatorTest, AskLineEditsAndUpperCases) {
  // The backspace removes the "b" and F1 adds nothing, which leaves w1acd. The screen keeps the
  // letters as typed; only the answer is upper-cased.
  Keys("w1ab\bcd{F1}\r");
  std::string answer;
  AskLine(con(), answer, "Enter your radio CALLSIGN ?  ");
  EXPECT_EQ(answer, "W1ACD");
  EXPECT_EQ(RTrim(Row(23)), " Enter your radio CALLSIGN ?  w1acd");
}

TEST_F(OperatorTest, AskLineWithXOnlyShowsTheQuestion) {
  Keys("abc\r");
  std::string answer = "X";
  AskLine(con(), answer, "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  EXPECT_EQ(answer, "X");
  // The three letters and the Return are all still queued: with "X" passed in, AskLine reads no
  // key and leaves them for the next command.
  EXPECT_EQ(tp().keyboard.Pending(), 4u);
  EXPECT_EQ(RTrim(Row(23)), " KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
}

TEST_F(OperatorTest, AskLineGivesUpWhenTheProgramEnds) {
  // No key is queued, so only the end time, five seconds ahead, can finish the question.
  con().EndEpoch = tp().clock.EpochSeconds() + 5;
  std::string answer;
  AskLine(con(), answer, "Question");
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(con().QuitRequested);
}

TEST_F(OperatorTest, DelayRestartsAfterMidnight) {
  FakeClock late(2026, 1, 1, 23, 59, 59);
  Platform p{tp().screen, tp().display, tp().keyboard, tp().mouse, tp().serial,
             late,        tp().speaker, tp().files,    tp().shell};
  Console console(p);
  // Measured in epoch seconds because Timer() falls back to 0 at midnight and would give a
  // negative difference.
  const double start = late.EpochSeconds();
  Delay(console, 2);
  // The clock went back to 0 after one second; the wait started again.
  EXPECT_GE(late.EpochSeconds() - start, 2.0);
  // Restarted at 0, the two-second wait ends near 2; the upper limit catches a wait that runs on
  // much longer.
  EXPECT_LT(late.Timer(), 3.0);
}

TEST_F(OperatorTest, FieldsAndFrames) {
  StatusField(con(), " Getting NMEA fix... ", kLightGreen);
  EXPECT_EQ(Mid(Row(1), 60, 20), " Getting NMEA fix...");
  EXPECT_EQ(tp().screen.Point(404, 5), kLightGreen);
  EXPECT_EQ(tp().screen.Point(639, 5), kLightGreen);
  EXPECT_EQ(tp().screen.Point(500, 14), kLightGreen);

  NoticeField(con(), "NEW BULLETIN! CK B-PAGE", kLightMagenta);
  EXPECT_EQ(Mid(Row(1), 17, 34), Pad(" NEW BULLETIN! CK B-PAGE", 34));
  EXPECT_EQ(tp().screen.Point(132, 5), kLightMagenta);
  EXPECT_EQ(tp().screen.Point(402, 5), kLightMagenta);

  // Ninety characters go in and 80 come out: the text is cut at the screen width and does not wrap
  // into row 25.
  BottomLine(con(), std::string(90, 'x'), kLightRed);
  EXPECT_EQ(Row(24), std::string(80, 'x'));
  EXPECT_TRUE(FullRow(23 * 14, kLightRed));
  EXPECT_TRUE(FullRow(24 * 14, kLightRed));

  StatusRow(con(), "W1ABC>APK001:!4210.50N/07120.25W>", kLightRed);
  EXPECT_EQ(Row(25), Pad("W1ABC>APK001:!4210.50N/07120.25W>", 80));
}

TEST_F(OperatorTest, DozingHidesTheTopFields) {
  // Both fields are called with real text, so the blank row and the black pixel show that dozing
  // suppresses the drawing itself.
  con().Dozing = true;
  StatusField(con(), "status", kLightGreen);
  NoticeField(con(), "notice", kLightMagenta);
  EXPECT_EQ(Row(1), Spaces(80));
  EXPECT_EQ(tp().screen.Point(404, 5), kBlack);
}

TEST_F(OperatorTest, FramesFollowTheRowHeightOnTwoHundredLines) {
  Build(ScreenCaps{false, true, true, false, false});
  tp().screen.SetMode(8);
  // The aspect turns the 14-pixel row into 14 * 0.5714286 = 8 pixels, so row 23 starts at 22 * 8 =
  // 176 and its lower frame lies at 23 * 8 = 184.
  con().Aspect = 0.5714286f;
  con().RowHeight = 14 * con().Aspect;
  InputRow(con());
  EXPECT_EQ(RowTop(con(), 23), 176);
  EXPECT_TRUE(FullRow(22 * 8, kYellow));
  EXPECT_TRUE(FullRow(23 * 8, kYellow));
  EXPECT_EQ(tp().screen.CursorRow(), 23);
  EXPECT_EQ(tp().screen.CursorCol(), 2);
}

TEST_F(OperatorTest, ModeAndFlagLinesForTheDefaults) {
  ModeLine(con(), cfg());
  EXPECT_EQ(Row(23), Pad("     | TNC | 4800    | 15|gfl| junk |30/ 540|dgps|MYA RELAY |    | USA | BEEPS ", 80));
  EXPECT_EQ(Row(24), Pad(" XMT | LOG | UP | DR | cw |PFL| BCNS VHF |   |FADE|VIA RELAY", 80));
}

TEST_F(OperatorTest, ModeLineShowsTheLastConfiguredDevice) {
  struct Case {
    void (*set)(Settings&);
    std::string field;
  };
  // Cases with two switches set fix the precedence: DfUnit wins over WxOnAux, and both Arnav and
  // GpsInputOff win over StreetOutput. Reordering the choices in ModeLineText can break these.
  const std::vector<Case> cases = {
      {[](Settings& c) { c.WxOnAux = true; }, "| WX  "},
      {[](Settings& c) { c.WxOnAux = true; c.DfUnit = 99; }, "| DF  "},
      {[](Settings& c) { c.GpsOnAux = true; c.SinglePortGps = true; }, "| GPS "},
      {[](Settings& c) { c.GpsOnAux = true; c.DeLormeUnit = true; }, "|DLRME"},
      {[](Settings& c) { c.HspSwitching = true; }, "| HSP "},
      {[](Settings& c) { c.GpsOnAux = true; c.GpsInputOff = true; }, "| OFF "},
      {[](Settings& c) { c.GpsOnAux = true; c.StreetOutput = true; }, "|STRTS"},
      {[](Settings& c) { c.StreetOutput = true; c.Arnav = true; }, "|ARNAV"},
      {[](Settings& c) { c.StreetOutput = true; c.GpsInputOff = true; }, "| OFF "},
  };
  for (const Case& c : cases) {
    // Starts from the defaults again, since a switch left on by an earlier case could win over the
    // one under test.
    cfg() = Settings{};
    c.set(cfg());
    EXPECT_EQ(Mid(ModeLineText(con(), cfg()), 6, 6), c.field);
  }
}

TEST_F(OperatorTest, FlagLineFollowsTheSwitches) {
  Settings& c = cfg();
  c.TncPortInUse = false;  // no TNC: never XMT
  c.Logging = false;
  c.Qrt = true;
  c.WxSymbolOption = true;
  c.SpecialMode = true;
  c.OtherBcnsFilter = false;
  c.GdInToFilter = true;
  c.DxMode = true;
  c.HfBand = true;
  c.DoubleXmit = true;
  c.Fading = false;
  c.UpMode = false;
  c.DigiPath = "";
  // Case carries the state for several flags: xmt, log, up and fade are in small letters because
  // their switches are off. Qrt puts QRT in place of the beacon text, and the empty DigiPath
  // leaves no VIA entry.
  EXPECT_EQ(FlagLineText(cfg()),
            " xmt | log | QRT | up | DR | cw | WX |PFL|*SPCL*| othr |GDinTO| *DX* HF  | 2*|fade|" + Spaces(28));
}

TEST_F(OperatorTest, FlagLineWxFollowsTheWeatherSymbolOption) {
  Settings& c = cfg();
  // WxOnAux alone must leave the flag out; only WxSymbolOption brings it in.
  c.WxOnAux = true;  // a weather station on the second port is the mode line's
  EXPECT_EQ(FlagLineText(cfg()).find("| WX "), std::string::npos);
  c.WxSymbolOption = true;
  EXPECT_NE(FlagLineText(cfg()).find("| WX "), std::string::npos);
}

TEST_F(OperatorTest, FlagLineSwitchesXmtOffWithoutATncPort) {
  Settings& c = cfg();
  c.Transmit = true;
  FlagLine(con(), cfg());
  EXPECT_TRUE(c.Transmit);
  EXPECT_EQ(Left(Row(24), 5), " XMT ");
  c.TncPortInUse = false;
  // Drawing the line has a side effect: without a TNC port FlagLine clears Transmit in the
  // settings, so the switch stays off until something sets it again.
  FlagLine(con(), cfg());
  EXPECT_FALSE(c.Transmit);
  EXPECT_EQ(Left(Row(24), 5), " xmt ");
}

TEST_F(OperatorTest, TextPageWakesAndClears) {
  con().Dozing = true;
  // The console's ScreenMode and the real mode, 0, differ on purpose: TextPage has to put the
  // screen back into the mode the console remembers, and the "old" text must be gone.
  con().ScreenMode = 9;
  tp().screen.SetMode(0);
  tp().screen.Print("old");
  TextPage(con());
  EXPECT_FALSE(con().Dozing);
  EXPECT_EQ(tp().screen.Mode(), 9);
  EXPECT_EQ(Row(1), Spaces(80));
  EXPECT_EQ(tp().screen.ShownPage(), 0);
  EXPECT_EQ(tp().screen.DrawPage(), 0);
}

}  // namespace
}  // namespace kv::test
