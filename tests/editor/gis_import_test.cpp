// The import from GIS vector sources (through GDAL, where PLANKO has it).
#include "editor/gis_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/text.h"
#include "editor/bulk.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

// No file is created here, so the name alone must decide, in either letter case. A layer may
// follow after a colon, as in md.gpkg:roads, but the colon of a drive letter must not be taken for
// one, and an extension with nothing before it is no source.
TEST(GisImport, WhichNamesAreGisSources) {
  const std::pair<const char*, bool> cases[] = {
      {"roads.shp", true},          {"ROADS.GEOJSON", true}, {"md.gpkg:roads", true}, {"extract.osm.pbf", true},
      {"/data/x.json:lines", true}, {"MD.MAP", false},       {"MD", false},           {"C:\\MAPS\\MD.MAP", false},
      {".shp", false}};
  for (auto [name, gis] : cases) EXPECT_EQ(IsGisSource(name), gis) << name;
}

// Stands outside the GDAL switch because the scenarios of both branches use it.
class GisImportScenario : public EditorTest {};

#ifdef KIVO_HAVE_GDAL
// Sources are written in small.map's grid (origin 39.5 N 77.5 W, 900 units
// a degree), so a case reads as map units; the GeoJSON holds the degrees.
using GridLine = std::vector<std::pair<double, double>>;

// Turns map units back into degrees: longitude is x / 900 - 77.5 and latitude 39.5 - y / 900, so y
// grows southwards and (720, 540) becomes [-76.7, 38.9]. The stream's default of six digits would
// leave four decimals of a degree, an error of up to 0.045 map units, hence the higher precision.
std::string GeoJsonCoordinates(const GridLine& line) {
  std::ostringstream out;
  out.precision(12);
  out << "[";
  for (size_t i = 0; i < line.size(); ++i)
    out << (i ? ", " : "") << "[" << line[i].first / 900 - 77.5 << ", " << 39.5 - line[i].second / 900 << "]";
  out << "]";
  return out.str();
}

struct SourceFeature {
  // Given without the enclosing braces, which GeoJson adds, so an empty string makes an object
  // with no members.
  std::string properties;  // the JSON object's members
  std::string geometry;    // "LineString" or "Polygon"
  std::vector<GridLine> lines;  // one line, or a polygon's rings
};

// Builds a FeatureCollection in the order given. The nesting differs by geometry: a LineString
// takes the bare point list of its first line, and at(0) throws if there is none, while a Polygon
// wraps its rings in one more array, the outer ring first and the holes after it.
std::string GeoJson(const std::vector<SourceFeature>& features) {
  std::string out = R"({"type": "FeatureCollection", "features": [)";
  for (size_t i = 0; i < features.size(); ++i) {
    const SourceFeature& f = features[i];
    std::string coords;
    if (f.geometry == "LineString") {
      coords = GeoJsonCoordinates(f.lines.at(0));
    } else {
      coords = "[";
      for (size_t r = 0; r < f.lines.size(); ++r) coords += (r ? ", " : "") + GeoJsonCoordinates(f.lines[r]);
      coords += "]";
    }
    out += std::string(i ? "," : "") + R"({"type": "Feature", "properties": {)" + f.properties +
           R"(}, "geometry": {"type": ")" + f.geometry + R"(", "coordinates": )" + coords + "}}";
  }
  return out + "]}";
}

// The features of the map from record `from` on (a start record), with
// their names.
struct ImportedFeature {
  std::string name;
  std::vector<std::pair<int, int>> points;
};
// Called with the record count from before an import: the old end record sits at that index and
// turns into the first new start record. When nothing came in, that index is still the end record,
// the loop does not run and the result is empty.
std::vector<ImportedFeature> FeaturesFrom(const EditMap& m, int from) {
  std::vector<ImportedFeature> out;
  int feature = m.FeatureOf(from + 1);
  for (int i = from; i < m.Count(); ++i) {
    // An x of 0 marks a start record, which is why no real point may have x 0. Each start record
    // moves on to the next name; names count from 1, so feature k has names[k - 1], and a missing
    // name shows up as "?" in the failure message instead of reading past the vector.
    if (m.Rec(i).x == 0) {
      const size_t k = static_cast<size_t>(feature++);
      out.push_back({k >= 1 && k <= m.file.names.size() ? m.file.names[k - 1] : "?", {}});
    } else if (!out.empty()) {
      out.back().points.push_back({m.Rec(i).x, m.Rec(i).y});
    }
  }
  return out;
}

