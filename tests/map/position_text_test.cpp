// The position text: every position given in whole hundredths of a minute
// (all a report form can carry) reads back exactly as given.
#include <gtest/gtest.h>

#include "common/text.h"
#include "map/position_text.h"

namespace kv {
namespace {

// Degrees and minutes as DegMin writes them, from exact hundredths.
std::string Exact(int degrees, int cents) {
  const std::string s = NumTextTrim(cents / 100.0);
  std::string minutes;
  if (cents >= 1000) minutes = Pad(s, 5);
  else if (cents >= 100) minutes = Pad("0" + s, 5);
  else if (cents >= 10) minutes = Pad("00" + s, 5);
  else minutes = "00.0" + std::string(1, static_cast<char>('0' + cents));
  return Deg3(degrees) + minutes;
}

TEST(DegMin, EveryWholeHundredthReadsBackAsGiven) {
  int wrong = 0;
  for (int degrees = 0; degrees <= 180; ++degrees) {
    for (int cents = 0; cents < 6000; ++cents) {
      // The arithmetic of the report decoders: degrees + (minutes + hundredths / 100) / 60.
      const double value = degrees + (cents / 100 + (cents % 100) / 100.0) / 60.0;
      for (double sign : {1.0, -1.0}) {
        const std::string got = DegMin(static_cast<float>(sign * value));
        if (got != Exact(degrees, cents) && ++wrong <= 5)
          ADD_FAILURE() << degrees << " deg " << cents / 100.0 << " min: " << got;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DegMin, MinutesBeyondSixtyCarryIntoTheDegrees) {
  // A compressed report may hold 63 minutes and 127 hundredths.
  EXPECT_EQ(DegMin(static_cast<float>(3 + (63 + 127 / 100.0) / 60.0)), "00404.27");
  EXPECT_EQ(DegMin(static_cast<float>(-(3 + 31.48 / 60.0))), "00331.48");
  EXPECT_EQ(PosText(static_cast<float>(-(3 + 31.48 / 60.0)), 77.5f), "0331.48S/07730   W");
}

TEST(PosText, AppendedAfterExistingTextAsMade) {
  const struct {
    float lat, lon;
  } cases[] = {{34.2056667f, 118.7575f}, {-33.8688f, -151.2093f}, {0.0f, 0.0f}, {89.99999f, 179.99999f}};
  for (const auto& c : cases) {
    std::string out = "@221234z";
    AppendPosText(out, c.lat, c.lon);
    EXPECT_EQ(out, "@221234z" + PosText(c.lat, c.lon)) << c.lat << " " << c.lon;
    std::string deg = "/";
    AppendDeg3(deg, c.lon);
    EXPECT_EQ(deg, "/" + Deg3(c.lon));
  }
}

}  // namespace
}  // namespace kv
