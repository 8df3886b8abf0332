// Alert sounds: the tones of every code, beeps switched off, dozing.
#include <vector>

#include "common/console.h"
#include "tests/common/console_fixture.h"

namespace kv::test {
namespace {

using Tone = RecordingSpeaker::Tone;

// Repeats a tone pattern n times in order; with n of 0 the result is empty.
std::vector<Tone> Times(std::vector<Tone> part, int n) {
  std::vector<Tone> all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct BeepCase {
  int code;
  std::vector<Tone> tones;
};

class BeepTest : public ConsoleTest {};

TEST_F(BeepTest, EveryCodePlaysItsTones) {
  // Tone lengths are in timer ticks, 18.2 to the second, so the pause comes to 1.82 ticks.
  const double rest = 0.1 * 18.2;  // the 0.1 s pause of code 14, in ticks
  // Codes 0, 15 and -1 lie outside the range 1 to 14 and must play nothing. Code 14 is eight pairs
  // of tone and pause, so 16 entries are recorded.
  const std::vector<BeepCase> cases = {
      {1, {{700, 1}}},
      {2, {{700, 1}}},
      {3, {{800, 3}, {400, 3}}},
      {4, {{800, 1}, {600, 1}}},
      {5, {{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}}},
      {6, {{1000, 0.8}, {1500, 0.8}}},
      {7, {{1000, 1}, {1500, 1}, {2250, 1}}},
      {8, {{200, 3}, {700, 3}, {1500, 3}}},
      {9, Times({{200, 3}, {700, 3}, {1500, 3}}, 3)},
      {10, Times({{800, 3}, {1600, 3}}, 5)},
      {11, {{1200, 4}, {2200, 5}, {700, 4}}},
      {12, {{800, 2}, {1900, 2}, {500, 2}}},
      {13, {{3000, 1}}},
      {14, Times({{2000, 1}, {20000, rest}}, 8)},
      {0, {}},
      {15, {}},
      {-1, {}},
  };
  for (const BeepCase& c : cases) {
    // The speaker keeps adding to its record, so it has to be emptied before each code.
    tp().speaker.tones.clear();
    Beep(con(), c.code);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected size.
    ASSERT_EQ(tp().speaker.tones.size(), c.tones.size()) << "code " << c.code;
    for (size_t i = 0; i < c.tones.size(); ++i) {
      EXPECT_DOUBLE_EQ(tp().speaker.tones[i].frequency, c.tones[i].frequency) << "code " << c.code << " tone " << i;
      EXPECT_NEAR(tp().speaker.tones[i].ticks, c.tones[i].ticks, 1e-9) << "code " << c.code << " tone " << i;
    }
  }
}

TEST_F(BeepTest, NamedAlertsPlayTheToneOfTheirCode) {
  const struct {
    Alert alert;
    int code;
  } cases[] = {
      {Alert::Warning, 1},   {Alert::Done, 2},        {Alert::Error, 3},     {Alert::Acked, 4},
      {Alert::Ping, 5},      {Alert::NewStatus, 6},   {Alert::Message, 7},   {Alert::Bulletin, 8},
      {Alert::Connected, 9}, {Alert::Digipeated, 10}, {Alert::Spare, 11},    {Alert::Rejected, 12},
      {Alert::Sending, 13},  {Alert::StationAlarm, 14},
  };
  for (const auto& c : cases) {
    // The enumerators' values are the codes themselves, so reordering the enum would change which
    // sound an alert makes.
    EXPECT_EQ(static_cast<int>(c.alert), c.code);
    tp().speaker.tones.clear();
    Beep(con(), c.code);
    const std::vector<Tone> byCode = tp().speaker.tones;
    tp().speaker.tones.clear();
    Beep(con(), c.alert);
    // Without this check, an alert and a code that were both silent would compare as equal.
    EXPECT_FALSE(byCode.empty()) << "code " << c.code;
    EXPECT_EQ(tp().speaker.tones, byCode) << "code " << c.code;
  }
  // With beeps off only the warning still sounds.
  con().BeepsOff = -1;
  tp().speaker.tones.clear();
  Beep(con(), Alert::Done);
  EXPECT_TRUE(tp().speaker.tones.empty());
  Beep(con(), Alert::Warning);
  EXPECT_EQ(tp().speaker.tones, (std::vector<Tone>{{700, 0.3}}));
}

TEST_F(BeepTest, BeepsOffLeavesOnlyAShortCodeOne) {
  con().BeepsOff = -1;
  Beep(con(), 1);
  ASSERT_EQ(tp().speaker.tones.size(), 1u);
  EXPECT_EQ(tp().speaker.tones[0], (Tone{700, 0.3}));
  // The record is not cleared after code 1, so a size still at 1 shows that codes 2 to 14 added
  // nothing.
  for (int code = 2; code <= 14; ++code) Beep(con(), code);
  EXPECT_EQ(tp().speaker.tones.size(), 1u);
}

TEST_F(BeepTest, DozingIsSilent) {
  con().Dozing = true;
  for (int code = 1; code <= 14; ++code) Beep(con(), code);
  // Dozing also silences the short code 1 that BeepsOff alone lets through.
  con().BeepsOff = -1;
  Beep(con(), 1);
  EXPECT_TRUE(tp().speaker.tones.empty());
}

}  // namespace
}  // namespace kv::test
