// Channel load, meteor-scatter timing and the Morse player.
#include <string>
#include <vector>

#include "common/console.h"
#include "radio/pacing.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

TEST_F(TncTest, ChannelLoadShowsOnlyAboveThirtyPercentInItsColour) {
  struct Case {
    double packets, seconds;
    const char* text;  // "" when nothing is shown
    int colour;
  };
  const std::vector<Case> cases = {
      {50, 60, " Channel Load is at 166%", kLightRed},
      {20, 60, " Channel Load is at 66%", kYellow},
      {12, 60, " Channel Load is at 40%", kLightGreen},
      {9, 60, "", kBlack},     // exactly 30 %
      {500, 700, "", kBlack},  // too long ago to mean anything
  };
  for (const Case& c : cases) {
    tp().screen.Cls();
    k().radio.ChannelLoadStart = tp().clock.Timer();
    tp().clock.Advance(c.seconds);
    k().radio.PacketTotal = c.packets;
    ChannelLoad(k());
    EXPECT_EQ(RTrim(Mid(Row(25), 56, 25)), c.text) << c.packets;
    if (*c.text) {
      // With 8-pixel columns, x = 440 is the left edge of column 56. The text starts with a blank
      // there, so the pixel shows the background colour and not a letter.
      EXPECT_EQ(tp().screen.Point(440, RowTop(k().con, 25)), c.colour) << c.packets;
    }
    // Count and start time begin afresh even when nothing was shown, so a discarded span cannot
    // leak into the next figure.
    EXPECT_EQ(k().radio.PacketTotal, 0);
    EXPECT_EQ(k().radio.ChannelLoadStart, tp().clock.Timer());
  }
}

TEST(MeteorScatter, WindowsAndRepeats) {
  struct Case {
    const char* time;
    int window;
  };
  for (const Case& c : std::vector<Case>{{"12:00:00", 0}, {"12:00:14", 0}, {"12:00:15", 1}, {"12:00:29", 1},
                                          {"12:00:30", 2}, {"12:00:44", 2}, {"12:00:45", 3}, {"12:00:59", 3}}) {
    EXPECT_EQ(MeteorScatterWindow(c.time), c.window) << c.time;
  }
  // The three points fit 8 + 0.12 * n rounded: 33 gives 11.96, so 12. Even 0 leaves eight repeats.
  EXPECT_EQ(MeteorScatterRepeats(33), 12);
  EXPECT_EQ(MeteorScatterRepeats(0), 8);
  EXPECT_EQ(MeteorScatterRepeats(100), 20);
}

// Several 5 s steps fall into each 15 s window, yet only one of them may send; the count of two
// bursts in two minutes proves it.
TEST_F(TncTest, MeteorScatterBurstsOnlyInTheOwnWindow) {
  k().cfg.MeteorScatter = true;
  k().radio.MsDutyCycle = 100;  // f below 1: every chance is taken
  k().radio.MsSector = 2;
  SetMid(k().st.LList[0], 26, Pad("^9A", 95));
  int bursts = 0;
  std::vector<int> windows;
  // Two minutes in steps of a housekeeping pass.
  for (int step = 0; step < 24; ++step) {
    MeteorScatterStep(k());
    // Written hands over only what went out since it was last asked, so each step sees its own
    // output.
    const std::string sent = Written();
    if (!sent.empty()) {
      ++bursts;
      windows.push_back(MeteorScatterWindow(tp().clock.Time()));
      std::string burst;
      for (int i = 0; i < MeteorScatterRepeats(100); ++i) burst += "^9A\r";
      EXPECT_EQ(sent, burst);
    }
    tp().clock.Advance(5);
  }
  EXPECT_EQ(bursts, 2);  // once in each minute's 30-44 s window
  for (int w : windows) EXPECT_EQ(w, 2);
  k().cfg.Transmit = false;
  // Twelve steps cover a full minute and so pass through window 2; the silence comes from Transmit
  // and not from a missed window.
  for (int step = 0; step < 12; ++step, tp().clock.Advance(5)) MeteorScatterStep(k());
  EXPECT_EQ(Written(), "");
}

// The four answers are heading 95, 1000 W, duty 50 and an empty one, which leaves the sector to be
// worked out from the position. Switching off again asks nothing.
TEST_F(TncTest, SwitchingMeteorScatterOnAsksForHeadingPowerDutyAndSector) {
  WriteFile("SYSTEM/initTAPR.tnc", "");
  Keys("95\r1000\r50\r\r");
  MeteorScatterSwitch(k());
  const Settings& c = k().cfg;
  EXPECT_TRUE(c.MeteorScatter && c.DirectFilter && c.GdInToFilter);
  EXPECT_FALSE(c.Fading || c.OtherBcnsFilter);
  EXPECT_EQ(Mid(k().st.LList[0], 26, 3), "^A9");  // 95 degrees rounds up to "A"; 1 kW gives 9
  EXPECT_EQ(k().radio.MsDutyCycle, 50);
  EXPECT_EQ(k().radio.MsSector, 4);  // 40 N, 105 W: north and west of 38 N, 95 W
  EXPECT_EQ(c.DigiPath, "");
  MeteorScatterSwitch(k());
  EXPECT_FALSE(k().cfg.MeteorScatter);
}

TEST(Morse, TableEntries) {
  EXPECT_EQ(MorseCode('A'), ".-");
  EXPECT_EQ(MorseCode('0'), "-----");
  EXPECT_EQ(MorseCode('?'), "..--..");
  EXPECT_EQ(MorseCode('/'), "-..-.");
  EXPECT_EQ(MorseCode('.'), ".-.-.-");
  EXPECT_EQ(MorseCode(' '), "   ");
  EXPECT_EQ(MorseCode('#'), "");
}

// The unit is 15 / wpm, with the speed held at 5 or more: 30 gives 0.5, and 3 counts as 5 and
// gives 3.
TEST_F(TncTest, MorseTimingFollowsTheSpeedWithFiveWordsPerMinuteAtLeast) {
  using Tone = RecordingSpeaker::Tone;
  struct Case {
    float wpm;
    double unit;
  };
  for (const Case& c : std::vector<Case>{{15, 1}, {3, 3}, {30, 0.5}}) {
    k().cfg.CwSpeed = c.wpm;
    tp().speaker.tones.clear();
    SendCw(k(), "e#t");
    const double u = c.unit;
    // The 800 entries are the marks and the 20000 entries the gaps. "e" is one unit, "t" three,
    // each followed by a one-unit gap and then a three-unit letter gap. The "#" has no code and
    // adds not even a gap.
    const std::vector<Tone> expected = {{800, u}, {20000, u}, {20000, 3 * u},
                                        {800, 3 * u}, {20000, u}, {20000, 3 * u}};
    EXPECT_EQ(tp().speaker.tones, expected) << c.wpm;
  }
  EXPECT_EQ(Mid(Row(1), 60, 20), " Paused - Sending CW");
}

}  // namespace
}  // namespace kv::test
