// The bundled map set in data/: every map the default list names loads
// whole into a KIVO map slot, and the list picks the detailed maps around
// the demo station at Atlanta.
#include <gtest/gtest.h>

#include <filesystem>

#include "map/format/mapfile.h"
#include "map/format/maplist.h"
#include "tools/mapbuild/listmake.h"

namespace kv::mapbuild {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(KIVO_SOURCE_DIR) / "data";

TEST(MapbuildMapSet, EveryListedMapLoadsWholeIntoASlot) {
  MapList list;
  ASSERT_EQ(ReadMapList(kData / "MAPLIST.USA", list), MapReadStatus::Ok);
  EXPECT_TRUE(list.problems.empty());
  EXPECT_TRUE(list.isDefaultList);
  EXPECT_EQ(list.skippedEntries, 0u);
  ASSERT_GT(list.entries.size(), 50u);
  ASSERT_LE(list.entries.size(), 167u);  // KIVO warns from the 168th on
  uintmax_t bytes = 0;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const MapListEntry& e = list.entries[i];
    SCOPED_TRACE(e.name);
    EXPECT_LE(e.name.size(), 12u);
    if (i > 0) {
      EXPECT_LE(e.range, list.entries[i - 1].range) << "larger areas first";
    }
    MapFile map;
    MapReadResult r = ReadMapFile(kData / "MAPS" / e.name, map);
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.problems.empty()) << r.problems.front().line << ": " << r.problems.front().what;
    EXPECT_EQ(r.skippedPoints, 0u);
    EXPECT_EQ(r.skippedLabels, 0u);
    EXPECT_LE(map.points.size(), 3000u);
    EXPECT_LE(map.labels.size(), 199u);
    EXPECT_GT(map.points.size(), 10u);
    EXPECT_FLOAT_EQ(map.header[kMapRange], e.range);
    // KIVO draws a map only when 320 / PPD is not above the view range.
    EXPECT_LE(320 / map.PixPerDeg(), e.range / 64);
    bytes += fs::file_size(kData / "MAPS" / e.name);
  }
  EXPECT_LT(bytes, 20u << 20);
}

// Close in, a state map (with county lines) is drawn; state maps overlap,
// and each holds the counties of its neighbours as far as it reaches, so
// whichever holds the view will do. Further out the region and USA maps.
TEST(MapbuildMapSet, AtlantaGetsAStateMapCloseIn) {
  MapList list;
  ASSERT_EQ(ReadMapList(kData / "MAPLIST.USA", list), MapReadStatus::Ok);
  const struct {
    double range;
    const char* map;  // null: any state map
  } cases[] = {{1, nullptr},   {8, nullptr},          {32, nullptr},       {64, "GA.MAP"},
               {128, "GA.MAP"}, {256, "US-S3.MAP"}, {1024, "USA.MAP"}, {8192, "WORLD.MAP"}};
  for (const auto& c : cases) {
    const MapListEntry& e = list.entries[SelectEntry(list.entries, 33.75, 84.39, c.range)];
    if (c.map) {
      EXPECT_EQ(e.name, c.map) << c.range;
    } else {
      EXPECT_EQ(e.name.size(), 6u) << c.range << ": " << e.name;  // "GA.MAP", "SC.MAP" ...
      MapFile map;
      ASSERT_TRUE(ReadMapFile(kData / "MAPS" / e.name, map).Ok());
      bool counties = false;
      for (size_t i = 0; i < map.points.size(); ++i)
        counties |= map.points[i].x == 0 && map.points[i].y == 1;
      EXPECT_TRUE(counties) << e.name;
    }
  }
  EXPECT_EQ(list.entries.front().name, "WORLD.MAP");
}

}  // namespace
}  // namespace kv::mapbuild
