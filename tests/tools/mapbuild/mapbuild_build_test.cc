// The builder end to end: GeoJSON fixtures in, map files and a map list
// out, read back by the shared map reader with KIVO's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gdal/ogrsf_frmts.h>

#include "common/text.h"
#include "map/format/mapfile.h"
#include "map/format/maplist.h"
#include "tools/mapbuild/options.h"
#include "tools/mapbuild/run.h"

namespace kv::mapbuild {
namespace {

namespace fs = std::filesystem;

// The source directory is a compile-time macro, so the fixtures are found from whatever working
// directory the test starts in. The trailing slash lets a file name be appended directly.
const std::string kFixtures = std::string(KIVO_SOURCE_DIR) + "/tests/tools/mapbuild/fixtures/";

// Each test drives the builder as a user would, through an argument list given to Run, and then
// reads the files it left in dir_. Sources that are too big to keep as fixtures are written on the
// spot by WriteBigSource.
class MapbuildRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time, in one process or
    // several, out of each other's files.
    dir_ = fs::temp_directory_path() /
           ("mapbuild_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command line; the exit status, the messages in log_.
  int Run(const std::vector<std::string>& args) {
    Command c;
    std::string error;
    // Emptied on each call, so that a test with several runs matches only the messages of the
    // latest one.
    log_.str("");
    // A parse error ends up in the same log and gives the same kind of non-zero status as a
    // failure during the run, so BadInputFailsWithAMessage can check both from one table.
    if (!ParseCommand(args, c, error)) {
      log_ << error;
      return 1;
    }
    switch (c.kind) {
      case Command::Map: return RunMap(c.map, log_, true);
      case Command::List: return RunList(c.list, log_, true);
      case Command::Preview: return RunPreview(c.preview, log_);
      case Command::Help:
      case Command::Version: return 0;
    }
    return 1;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A GeoJSON file of a long wiggly coast of n points and many towns.
  std::string WriteBigSource(int n, int towns) {
    std::ofstream f(Path("big.geojson"));
    f << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"coast"},)"
      << R"("geometry":{"type":"LineString","coordinates":[)";
    // Longitude rises evenly from -86 to just short of -82, while the sine and the i % 7 sawtooth
    // shake the latitude. Neighbouring points are therefore not in line, and a simplifier has to
    // give up real detail to reach its limit.
    for (int i = 0; i < n; ++i)
      f << (i ? "," : "") << "[" << -86 + 4.0 * i / n << "," << 33 + 0.3 * std::sin(i * 0.37) + 0.01 * (i % 7) << "]";
    f << "]}}";
    // Towns fill a grid of 25 columns, and i / 25 is an integer division that gives the row: town
    // 30 is in column 5 of row 1, at -85.2, 32.08. Population grows with i, so the last town is
    // the most important.
    for (int i = 0; i < towns; ++i)
      f << R"(,{"type":"Feature","properties":{"name":"A very long town name )" << i << R"(","population":)"
        << 1000 + i << R"(},"geometry":{"type":"Point","coordinates":[)" << -86 + 4.0 * (i % 25) / 25 << ","
        << 32 + 2.0 * (i / 25) / 25 << "]}}";
    f << "]}";
    // The stream is closed, and so flushed, when it goes out of scope on return; the caller can
    // hand the path to Run at once.
    return Path("big.geojson");
  }

