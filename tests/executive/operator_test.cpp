// Prompts, fields, delays and the two status lines.
#include <vector>

#include "common/console.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "fixture.h"
#include "radio/tnc.h"
#include "stations/tables.h"

namespace kv::test {
namespace {

// Every test starts with the tables created and the screen in mode 9, which is 640 by 350 pixels
// with rows 14 pixels high. The pixel positions below are counted from that.
class OperatorTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    CreateTables(k());
    tp().screen.SetMode(9);
  }
  // True when pixel row y holds colour across the whole width.
  bool FullRow(int y, int colour) {
    // Every seventh pixel is enough to find a gap in a line. The steps end at 637, so the last
    // column, 639, is checked on its own.
    for (int x = 0; x < 640; x += 7)
      if (tp().screen.Point(x, y) != colour) return false;
    return tp().screen.Point(639, y) == colour;
  }
};

TEST_F(OperatorTest, MenuPromptTimesOutAfterTwentySeconds) {
  const double start = tp().clock.Timer();
  // A key left from earlier must not survive the time-out, or the caller could take it for the
  // answer.
  k().con.KeyCode = "Z";
  EXPECT_EQ(MenuPrompt(k().con, "FILE CMDs: Append, DOS"), "");
  const double waited = tp().clock.Timer() - start;
  EXPECT_GE(waited, 20.0);
  // The upper limit shows that the prompt looks at the clock more often than once a second.
  EXPECT_LT(waited, 21.0);
  EXPECT_EQ(k().con.KeyCode, "");
  EXPECT_EQ(Row(25), Spaces(80));  // the row is cleared afterwards
}

TEST_F(OperatorTest, MenuPromptTakesOneKeyUpperCased) {
  struct Case {
    std::string keys;
    std::string answer;
  };
  // The waits lie on both sides of the 20 second limit: a key after 19 seconds is taken, one after
  // 21 comes too late. Enter and a time-out both give an empty answer, so a caller cannot tell
  // them apart. A function key keeps its code.
  const std::vector<Case> cases = {
      {"s", "S"}, {"\r", ""}, {"{wait 19}a", "A"}, {"{F7}", key::F7}, {"{wait 21}a", ""},
  };
  for (const Case& c : cases) {
    // The key that came too late in one case would otherwise answer the next prompt.
    tp().keyboard.Clear();
    Keys(c.keys);
    EXPECT_EQ(MenuPrompt(k().con, "SETUP"), c.answer) << c.keys;
    EXPECT_EQ(k().con.KeyCode, c.answer) << c.keys;
  }
}

TEST_F(OperatorTest, MenuPromptShowsItsPromptFramedYellow) {
  // A display that looks at the screen while the prompt waits.
  struct Look : Display {
    // Called while the prompt waits for a key, which is the only time its text can be seen, as the
    // row is cleared before MenuPrompt returns. Only the first call stores anything, since row is
    // filled from then on.
    void Idle(Screen& s, Keyboard&, FedMouse&) override {
      if (row.empty()) {
        row = s.TextRow(25);
        // Row 25 begins at pixel row 24 * 14 = 336, where the frame's upper edge runs; five pixels
        // lower is the inside.
        top = s.Point(300, 24 * 14);
        inside = s.Point(300, 24 * 14 + 5);
      }
    }
    bool CloseRequested() const override { return false; }
    std::string row;
    int top = -1, inside = -1;
  } look;
  // The same test devices as elsewhere, with only the display exchanged for the one that looks.
  Platform p{tp().screen, look, tp().keyboard, tp().mouse, tp().serial,
             tp().clock,  tp().speaker, tp().files, tp().shell};
  Console con(p);
  // The second of waiting makes the prompt idle at least once before the key arrives.
  Keys("{wait 1}x");
  EXPECT_EQ(MenuPrompt(con, "CONTROLS"), "X");
  EXPECT_EQ(look.row, Pad(" CONTROLS ? _", 80));
  // The frame's top edge; its bottom edge lies just below the page.
  EXPECT_EQ(look.top, 14);
  EXPECT_EQ(look.inside, 0);
}

TEST_F(OperatorTest, AskLineEditsAndUpperCases) {
  // The backspace removes the b and F1 adds nothing, which leaves w1acd. The row shows the letters
  // as typed; only the answer is put in upper case.
  Keys("w1ab\bcd{F1}\r");
  std::string answer;
  AskLine(k().con, answer, "Enter your radio CALLSIGN ?  ");
  EXPECT_EQ(answer, "W1ACD");
  EXPECT_EQ(RTrim(Row(23)), " Enter your radio CALLSIGN ?  w1acd");
}

