// The view: the display range's bounds, the scale and the conversions.
#include "editor/view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

TEST(EditorView, DisplayRangeBounds) {
  struct Case {
    float range;
    double ppd;
    float want;
  };
  const Case cases[] = {
      {8192 * 2, 900, 8192},  // PgDn at 8192 stays
      {8192 * 8, 240, 8192},
      {0.25f, 900, 0.5f},     // PgUp at PPD 900: never below 320 / 900 -> 0.5
      {0.5f, 900, 0.5f},
      {1, 900, 1},
      {0.01f, 7200, 0.0625f},  // 320 / 7200 = 0.044 -> 0.0625
      {100, 900, 64},         // a power of two
      {0, 900, 64},           // nonsense: a usable range
      {NAN, 900, 64},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(AdjustRange(c.range, c.ppd), c.want) << c.range << " " << c.ppd;
  EXPECT_FLOAT_EQ(RangeForMap(33.33333f), 32);
  EXPECT_FLOAT_EQ(RangeForMap(64), 64);
  EXPECT_FLOAT_EQ(RangeForMap(203.7f), 128);
  EXPECT_DOUBLE_EQ(UsablePpd(0), 1);
  EXPECT_DOUBLE_EQ(UsablePpd(-5), 1);
  EXPECT_DOUBLE_EQ(UsablePpd(900), 900);
}

TEST(EditorView, ScreenAndMapAgree) {
  View v;
  v.centreLat = 38.94444f;
  v.centreLon = 76.66f;
  v.range = 32;
  const double ppd = 900;
  const Scale s = ScaleOf(v, ppd, 39.5f, 77.5f);
  EXPECT_DOUBLE_EQ(s.k, 10000.0 / 32);
  EXPECT_NEAR(s.a, 1.3714286 * std::cos(38.94444 * M_PI / 180), 1e-6);
  EXPECT_DOUBLE_EQ(s.u, 10000.0 / (900 * 32));
  // The centre is pixel (320, 175), in degrees and in map units.
  EXPECT_NEAR(ScreenXOfLon(v, s, v.centreLon), 320, 1e-9);
  EXPECT_NEAR(ScreenYOfLat(v, s, v.centreLat), 175, 1e-9);
  EXPECT_NEAR(ScreenXOfMap(s, s.x0), 320, 1e-9);
  EXPECT_NEAR(ScreenYOfMap(s, s.y0), 175, 1e-9);
  // West is left, north is up; a place and its map units land on one pixel.
  const double lon = 76.5, lat = 39.1;
  EXPECT_GT(ScreenXOfLon(v, s, lon), 320);
  EXPECT_LT(ScreenYOfLat(v, s, lat), 175);
  EXPECT_NEAR(ScreenXOfLon(v, s, lon), ScreenXOfMap(s, (77.5 - lon) * ppd), 1e-6);
  EXPECT_NEAR(ScreenYOfLat(v, s, lat), ScreenYOfMap(s, (39.5 - lat) * ppd), 1e-6);
  EXPECT_NEAR(LonAtScreenX(v, s, ScreenXOfLon(v, s, lon)), lon, 1e-9);
  EXPECT_NEAR(LatAtScreenY(v, s, ScreenYOfLat(v, s, lat)), lat, 1e-9);
  EXPECT_EQ(MapXOfLon(lon, ppd, 77.5f), 900);
  EXPECT_EQ(MapYOfLat(lat, ppd, 39.5f), 360);
  EXPECT_EQ(Pixel(1e300), 100000);
  EXPECT_EQ(Pixel(NAN), -100000);
}

}  // namespace
}  // namespace kv
