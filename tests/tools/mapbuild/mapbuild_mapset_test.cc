// The bundled map set in data/: every map the bundled lists name loads
// whole into a KIVO map slot, and the default list picks the detailed maps
// around the demo station at Atlanta.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "map/format/mapfile.h"
#include "map/format/maplist.h"
#include "tools/mapbuild/listmake.h"

namespace kv::mapbuild {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(KIVO_SOURCE_DIR) / "data";

// The bundled lists: MAPLIST.USA is the distributed default, the others
// are for the other parts of the world.
std::vector<fs::path> Lists() {
  std::vector<fs::path> lists;
  for (const auto& e : fs::directory_iterator(kData))
    if (e.path().filename().string().rfind("MAPLIST.", 0) == 0) lists.push_back(e.path());
  std::sort(lists.begin(), lists.end());
  return lists;
}

TEST(MapbuildMapSet, EveryListedMapLoadsWholeIntoASlot) {
  const std::vector<fs::path> lists = Lists();
  ASSERT_GE(lists.size(), 5u);
  std::set<std::string> listed;
  for (const fs::path& path : lists) {
    SCOPED_TRACE(path.filename().string());
    MapList list;
    ASSERT_EQ(ReadMapList(path, list), MapReadStatus::Ok);
    EXPECT_TRUE(list.problems.empty());
    EXPECT_EQ(list.isDefaultList, path.filename() == "MAPLIST.USA");
    EXPECT_EQ(list.skippedEntries, 0u);
    ASSERT_GT(list.entries.size(), 50u);
    ASSERT_LE(list.entries.size(), 167u);  // KIVO warns from the 168th on
    EXPECT_EQ(list.entries.front().name, "WORLD.MAP");
    for (size_t i = 0; i < list.entries.size(); ++i) {
      const MapListEntry& e = list.entries[i];
      SCOPED_TRACE(e.name);
      EXPECT_LE(e.name.size(), 12u);
      if (i > 0) {
        EXPECT_LE(e.range, list.entries[i - 1].range) << "larger areas first";
      }
      if (!listed.insert(e.name).second) continue;  // read once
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
    }
  }
  // Every map of the folder is in some list, and the set stays a size the
  // repository can carry.
  uintmax_t bytes = 0;
  size_t maps = 0;
  for (const auto& e : fs::directory_iterator(kData / "MAPS")) {
    if (e.path().extension() != ".MAP") continue;
    ++maps;
    bytes += fs::file_size(e.path());
    EXPECT_TRUE(listed.count(e.path().filename().string())) << e.path().filename();
  }
  EXPECT_EQ(maps, listed.size());
  EXPECT_LT(bytes, 48u << 20);
}

// Atlanta, the demo station: close in a 64-mile tile with the county lines
// (whatever state the view lies in), then a 256-mile tile, then the USA
// and the world.
TEST(MapbuildMapSet, AtlantaGetsCountyLinesCloseIn) {
  MapList list;
  ASSERT_EQ(ReadMapList(kData / "MAPLIST.USA", list), MapReadStatus::Ok);
  const struct {
    double range;
    char tile;          // the first letter of a tile's name, or 0
    const char* map;    // else the map
  } cases[] = {{1, 'U', nullptr},   {8, 'U', nullptr},   {32, 'U', nullptr},       {64, 'U', nullptr},
               {128, 'W', nullptr}, {256, 'W', nullptr}, {1024, 0, "USA.MAP"}, {8192, 0, "WORLD.MAP"}};
  for (const auto& c : cases) {
    const MapListEntry& e = list.entries[SelectEntry(list.entries, 33.75, 84.39, c.range)];
    if (c.map) {
      EXPECT_EQ(e.name, c.map) << c.range;
      continue;
    }
    EXPECT_EQ(e.name.front(), c.tile) << c.range << ": " << e.name;
    MapFile map;
    ASSERT_TRUE(ReadMapFile(kData / "MAPS" / e.name, map).Ok());
    bool counties = false, water = false;
    for (size_t i = 0; i < map.points.size(); ++i) {
      counties |= map.points[i].x == 0 && map.points[i].y == 1;
      water |= map.points[i].x == 0 && map.points[i].y == 3;
    }
    EXPECT_EQ(counties, c.tile == 'U') << e.name;
    EXPECT_TRUE(water) << e.name;  // rivers
  }
}

}  // namespace
}  // namespace kv::mapbuild
