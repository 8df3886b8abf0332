/*
 * Checks the map builder's geometry functions directly on small literal coordinates, without
 * reading or writing files. The tests cover cutting lines to a box, dropping edges that come only
 * from the date line or a pole, fitting a pixel grid to a box, and rounding scales. They share
 * nothing but a constant box, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/text.h"
#include "tools/mapbuild/geometry.h"

namespace kv::mapbuild {
namespace {

const GeoBox kBox{0, 0, 10, 10};

struct ClipCase {
  const char* what;
  GeoLine line;
  // The order of the parts and the direction of their points both count in the comparison.
  std::vector<GeoLine> expected;
};

TEST(MapbuildClip, CutsLinesAtTheBoxEdge) {
  const ClipCase cases[] = {
      {"inside", {{1, 1}, {5, 5}, {9, 1}}, {{{1, 1}, {5, 5}, {9, 1}}}},
      {"outside", {{-5, -5}, {-1, 20}}, {}},
      {"crossing", {{-10, 5}, {20, 5}}, {{{0, 5}, {10, 5}}}},
      {"leaving and coming back",
       {{5, 5}, {15, 5}, {15, 8}, {5, 8}},
       {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
      {"entering", {{5, -10}, {5, 5}, {6, 6}}, {{{5, 0}, {5, 5}, {6, 6}}}},
      {"a ring crossing the edge, starting inside: one part through its start",
       {{5, 5}, {15, 5}, {15, 8}, {5, 8}, {5, 5}},
       {{{10, 8}, {5, 8}, {5, 5}, {10, 5}}}},
      {"a ring starting outside", {{15, 5}, {15, 8}, {5, 8}, {5, 5}, {15, 5}}, {{{10, 8}, {5, 8}, {5, 5}, {10, 5}}}},
  };
  for (const ClipCase& c : cases) {
    std::vector<GeoLine> got = ClipToBox(c.line, kBox);
    // Has to be an ASSERT: the loops below index the expected parts by the sizes of the result.
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), c.expected[i].size()) << c.what;
      for (size_t k = 0; k < got[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].lon, c.expected[i][k].lon, 1e-9) << c.what;
        EXPECT_NEAR(got[i][k].lat, c.expected[i][k].lat, 1e-9) << c.what;
      }
    }
  }
}

TEST(MapbuildClip, DropsDateLineAndPoleEdges) {
  // A ring split at the date line comes back with a run along 180 degrees
  // and a jump across it; Antarctica closes along the pole.
  GeoLine ring{{170, 60}, {180, 60}, {180, 70}, {-180, 70}, {-170, 65}};
  auto parts = DropArtificialEdges(ring);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].size(), 2u);  // 170 -> 180 at 60 N
  EXPECT_EQ(parts[1].size(), 2u);  // -180 -> -170
  GeoLine pole{{-10, -80}, {-10, -90}, {10, -90}, {10, -80}};
  parts = DropArtificialEdges(pole);
  // The run along 90 S is dropped, which leaves the way down to the pole and the way back up.
  ASSERT_EQ(parts.size(), 2u);
  GeoLine plain{{1, 1}, {2, 2}, {3, 1}};
  EXPECT_EQ(DropArtificialEdges(plain).size(), 1u);
}

TEST(MapbuildGrid, KeepsEveryPointOffXZeroAndInside16Bits) {
  const GeoBox boxes[] = {{-180, -90, 180, 90}, {-85.61, 30.36, -80.84, 35.0}, {-0.01, 51.4, 0.2, 51.6}};
  for (const GeoBox& b : boxes) {
    MapGrid g = GridFor(b);
    EXPECT_GT(g.ppd, 0);
    // A map file uses x 0 to mark a colour change, so even the westernmost point must round to 1
    // or more.
    EXPECT_GE(std::lround(g.X(b.west)), 1) << b.west;
    EXPECT_LE(g.X(b.east), 32767);
    EXPECT_GE(g.Y(b.north), 0);
    EXPECT_LE(g.Y(b.south), 32767);
    // The origin is written with 7 significant digits and must mean the same grid.
    EXPECT_EQ(static_cast<double>(static_cast<float>(g.originLon)), g.originLon);
    EXPECT_EQ(static_cast<double>(static_cast<float>(g.originLat)), g.originLat);
    // Written as text and read back, the origin must be the identical number, not merely a close
    // one.
    EXPECT_EQ(Val(NumText(g.originLon)), g.originLon);
  }
}

TEST(MapbuildGrid, AreaAroundIsSquareOnTheGround) {
  // 2 degrees of latitude (120 miles) by 4 of longitude at 60 N (120 miles).
  MapArea a = AreaAround({10, 59, 14, 61}, 0);
  EXPECT_NEAR(a.centreLat, 60, 1e-9);
  EXPECT_NEAR(a.centreLon, 12, 1e-9);
  EXPECT_NEAR(a.range, 60, 0.01);
  // The margin is added in miles, not as a percentage: 60 + 25 = 85.
  EXPECT_NEAR(AreaAround({10, 59, 14, 61}, 25).range, 85, 0.01);
  GeoBox b = a.Box();
  EXPECT_NEAR(b.north - b.south, 2, 1e-6);
  EXPECT_NEAR(b.east - b.west, 4, 1e-3);
}

TEST(MapbuildGrid, RoundScales) {
  EXPECT_EQ(RoundScaleDown(3166.9), 3166);
  EXPECT_EQ(RoundScaleDown(83.3), 83);
  // Below 10 one decimal is kept, where cutting to a whole number would lose much of the scale.
  EXPECT_NEAR(RoundScaleDown(2.777), 2.7, 1e-12);
  EXPECT_EQ(RoundScaleDown(0), 0);
}

}  // namespace
}  // namespace kv::mapbuild
