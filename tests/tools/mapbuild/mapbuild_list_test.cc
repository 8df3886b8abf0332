/*
 * Checks how a map list is ordered, searched, written and read back. The search depends on the
 * order: entries must run from the largest range to the smallest before SelectEntry can pick the
 * most detailed map for a view, and the first entry serves when nothing closer fits. The same six
 * entries, unordered on purpose, feed every test.
 */
#include <gtest/gtest.h>

#include "map/format/maplist.h"
#include "tools/mapbuild/listmake.h"

namespace kv::mapbuild {
namespace {

MapListEntry Entry(const char* name, float lat, float lon, float range) {
  MapListEntry e;
  e.name = name;
  e.lat = lat;
  e.lon = lon;
  e.range = range;
  return e;
}

// Given in a careless order; longitudes west positive.
std::vector<MapListEntry> Scrambled() {
  return {Entry("GA.MAP", 32.68f, 83.23f, 239), Entry("US-S3.MAP", 30, 89, 700),
          Entry("WORLD.MAP", 0, 0, 10800), Entry("AL.MAP", 32.62f, 86.68f, 244),
          Entry("USA.MAP", 39, 96, 1800), Entry("N-AMER.MAP", 45, 95, 3000)};
}

TEST(MapbuildList, LargerAreasComeFirst) {
  auto entries = Scrambled();
  OrderForSelection(entries);
  // Starts at 1 because each entry is compared with the one before it. Equal ranges may stand side
  // by side.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_GE(entries[i - 1].range, entries[i].range);
  EXPECT_EQ(entries.front().name, "WORLD.MAP");  // entry 1 is the fallback: the world
}

TEST(MapbuildList, EveryViewGetsTheMostDetailedMapThatHoldsIt) {
  auto entries = Scrambled();
  OrderForSelection(entries);
  // The Atlanta views step through the list as the range grows: 128 fits within GA at 239, 256
  // does not and goes to US-S3 at 700, 1024 needs USA at 1800, 2048 needs N-AMER at 3000, and 8192
  // is left to WORLD.
  const struct {
    double lat, lon, range;
    const char* expected;
  } views[] = {
      {33.75, 84.39, 64, "GA.MAP"},       // Atlanta
      {33.75, 84.39, 128, "GA.MAP"},
      {33.75, 84.39, 256, "US-S3.MAP"},
      {33.75, 84.39, 1024, "USA.MAP"},
      {33.75, 84.39, 2048, "N-AMER.MAP"},
      {33.75, 84.39, 8192, "WORLD.MAP"},
      {30.7, 88.04, 64, "AL.MAP"},        // Mobile
      {-33.9, -151.2, 64, "WORLD.MAP"},   // Sydney: nothing closer in this list
  };
  for (const auto& v : views)
    EXPECT_EQ(entries[SelectEntry(entries, v.lat, v.lon, v.range)].name, v.expected)
        << v.lat << "," << v.lon << " at " << v.range;
  // The unordered list would have drawn the continent over Georgia.
  auto scrambled = Scrambled();
  EXPECT_NE(scrambled[SelectEntry(scrambled, 33.75, 84.39, 64)].name, "GA.MAP");
}

TEST(MapbuildList, WrittenListReadsBackInOrderAndMarkedDefault) {
  MapList list = MakeMapList(Scrambled(), 39, 96, 1024, true, "Test list");
  MapList back = ParseMapList(FormatMapList(list));
  EXPECT_TRUE(back.isDefaultList);
  EXPECT_TRUE(back.beginFound);
  EXPECT_FLOAT_EQ(back.defaultLat, 39);
  EXPECT_FLOAT_EQ(back.defaultLon, 96);
  // Compared as a power of two, so the range may change a little in the written text as long as it
  // still stands for 1024.
  EXPECT_EQ(PowerOfTwoRange(back.defaultRange), 1024);
  // Fatal, because the loop below indexes six entries.
  ASSERT_EQ(back.entries.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(back.entries[i].name, list.entries[i].name);
    EXPECT_FLOAT_EQ(back.entries[i].range, list.entries[i].range);
  }
  EXPECT_TRUE(back.problems.empty());
  EXPECT_FALSE(ParseMapList(FormatMapList(MakeMapList(Scrambled(), 39, 96, 1024, false, ""))).isDefaultList);
}

}  // namespace
}  // namespace kv::mapbuild