  fs::path dir_;
  std::ostringstream log_;
};

// One file serves as both line layer and label source. The coast has a name but no population, so
// the label filter leaves it out and only the 600 towns compete for places.
TEST_F(MapbuildRun, BigSourceIsFittedToKivoLimits) {
  std::string src = WriteBigSource(20000, 600);
  ASSERT_EQ(Run({"map", "-o", Path("BIG.MAP"), "--bbox", "-86.5,31.5,-81.5,35", "--layer", src + "=Water",
                 "--labels", src, "--label-where", "population > 0"}),
            0)
      << log_.str();
  MapFile map;
  MapReadOptions whole;
  // The reader's own point and label limits are lifted, so that the counts below measure what the
  // builder wrote and not what the reader let through.
  whole.maxPoints = SIZE_MAX;
  whole.maxLabels = SIZE_MAX;
  whole.labelNameWidth = 0;
  MapReadResult r = ReadMapFile(Path("BIG.MAP"), map, whole);
  ASSERT_TRUE(r.Ok());
  EXPECT_TRUE(r.problems.empty()) << r.problems.front().what;
  EXPECT_LE(map.points.size(), 3000u);
  EXPECT_GT(map.points.size(), 2000u);  // the budget is used, not wasted
  EXPECT_LE(map.labels.size(), 199u);
  EXPECT_GT(map.labels.size(), 50u);
  for (const MapLabel& l : map.labels) {
    // Twelve characters of "A very long town name 599" end in a blank, which is why the leading
    // label is expected below with only 11.
    EXPECT_LE(l.name.size(), 12u) << l.name;
    EXPECT_GT(l.range, 0);
  }
  // The labels come most important first: the biggest town leads.
  EXPECT_EQ(map.labels.front().name, "A very long");
  // A point with x 0 is not a position but a marker whose y is a colour. The list closes with the
  // marker 0,0 and opens with 0,11, where 11 is the colour of Water.
  EXPECT_EQ(map.points.back().x, 0);
  EXPECT_EQ(map.points.back().y, 0);
  EXPECT_EQ(map.points.front().x, 0);
  EXPECT_EQ(map.points.front().y, 11);
  EXPECT_FALSE(map.KindCompressed());
  EXPECT_EQ(map.kind.substr(0, 14), "Map generated ");
}

TEST_F(MapbuildRun, BackgroundLayerGetsWhatIsLeft) {
  std::string src = WriteBigSource(20000, 0);
  const std::string tiny = kFixtures + "tiny.geojson";
  ASSERT_EQ(Run({"map", "-o", Path("BG.MAP"), "--bbox", "-86.5,31.5,-81.5,35", "--layer", tiny + "=Border",
                 "--layer", src + "=Water", "--background"}),
            0)
      << log_.str();
  MapFile map;
  // Read with the default limits this time: no skipped points means that both layers together fit
  // what the reader accepts.
  MapReadResult r = ReadMapFile(Path("BG.MAP"), map);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.skippedPoints, 0u);
  EXPECT_LE(map.points.size(), 3000u);
  // The main layer comes first and whole: its squares and the river keep every corner.
  size_t borderPoints = 0;
  int colour = 0;
  for (const MapPoint& p : map.points) {
    // A marker sets the colour for the points after it until the next marker, so the colour has to
    // be carried along to tell Border points (6) from the coast's.
    if (p.x == 0) {
      colour = p.y;
    } else if (colour == 6) {
      ++borderPoints;
    }
  }
  EXPECT_GE(borderPoints, 11u);  // 6 corners and 3 river points need at least this many, with joins
  EXPECT_EQ(map.points[0].y, 6);
}

