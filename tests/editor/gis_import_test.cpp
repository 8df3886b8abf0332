// The import from GIS vector sources (through GDAL, where PLANKO has it).
#include "editor/gis_import.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

// A layer name may follow the file name after a colon, so md.gpkg:roads counts, while the colon of
// a drive letter does not make C:\MAPS\MD.MAP a source. Case is ignored, and a bare extension such
// as .shp is refused.
TEST(GisImport, WhichNamesAreGisSources) {
  const std::pair<const char*, bool> cases[] = {
      {"roads.shp", true},          {"ROADS.GEOJSON", true}, {"md.gpkg:roads", true}, {"extract.osm.pbf", true},
      {"/data/x.json:lines", true}, {"MD.MAP", false},       {"MD", false},           {"C:\\MAPS\\MD.MAP", false},
      {".shp", false}};
  for (auto [name, gis] : cases) EXPECT_EQ(IsGisSource(name), gis) << name;
}

class GisImportScenario : public EditorTest {};

#ifdef KIVO_HAVE_GDAL
// The second line lies near 70 W 30 N, far off the map, and is dropped whole: one start record and
// two points are added, and the message counts 1.
TEST_F(GisImportScenario, LinesOfAGeoJsonLayerInsideTheBorder) {
  WriteFile("ROADS.GEOJSON", R"({"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[-76.70, 38.90], [-76.60, 39.00]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[-70.0, 30.0], [-70.1, 30.1]]}}]})");
  Open("small.map");
  const int before = p().map.Count();
  Run("{Alt-I}ROADS.GEOJSON\r12\r");
  ASSERT_EQ(p().map.Count(), before + 3);
  const EditMap& m = p().map;
  const int start = before;  // the old end record became the start record
  EXPECT_EQ(m.Rec(start).x, 0);
  EXPECT_EQ(m.Rec(start).y, 12);
  // GeoJSON gives longitude first, east positive. At 900 units a degree from 77.5 W 39.5 N, -76.70
  // gives x = 0.8 * 900 = 720 and 38.90 gives y = 0.6 * 900 = 540.
  EXPECT_EQ(m.Rec(start + 1).x, 720);
  EXPECT_EQ(m.Rec(start + 1).y, 540);
  EXPECT_EQ(m.Rec(start + 2).x, 810);
  EXPECT_EQ(m.Rec(start + 2).y, 450);
  EXPECT_EQ(m.file.names[m.file.names.size() - 2], "ROADS");
  EXPECT_EQ(Trim(Row(43)), "Imported 1 features");
}

TEST_F(GisImportScenario, AnUnreadableSourceChangesNothing) {
  WriteFile("BROKEN.GEOJSON", "{ not json");
  Open("small.map");
  Run("{Alt-I}BROKEN.GEOJSON\r\r");
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(p().map.Count(), 10);
}
#else
TEST_F(GisImportScenario, WithoutGdalTheImportSaysSo) {
  Open("small.map");
  // No ROADS.SHP is written here, so the refusal must not depend on the file being there.
  Run("{Alt-I}ROADS.SHP\r");
  EXPECT_EQ(Trim(Row(43)), "GIS sources need PLANKO built with GDAL");
  EXPECT_EQ(p().map.mods, 0);
}
#endif

}  // namespace
}  // namespace kv::test
