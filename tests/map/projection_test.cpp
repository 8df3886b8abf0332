// Projection of positions to the screen, its inverse and the tilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/projection.h"
#include "tests/map/map_fixture.h"

namespace kv::test {
namespace {

using Projection = MapTest;

struct XyCase {
  float lat, lon;
  int x350, y350, x200, y200;
};

TEST_F(Projection, XvalAndYvalOnBothDisplayHeights) {
  // View centre 39 N, 77 W, range 64: 156.25 rows a degree of latitude.
  const XyCase cases[] = {
      {39, 77, 320, 175, 320, 100},
      {39, 76.5f, 403, 175, 403, 100},     // half a degree east: 0.5 x 156.25 x 1.371429 x cos 39
      {39, 77.5f, 237, 175, 237, 100},     // west
      {38.5f, 77, 320, 253, 320, 145},     // south: 78.125 rows (x 4/7 on 200 lines)
      {39.5f, 77, 320, 97, 320, 55},       // north
      {39, 77 - 129.0f, 20000, 175, 20000, 100},   // more than twice the range east
      {39, 77 + 129.0f, -20000, 175, -20000, 100}, // west
      {39 - 129.0f, 77, 320, 20000, 320, 20000},   // south
      {39 + 129.0f, 77, 320, -20000, 320, -20000}, // north
  };
  for (int lines : {350, 200}) {
    Build(lines);
    View(39, 77, 64);
    for (const XyCase& c : cases) {
      EXPECT_EQ(Xval(k(), c.lon), lines == 350 ? c.x350 : c.x200) << lines << " lon " << c.lon;
      EXPECT_EQ(Yval(k(), c.lat), lines == 350 ? c.y350 : c.y200) << lines << " lat " << c.lat;
    }
  }
}

TEST_F(Projection, FarPointsAreClampedWithinTwiceTheRange) {
  View(39, 77, 1);
  // 1.9 degrees is inside twice the range but far off the page: clamped.
  EXPECT_EQ(Xval(k(), 77 - 1.9f), 20000);
  EXPECT_EQ(Yval(k(), 39 + 1.9f), -18825);  // on the page scale, well off it
  EXPECT_EQ(Yval(k(), 39 + 2.05f), -20000);
  EXPECT_EQ(std::abs(Xval(k(), std::nanf(""))), 20000);
}

TEST_F(Projection, MouseToCursorIsTheExactInverse) {
  for (int lines : {350, 200}) {
    Build(lines);
    for (float lat : {0.0f, 39.0f, 64.0f, -33.0f}) {
      View(lat, 77, 16);
      for (auto [x, y] : {std::pair{0, 0}, {639, lines - 1}, {320, 100}, {17, 150}}) {
        MouseToCursor(k(), x, y);
        EXPECT_NEAR(XvalF(k(), k().map.CursorLon), x, 0.01) << lines << " " << lat;
        EXPECT_NEAR(YvalF(k(), k().map.CursorLat), y, 0.01) << lines << " " << lat;
      }
    }
  }
}

TEST_F(Projection, PerspectiveKeepsTheBottomRowAndHalvesTheTop) {
  for (int lines : {350, 200}) {
    Build(lines);
    float bottom = float(lines);
    for (float x : {0.0f, 100.0f, 320.0f, 639.0f}) {
      float px = x, py = bottom;
      Perspective(k(), px, py);
      EXPECT_NEAR(px, x, 0.01) << lines;
      EXPECT_NEAR(py, bottom, 0.01) << lines;
    }
  }
  Build(350);
  float px = 0, py = 0;
  Perspective(k(), px, py);
  EXPECT_NEAR(px, 160, 0.01);  // half width about the centre
  EXPECT_NEAR(py, 262.5, 0.01);
  px = 639, py = -20000;       // far points stay finite
  Perspective(k(), px, py);
  EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
}

TEST(RangeLimits, Table) {
  struct Case {
    float range, ppd, want;
  };
  const Case cases[] = {
      {16384, 900, 8192}, {8192, 900, 8192},    {0.0625f, 900, 0.125f}, {0.0625f, 2400, 0.0625f},
      {0.01f, 7200, 0.03125f}, {0.01f, 240, 0.125f}, {64, 240, 64},   {std::nanf(""), 900, 8192},
      {-3, 7200, 0.03125f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(LimitRange(c.range, c.ppd), c.want) << c.range << " " << c.ppd;
}

TEST_F(Projection, OnScreenBox) {
  View(39, 77, 64);
  EXPECT_TRUE(OnScreen(k(), 39, 77));
  EXPECT_TRUE(OnScreen(k(), 39 + 64 / 55.0f - 0.01f, 77 - 64 / 38.0f + 0.01f));
  EXPECT_FALSE(OnScreen(k(), 39 + 64 / 55.0f + 0.01f, 77));
  EXPECT_FALSE(OnScreen(k(), 39, 77 + 64 / 38.0f + 0.01f));
}

TEST(ScaleText, RangeFigures) {
  EXPECT_EQ(ScaleTextFor(64, false), "|<-- 64 Statute Mi -->");
  EXPECT_EQ(ScaleTextFor(0.125f, false), "|<-- .125 Statute Mi -->");
  EXPECT_EQ(ScaleTextFor(0.03125f, false), "|<-- .031 Statute Mi -->");
  EXPECT_EQ(ScaleTextFor(16, true), "|<-- 25.7 Kilometers -->");
  // 8192 miles is 13180.93 km: the whole kilometres are kept.
  EXPECT_EQ(ScaleTextFor(8192, true), "|<-- 13180 Kilometers -->");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// Pixel rounding takes halves away from zero, as lround does, for every
// float (the values in between halves included), and clamps the far ones.
TEST(PixelRoundTest, RoundsAsLroundOfTheClampedFloat) {
  const float halves[] = {0.5f, 1.5f, 2.5f, 319.5f, 8191.5f};
  std::vector<double> values = {0.0, -0.0, 1e30, -1e30, std::nan(""), 19999.5, -19999.5, 25000, -25000};
  for (float h : halves)
    for (float v : {h, std::nextafter(h, 0.0f), std::nextafter(h, 1e9f)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  for (double v = -700; v < 700; v += 0.0625) values.push_back(v);
  for (double v : values) {
    const float f = std::isnan(v) ? -kFarPixels : std::clamp(static_cast<float>(v), -kFarPixels, kFarPixels);
    EXPECT_EQ(PixelRound(v), static_cast<int>(std::lround(f))) << v;
  }
}

}  // namespace
}  // namespace kv::test