// The box is wider than the coast on both sides, so clipping cannot move the ends and only the
// simplifier could lose them.
TEST_F(MapbuildRun, SimplifiedLineKeepsItsEnds) {
  std::string src = WriteBigSource(20000, 0);
  ASSERT_EQ(Run({"map", "-o", Path("ENDS.MAP"), "--bbox", "-87,31,-81,35", "--layer", src + "=Stream", "--points",
                 "200"}),
            0)
      << log_.str();
  MapFile map;
  ASSERT_TRUE(ReadMapFile(Path("ENDS.MAP"), map).Ok());
  ASSERT_LE(map.points.size(), 200u);
  // Opening marker, two ends of the line and closing marker: with fewer than four points the
  // indexes below would not name two line points.
  ASSERT_GE(map.points.size(), 4u);
  // First and last points of the line, back in degrees.
  auto lon = [&](const MapPoint& p) { return -(map.OriginLon() - p.x / map.PixPerDeg()); };
  auto lat = [&](const MapPoint& p) { return map.OriginLat() - p.y / map.PixPerDeg(); };
  // Index 1 follows the opening marker and size - 2 precedes the closing one. The line may be
  // stored in either direction, hence the min and max below.
  const MapPoint first = map.points[1], last = map.points[map.points.size() - 2];
  // One and a half pixels expressed in degrees, since file positions are whole pixels and cannot
  // match the source exactly.
  double tol = 1.5 / map.PixPerDeg();
  EXPECT_NEAR(std::min(lon(first), lon(last)), -86, tol);
  // The last source point has i = 19999, so it lies at -82.0002 and not at -82.
  EXPECT_NEAR(std::max(lon(first), lon(last)), -86 + 4.0 * 19999 / 20000, tol);
  (void)lat;
}

TEST_F(MapbuildRun, TinyFixtureSharedEdgesLabelsAndList) {
  const std::string tiny = kFixtures + "tiny.geojson", places = kFixtures + "places.geojson";
  // The same file is used three times with different filters: the counties set the area and are
  // drawn as Border, and the river is drawn as Stream. Each --where belongs to the --layer before
  // it.
  ASSERT_EQ(Run({"map", "-o", Path("TINY.MAP"), "--title", "Tiny", "--area", tiny, "--area-where", "name LIKE '%County'",
                 "--margin", "20", "--layer", tiny + "=Border", "--where", "name LIKE '%County'", "--layer",
                 tiny + "=Stream", "--where", "name = 'River'", "--labels", places}),
            0)
      << log_.str();
  MapFile map;
  MapReadResult r = ReadMapFile(Path("TINY.MAP"), map);
  ASSERT_TRUE(r.Ok());
  ASSERT_TRUE(r.problems.empty());
  // Two squares sharing an edge: 7 edges in all, drawn without repeating
  // the shared one; every edge of the fixture is axis-parallel.
  size_t borderEdges = 0, streamPoints = 0;
  int colour = 0;
  // The bound leaves out the closing marker. The first point is a marker and is skipped by the
  // continue, so points[i - 1] is never read at i = 0.
  for (size_t i = 0; i + 1 < map.points.size(); ++i) {
    const MapPoint& p = map.points[i];
    if (p.x == 0) {
      colour = p.y;
      continue;
    }
    // An edge needs a point before it that is not a marker, so a run of k points counts k - 1
    // edges. Two squares have 4 + 4 sides, less the shared one, which makes 7.
    if (colour == 6 && map.points[i - 1].x != 0) ++borderEdges;
    if (colour == 3) ++streamPoints;
  }
  EXPECT_EQ(borderEdges, 7u);
  EXPECT_EQ(streamPoints, 4u);  // the river, clipped nowhere: the area holds it
  // Labels: inside the area only, names cut to 12 and folded, most important first.
  ASSERT_EQ(map.labels.size(), 3u);
  EXPECT_EQ(kv::RTrim(map.labels[0].name), "Bigtown");
  EXPECT_EQ(kv::RTrim(map.labels[2].name), "St Eloi-de-l");
  EXPECT_NEAR(map.labels[0].lon, 84.4, 1e-3);  // west positive in the file
  EXPECT_GT(map.labels[0].range, map.labels[1].range);  // the neighbour is crowded out further

  // A second, larger map and the list over both.
  ASSERT_EQ(Run({"map", "-o", Path("WIDE.MAP"), "--centre", "33.5,-84", "--range", "600", "--layer", tiny + "=6"}), 0)
      << log_.str();
  ASSERT_EQ(Run({"list", "-o", Path("MAPLIST.TST"), "--default", "33.5,-84,512", Path("TINY.MAP"), Path("WIDE.MAP")}), 0)
      << log_.str();
  MapList list;
  ASSERT_EQ(ReadMapList(Path("MAPLIST.TST"), list), MapReadStatus::Ok);
  ASSERT_EQ(list.entries.size(), 2u);
  // The maps were given as TINY, WIDE but are listed the other way round: the wider map comes
  // first, whatever the argument order.
  EXPECT_EQ(list.entries[0].name, "WIDE.MAP");
  EXPECT_EQ(list.entries[1].name, "TINY.MAP");
  // The comment in the list is the --title the map was built with.
  EXPECT_EQ(list.entries[1].comment, "Tiny");
  EXPECT_TRUE(list.isDefaultList);
  EXPECT_NEAR(list.entries[1].lon, 84, 0.01);
}