TEST_F(OperatorTest, AskLineWithXOnlyShowsTheQuestion) {
  Keys("abc\r");
  std::string answer = "X";
  AskLine(k().con, answer, "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  EXPECT_EQ(answer, "X");
  // The three letters and Enter are all still waiting, so the question was shown without reading a
  // key.
  EXPECT_EQ(tp().keyboard.Pending(), 4u);
  EXPECT_EQ(RTrim(Row(23)), " KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
}

TEST_F(OperatorTest, AskLineGivesUpWhenTheProgramEnds) {
  // No key is queued, so the end time five seconds ahead is the only thing that can finish the
  // wait.
  k().con.EndEpoch = tp().clock.EpochSeconds() + 5;
  std::string answer;
  AskLine(k().con, answer, "Question");
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(k().con.QuitRequested);
}

TEST_F(OperatorTest, TncDelayScalesShortWaitsByTheBitRate) {
  struct Case {
    std::string rate;
    double seconds;
    double waited;
  };
  // At 4800 a wait of 0.02 is doubled, at 2400 it is taken four times and at 1200 or 110 eight
  // times: 0.02 * 8 = 0.16. Waits of 0.1 and 0.5 are long enough to be left as they are, even at
  // the slow rates.
  const std::vector<Case> cases = {
      // Rates compare as text: "110" sorts below "1200", "300" above it.
      {"4800", 0.02, 0.04}, {"2400", 0.02, 0.08}, {"1200", 0.02, 0.16}, {"110", 0.02, 0.16},
      {"300", 0.02, 0.02},  {"9600", 0.02, 0.02}, {"4800", 0.5, 0.5},   {"1200", 0.1, 0.1},
  };
  for (const Case& c : cases) {
    k().cfg.TncBaud = c.rate;
    const double start = tp().clock.EpochSeconds();
    TncDelay(k(), c.seconds);
    EXPECT_NEAR(tp().clock.EpochSeconds() - start, c.waited, 1e-6) << c.rate << " " << c.seconds;
  }
}

TEST_F(OperatorTest, DelayRestartsAfterMidnight) {
  // One second before midnight, where Timer, the seconds of the day, falls back to 0.
  FakeClock late(2026, 1, 1, 23, 59, 59);
  Platform p{tp().screen, tp().display, tp().keyboard, tp().mouse, tp().serial,
             late,        tp().speaker, tp().files,    tp().shell};
  Console con(p);
  // Epoch seconds run on across midnight, so they measure the whole wait where a difference of
  // Timer values would turn negative.
  const double start = late.EpochSeconds();
  Delay(con, 2);
  // The clock went back to 0 after one second; the wait started again.
  EXPECT_GE(late.EpochSeconds() - start, 2.0);
  // About one second passes before midnight and two after it, so the restart must not stretch the
  // wait further.
  EXPECT_LT(late.Timer(), 3.0);
}

TEST_F(OperatorTest, FieldsAndFrames) {
  // The text has 21 characters and the field 20, so the last blank is cut off.
  StatusField(k().con, " Getting NMEA fix... ", kLightGreen);
  EXPECT_EQ(Mid(Row(1), 60, 20), " Getting NMEA fix...");
  // The status frame runs from pixel column 404 to the right edge at 639. The notice frame below
  // ends at 402, so the two stand side by side without touching.
  EXPECT_EQ(tp().screen.Point(404, 5), kLightGreen);
  EXPECT_EQ(tp().screen.Point(639, 5), kLightGreen);
  EXPECT_EQ(tp().screen.Point(500, 14), kLightGreen);

  NoticeField(k().con, "NEW BULLETIN! CK B-PAGE", kLightMagenta);
  EXPECT_EQ(Mid(Row(1), 17, 34), Pad(" NEW BULLETIN! CK B-PAGE", 34));
  EXPECT_EQ(tp().screen.Point(132, 5), kLightMagenta);
  EXPECT_EQ(tp().screen.Point(402, 5), kLightMagenta);

  // Ninety characters are cut to the 80 columns, because more would run on into the next row.
  BottomLine(k().con, std::string(90, 'x'), kLightRed);
  EXPECT_EQ(Row(24), std::string(80, 'x'));
  // Row 24 lies between pixel rows 322 and 336, and the frame lines run along both.
  EXPECT_TRUE(FullRow(23 * 14, kLightRed));
  EXPECT_TRUE(FullRow(24 * 14, kLightRed));

  StatusRow(k().con, "W1ABC>APK001:!4210.50N/07120.25W>", kLightRed);
  EXPECT_EQ(Row(25), Pad("W1ABC>APK001:!4210.50N/07120.25W>", 80));
}

// While dozing, neither the text nor the frame may be drawn, so that the dark screen stays dark.
TEST_F(OperatorTest, DozingHidesTheTopFields) {
  k().con.Dozing = true;
  StatusField(k().con, "status", kLightGreen);
  NoticeField(k().con, "notice", kLightMagenta);
  EXPECT_EQ(Row(1), Spaces(80));
  EXPECT_EQ(tp().screen.Point(404, 5), kBlack);
}

TEST_F(OperatorTest, FramesFollowTheRowHeightOnTwoHundredLines) {
  Build(ScreenCaps{false, true, true, false, false});
  tp().screen.SetMode(8);
  // The aspect is 200 / 350, which brings the row height from 14 pixels down to 8. Row 23 then
  // starts at 22 * 8 = 176.
  k().con.Aspect = 0.5714286f;
  k().con.RowHeight = 14 * k().con.Aspect;
  InputRow(k().con);
  EXPECT_EQ(RowTop(k().con, 23), 176);
  EXPECT_TRUE(FullRow(22 * 8, kYellow));
  EXPECT_TRUE(FullRow(23 * 8, kYellow));
  EXPECT_EQ(tp().screen.CursorRow(), 23);
  EXPECT_EQ(tp().screen.CursorCol(), 2);
}

TEST_F(OperatorTest, ModeAndFlagLinesForTheDefaults) {
  ModeLine(k().con, k().cfg);
  // Whole lines are compared, so a changed default or a field moved by one column shows up here.
  EXPECT_EQ(Row(23), Pad("     | TNC | 4800    | 15|gfl| junk |30/ 540|dgps|MYA RELAY |    | USA | BEEPS ", 80));
  EXPECT_EQ(Row(24), Pad(" XMT | LOG | up | DR | cw |PFL| BCNS VHF |   |FADE|VIA RELAY", 80));
}

TEST_F(OperatorTest, ModeLineShowsTheLastConfiguredDevice) {
  struct Case {
    void (*set)(Settings&);
    std::string field;
  };
  // When several devices are set, one field has to do for all: DF wins over WX, DLRME over GPS,
  // and OFF over GPS when its input is switched off.
  const std::vector<Case> cases = {
      {[](Settings& c) { c.WxOnAux = true; }, "| WX  "},
      {[](Settings& c) { c.WxOnAux = true; c.DfUnit = 99; }, "| DF  "},
      {[](Settings& c) { c.GpsOnAux = true; c.SinglePortGps = true; }, "| GPS "},
      {[](Settings& c) { c.GpsOnAux = true; c.DeLormeUnit = true; }, "|DLRME"},
      {[](Settings& c) { c.HspSwitching = true; }, "| HSP "},
      {[](Settings& c) { c.GpsOnAux = true; c.GpsInputOff = true; }, "| OFF "},
  };
  for (const Case& c : cases) {
    // Fresh settings, or the devices of the earlier cases would still be set and could win the
    // field.
    k().cfg = Settings{};
    c.set(k().cfg);
    EXPECT_EQ(Mid(ModeLineText(k().con, k().cfg), 6, 6), c.field);
  }
}

TEST_F(OperatorTest, FlagLineFollowsTheSwitches) {
  Settings& c = k().cfg;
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
  c.DigiPath = "";
  // With no path the rest of the line is blank, 28 columns here, so that the line keeps its full
  // width and covers older text.
  EXPECT_EQ(FlagLineText(k().cfg),
            " xmt | log | QRT | up | DR | cw | WX |PFL|*SPCL*| othr |GDinTO| *DX* HF  | 2*|fade|" + Spaces(28));
}

TEST_F(OperatorTest, FlagLineWxFollowsTheWeatherSymbolOption) {
  Settings& c = k().cfg;
  c.WxOnAux = true;  // a weather station on the second port is the mode line's
  EXPECT_EQ(FlagLineText(k().cfg).find("| WX "), std::string::npos);
  c.WxSymbolOption = true;
  EXPECT_NE(FlagLineText(k().cfg).find("| WX "), std::string::npos);
}

// FlagLine does more than draw: without a TNC port it also clears the Transmit setting, so the
// settings passed in can come back changed.
TEST_F(OperatorTest, FlagLineSwitchesXmtOffWithoutATncPort) {
  Settings& c = k().cfg;
  c.Transmit = true;
  FlagLine(k().con, k().cfg);
  EXPECT_TRUE(c.Transmit);
  EXPECT_EQ(Left(Row(24), 5), " XMT ");
  c.TncPortInUse = false;
  FlagLine(k().con, k().cfg);
  EXPECT_FALSE(c.Transmit);
  EXPECT_EQ(Left(Row(24), 5), " xmt ");
}

TEST_F(OperatorTest, TextPageWakesAndClears) {
  k().con.Dozing = true;
  k().con.ScreenMode = 9;
  // The screen is in text mode 0 while the console expects mode 9, so TextPage has to set the mode
  // again before it clears the page.
  tp().screen.SetMode(0);
  tp().screen.Print("old");
  TextPage(k().con);
  EXPECT_FALSE(k().con.Dozing);
  EXPECT_EQ(tp().screen.Mode(), 9);
  EXPECT_EQ(Row(1), Spaces(80));
  EXPECT_EQ(tp().screen.ShownPage(), 0);
  EXPECT_EQ(tp().screen.DrawPage(), 0);
}

}  // namespace
}  // namespace kv::test