// small.map's border box in map units runs from X 113.1 to 1398.9 and
// Y 0.005 to 1000.005; a point cut at an edge lands on the nearest unit
// inside it: X 114 or 1398, Y 1 or 1000.
TEST_F(GisImportScenario, LinesAndRingsAreCutAtTheBorder) {
  struct Case {
    const char* what;
    SourceFeature source;
    std::vector<GridLine> expected;
  };
  // Crossings can be checked by hand: the zigzag from (300, 900) to (400, 1100) meets Y 1000 at X
  // 350, and each stretch inside becomes a feature of its own. The lake over the east edge starts
  // inside, so its first and last stretches meet at the ring's start and must be joined into one
  // line from (1398, 600) to (1398, 400). The large land area's outer ring runs wholly outside and
  // adds nothing; its hole still comes in.
  const Case cases[] = {
      {"a two-vertex road crossing the east edge",
       {"", "LineString", {{{1200, 500}, {1600, 500}}}},
       {{{1200, 500}, {1398, 500}}}},
      {"a river from far outside the west edge",
       {"", "LineString", {{{-2250, 540}, {720, 540}, {810, 450}}}},
       {{{114, 540}, {720, 540}, {810, 450}}}},
      {"a line across the whole map",
       {"", "LineString", {{{-500, 300}, {2000, 300}}}},
       {{{114, 300}, {1398, 300}}}},
      {"a line leaving and coming back",
       {"", "LineString", {{{1200, 500}, {1600, 500}, {1600, 700}, {1200, 700}}}},
       {{{1200, 500}, {1398, 500}}, {{1398, 700}, {1200, 700}}}},
      {"a line zigzagging over the south edge",
       {"", "LineString", {{{300, 900}, {400, 1100}, {500, 900}, {600, 1100}, {700, 900}}}},
       {{{300, 900}, {350, 1000}}, {{450, 1000}, {500, 900}, {550, 1000}}, {{650, 1000}, {700, 900}}}},
      {"a line leaving by the north edge",
       {"", "LineString", {{{600, 200}, {600, -300}}}},
       {{{600, 200}, {600, 1}}}},
      {"a lake inside",
       {"", "Polygon", {{{400, 400}, {500, 400}, {500, 500}, {400, 500}, {400, 400}}}},
       {{{400, 400}, {500, 400}, {500, 500}, {400, 500}, {400, 400}}}},
      {"a lake across the east edge, its ring starting inside",
       {"", "Polygon", {{{1200, 400}, {1600, 400}, {1600, 600}, {1200, 600}, {1200, 400}}}},
       {{{1398, 600}, {1200, 600}, {1200, 400}, {1398, 400}}}},
      {"a land area larger than the map, with a lake in it",
       {"",
        "Polygon",
        {{{-500, -500}, {2500, -500}, {2500, 1500}, {-500, 1500}, {-500, -500}},
         {{400, 400}, {400, 500}, {500, 500}, {500, 400}, {400, 400}}}},
       {{{400, 400}, {400, 500}, {500, 500}, {500, 400}, {400, 400}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("CASE.GEOJSON", GeoJson({c.source}));
    // Loading a new copy of the map in each pass keeps the features of the case before out of the
    // count taken next.
    Open("small.map");
    const int before = p().map.Count();
    // The answers are the source, colour 12 and an empty name field.
    Run("{Alt-I}CASE.GEOJSON\r12\r\r");
    const std::vector<ImportedFeature> got = FeaturesFrom(p().map, before);
    // Stops the test on a wrong count, since the loops below index the expected lists by what was
    // imported.
    ASSERT_EQ(got.size(), c.expected.size()) << Row(43);
    // Taken from the loaded map and view, so the points are also held against the program's own
    // border and not just the numbers in the table.
    const BorderBox border = BorderOf(p().map.file, p().view.centreLat);
    for (size_t f = 0; f < got.size(); ++f) {
      ASSERT_EQ(got[f].points.size(), c.expected[f].size()) << "feature " << f;
      for (size_t i = 0; i < got[f].points.size(); ++i) {
        EXPECT_EQ(got[f].points[i].first, c.expected[f][i].first) << "feature " << f << " point " << i;
        EXPECT_EQ(got[f].points[i].second, c.expected[f][i].second) << "feature " << f << " point " << i;
        EXPECT_FALSE(border.Outside(got[f].points[i].first, got[f].points[i].second));
      }
    }
    EXPECT_TRUE(MapCompressible(p().map.file));  // nothing far outside the border came in
  }
}

TEST_F(GisImportScenario, EachFeatureIsNamedFromTheSource) {
  const GridLine road = {{700, 500}, {800, 500}};
  struct Case {
    const char* what;
    std::string properties;
    std::string fieldAnswer;  // typed at the name-field question
    const char* expected;     // null: the import is refused
  };
  const Case cases[] = {
      {"the name field", R"("name": "Route 40", "ref": "US 40")", "", "Route 40"},
      {"no name field: the layer's name", R"("ref": "US 40")", "", "NAMES"},
      {"an empty name: the layer's name", R"("name": null)", "", "NAMES"},
      {"a field chosen in the dialogue", R"("name": "Route 40", "ref": "US 40")", "ref", "US 40"},
      {"a chosen field the source lacks", R"("name": "Route 40")", "label", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two features with the same properties show that the name is looked up for each feature, not
    // just for the first.
    WriteFile("NAMES.GEOJSON", GeoJson({{c.properties, "LineString", {road}}, {c.properties, "LineString", {road}}}));
    Open("small.map");
    // All cases share one Planko, and an empty answer has to mean that no field was chosen, so a
    // field left from an earlier case must go.
    p().tools.gisNameField.clear();
    const int before = p().map.Count();
    Run("{Alt-I}NAMES.GEOJSON\r12\r" + c.fieldAnswer + "\r");
    const std::vector<ImportedFeature> got = FeaturesFrom(p().map, before);
    // A refused import must leave the map as it was and name the lacking field on the message row.
    // The continue is needed because the comparisons below would build a string from a null
    // pointer.
    if (!c.expected) {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(p().map.mods, 0);
      EXPECT_NE(Row(43).find("has no field \"label\""), std::string::npos) << Row(43);
      continue;
    }
    ASSERT_EQ(got.size(), 2u) << Row(43);
    EXPECT_EQ(got[0].name, c.expected);
    EXPECT_EQ(got[1].name, c.expected);
  }
}

TEST_F(GisImportScenario, ABareSourceNameIsLookedForInMapsThenTheStationDirectory) {
  const GridLine road = {{700, 500}, {800, 500}};
  // The two copies differ in their name property alone, so the name of the imported feature tells
  // which file was read.
  const std::string inMaps = GeoJson({{R"("name": "in MAPS")", "LineString", {road}}});
  const std::string atRoot = GeoJson({{R"("name": "at the root")", "LineString", {road}}});
  struct Case {
    const char* what;
    bool mapsCopy, rootCopy;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"only in MAPS", true, false, "ROADS.GEOJSON", "in MAPS"},
      {"only in MAPS, typed in lower case", true, false, "roads.geojson", "in MAPS"},
      {"only in the station directory", false, true, "ROADS.GEOJSON", "at the root"},
      {"in both", true, true, "ROADS.GEOJSON", "in MAPS"},
      {"a layer named after it", true, false, "ROADS.GEOJSON:ROADS", "in MAPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The directory lasts through all cases, so both copies are removed before the wanted ones are
    // written. Removing a file that is not there returns false without throwing, which covers the
    // first pass.
    std::filesystem::remove(dir() / "MAPS" / "ROADS.GEOJSON");
    std::filesystem::remove(dir() / "ROADS.GEOJSON");
    if (c.mapsCopy) WriteFile("MAPS/ROADS.GEOJSON", inMaps);
    if (c.rootCopy) WriteFile("ROADS.GEOJSON", atRoot);
    Open("small.map");
    const int before = p().map.Count();
    Run(std::string("{Alt-I}") + c.typed + "\r12\r\r");
    const std::vector<ImportedFeature> got = FeaturesFrom(p().map, before);
    ASSERT_EQ(got.size(), 1u) << Row(43);
    EXPECT_EQ(got[0].name, c.expected);
  }
}
TEST_F(GisImportScenario, LinesOfAGeoJsonLayerInsideTheBorder) {
  // The first line converts to whole units: (77.5 - 76.7) * 900 = 720 and (39.5 - 38.9) * 900 =
  // 540, then 810 and 450. The second line begins at about (6750, 8550), far beyond the border,
  // and must add no record.
  WriteFile("ROADS.GEOJSON", R"({"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[-76.70, 38.90], [-76.60, 39.00]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[-70.0, 30.0], [-70.1, 30.1]]}}]})");
  Open("small.map");
  const int before = p().map.Count();
  Run("{Alt-I}ROADS.GEOJSON\r12\r\r");
  // One start record and two points make three more records: the start takes the old end record's
  // place and a new end record follows the points.
  ASSERT_EQ(p().map.Count(), before + 3);
  const EditMap& m = p().map;
  const int start = before;  // the old end record became the start record
  EXPECT_EQ(m.Rec(start).x, 0);
  EXPECT_EQ(m.Rec(start).y, 12);
  EXPECT_EQ(m.Rec(start + 1).x, 720);
  EXPECT_EQ(m.Rec(start + 1).y, 540);
  EXPECT_EQ(m.Rec(start + 2).x, 810);
  EXPECT_EQ(m.Rec(start + 2).y, 450);
  // The last name belongs to the end record, so the imported feature's name is the one before it.
  // With no properties in the source it is the layer's name.
  EXPECT_EQ(m.file.names[m.file.names.size() - 2], "ROADS");
  EXPECT_EQ(Trim(Row(43)), "Imported 1 features");
}

TEST_F(GisImportScenario, AnUnreadableSourceChangesNothing) {
  WriteFile("BROKEN.GEOJSON", "{ not json");
  Open("small.map");
  // The extra Enters answer the colour and name-field questions should they be asked; the map has
  // to stay at its ten records either way.
  Run("{Alt-I}BROKEN.GEOJSON\r\r\r");
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(p().map.Count(), 10);
}
#else
TEST_F(GisImportScenario, WithoutGdalTheImportSaysSo) {
  Open("small.map");
  // One Enter is enough here: the refusal has to come right after the source name, before any
  // further question.
  Run("{Alt-I}ROADS.SHP\r");
  EXPECT_EQ(Trim(Row(43)), "GIS sources need PLANKO built with GDAL");
  EXPECT_EQ(p().map.mods, 0);
}
#endif

}  // namespace
}  // namespace kv::test