// Each row holds one mistake and a piece of the message that must name it. Only a fragment is
// compared, so the rest of the wording can change freely.
TEST_F(MapbuildRun, BadInputFailsWithAMessage) {
  const std::string tiny = kFixtures + "tiny.geojson";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--layer", Path("missing.json") + "=6"},
       "cannot open"},
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--layer", tiny + ":nolayer=6"},
       "no layer"},
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--layer", tiny + "=Purple"},
       "unknown feature colour"},
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--layer", tiny + "=6", "--where",
        "nosuchfield = 1"},
       "bad attribute filter"},
      {{"map", "-o", Path("TOOLONGNAME.MAP"), "--centre", "33,-84", "--range", "50", "--layer", tiny + "=6"},
       "12 characters"},
      {{"map", "-o", Path("A.MAP"), "--layer", tiny + "=6"}, "exactly one of"},
      {{"map", "-o", Path("A.MAP"), "--centre", "95,-84", "--range", "50", "--layer", tiny + "=6"}, "--centre"},
      {{"map", "-o", Path("A.MAP"), "--area", tiny, "--area-where", "name = 'none'", "--layer", tiny + "=6"},
       "no features"},
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--labels", tiny, "--label-rank", "pop"},
       "no field"},
      {{"map", "-o", Path("A.MAP"), "--centre", "33,-84", "--range", "50", "--layer", tiny + "=6", "--points", "5000"},
       "--points"},
      {{"list", "-o", Path("MAPLIST.X"), "--default", "33,-84,64", Path("NONE.MAP")}, "not found"},
      {{"frobnicate"}, "unknown command"},
      {{}, "no command"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Run(c.args), 0) << c.says;
    EXPECT_NE(log_.str().find(c.says), std::string::npos) << "said: " << log_.str();
  }
  // All the failing map runs but one name this output, so none of them may leave a file behind,
  // not even a partial one.
  EXPECT_FALSE(fs::exists(Path("A.MAP")));
}

TEST_F(MapbuildRun, TooManyMapsForOneList) {
  const std::string tiny = kFixtures + "tiny.geojson";
  ASSERT_EQ(Run({"map", "-o", Path("ONE.MAP"), "--centre", "33.5,-84", "--range", "100", "--layer", tiny + "=6"}), 0);
  std::vector<std::string> args = {"list", "-o", Path("MAPLIST.BIG"), "--default", "33,-84,64"};
  // One more than the 167 allowed. The entries are also duplicates, yet the message expected is
  // the one about the count, so that check has to come before the one for repeated maps.
  for (int i = 0; i < 168; ++i) args.push_back(Path("ONE.MAP"));
  EXPECT_EQ(Run(args), 1);
  EXPECT_NE(log_.str().find("at most 167"), std::string::npos) << log_.str();
  // Five fixed arguments and two map paths remain, which brings the count within the limit and
  // lets the duplicate be reported.
  args.resize(7);  // two entries of one map
  EXPECT_EQ(Run(args), 1);
  EXPECT_NE(log_.str().find("a second map"), std::string::npos) << log_.str();
  EXPECT_FALSE(fs::exists(Path("MAPLIST.BIG")));
}

TEST_F(MapbuildRun, PreviewDrawsTheMap) {
  const std::string tiny = kFixtures + "tiny.geojson";
  ASSERT_EQ(Run({"map", "-o", Path("ONE.MAP"), "--centre", "33.5,-84", "--range", "100", "--layer", tiny + "=6"}), 0);
  ASSERT_EQ(Run({"preview", Path("ONE.MAP"), "--view", "33.5,-84,64", "-o", Path("one.png")}), 0) << log_.str();
  std::ifstream png(Path("one.png"), std::ios::binary);
  // Filled with zeros, so a file shorter than the 8-byte PNG signature compares unequal.
  std::string head(8, 0);
  png.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  EXPECT_GT(fs::file_size(Path("one.png")), 200u);
  EXPECT_EQ(Run({"preview", Path("NONE.MAP"), "--view", "33.5,-84,64", "-o", Path("none.png")}), 1);
}

// A shapefile in web-mercator metres: read through GDAL and turned into
// longitude and latitude.
TEST_F(MapbuildRun, ProjectedShapefileComesBackInDegrees) {
  // Drivers have to be registered before the manager can find one by name.
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  ASSERT_NE(driver, nullptr);
  GDALDataset* ds = driver->Create(Path("roads.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference mercator;
  mercator.importFromEPSG(3857);
  OGRLayer* layer = ds->CreateLayer("roads", &mercator, wkbLineString, nullptr);
  ASSERT_NE(layer, nullptr);
  OGRFeature* f = OGRFeature::CreateFeature(layer->GetLayerDefn());
  OGRLineString line;
  // 84.5 W to 84.3 W along 33.75 N, in metres.
  line.addPoint(-9406497.0, 3995282.3);
  line.addPoint(-9384233.1, 3995282.3);
  // SetGeometry stores a copy, so the line on the stack stays this function's own and
  // DestroyFeature does not touch it.
  f->SetGeometry(&line);
  ASSERT_EQ(layer->CreateFeature(f), OGRERR_NONE);
  OGRFeature::DestroyFeature(f);
  // Closing writes out what GDAL still holds in memory; the run below opens the same path and
  // needs the complete file.
  GDALClose(ds);

  ASSERT_EQ(Run({"map", "-o", Path("ROADS.MAP"), "--centre", "33.75,-84.4", "--range", "30", "--layer",
                 Path("roads.shp") + "=Interstate"}),
            0)
      << log_.str();
  MapFile map;
  ASSERT_TRUE(ReadMapFile(Path("ROADS.MAP"), map).Ok());
  ASSERT_EQ(map.points.size(), 4u);  // start, two points, end
  // The marker for Interstate, colour 10.
  EXPECT_EQ(map.points[0].y, 10);
  auto lon = [&](const MapPoint& p) { return map.OriginLon() - p.x / map.PixPerDeg(); };  // west positive
  auto lat = [&](const MapPoint& p) { return map.OriginLat() - p.y / map.PixPerDeg(); };
  EXPECT_NEAR(lon(map.points[1]), 84.5, 0.001);
  EXPECT_NEAR(lon(map.points[2]), 84.3, 0.001);
  EXPECT_NEAR(lat(map.points[1]), 33.75, 0.001);
}

// Names match without regard to case, and a blank or a hyphen may separate words. Numbers count
// from 1 to 15; everything else gives 0, which doubles as the failure value, so "0" itself is
// refused like "16" or "2.5".
TEST(MapbuildOptions, ColoursByNameOrNumber) {
  const struct {
    const char* text;
    int colour;
  } cases[] = {{"Border", 6},     {"water", 11},     {"Interstate", 10}, {"Major Road", 12}, {"minor-road", 7},
               {"Railroad", 8},   {"Stream", 3},     {"City", 14},       {"Spcl", 13},       {"15", 15},
               {"1", 1},          {"0", 0},          {"16", 0},          {"2.5", 0},         {"Purple", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseColour(c.text), c.colour) << c.text;
}

}  // namespace
}  // namespace kv::mapbuild
