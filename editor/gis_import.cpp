/*
 * Turns the lines of a GIS source into an in-memory map on the grid of an existing one.
 * ReadGisAsMap derives a border box from the target map, has the GIS reader fetch the lines for
 * it, and converts them point by point to the target's origin and scale. Without GDAL the same
 * functions still exist, but the read fails with a message.
 */
#include "editor/gis_import.h"

#include <cmath>

#include "common/text.h"

#ifdef KIVO_HAVE_GDAL
#include "map/format/gis/vector_source.h"
#endif

namespace kv {

namespace {

// Kept in capitals because IsGisSource compares them with the upper-cased name.
const char* const kGisExtensions[] = {".SHP", ".GEOJSON", ".JSON", ".GPKG", ".PBF", ".OSM",
                                      ".KML", ".GML", ".SQLITE", ".TOPOJSON", ".FGB"};

}  // namespace

bool GisImportAvailable() {
#ifdef KIVO_HAVE_GDAL
  return true;
#else
  return false;
#endif
}

bool IsGisSource(const std::string& name) {
  std::string source = Upper(name);
  // "SOURCE:LAYER": the layer does not decide.
  const size_t colon = source.rfind(':');
  // A colon at index 1 is a drive letter, and one followed by a slash belongs to the path.
  // "roads.gpkg:streets" is tested as "ROADS.GPKG", while "C:ROADS.SHP" stays whole.
  if (colon != std::string::npos && colon > 1 && source.find_first_of("/\\", colon) == std::string::npos)
    source = source.substr(0, colon);
  for (const char* ext : kGisExtensions) {
    const std::string e = ext;
    if (source.size() > e.size() && source.compare(source.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

bool ReadGisAsMap(const std::string& source, const MapFile& into, double viewLat, int colour, MapFile& out,
                  GisRead& info, std::string& error) {
#ifdef KIVO_HAVE_GDAL
  const MapFile& f = into;
  // A range that is not finite becomes 0, which shrinks the box to the map's centre.
  const double range = std::isfinite(f.header[kMapRange]) ? std::fabs(f.header[kMapRange]) : 0;
  const double c = CosDegrees(viewLat);
  // At latitude 60 a range of 30 gives 0.5 degrees of latitude and 1 of longitude. Near a pole the
  // cosine would blow the width up, so dLat stands in.
  const double dLat = range / 60, dLon = c > 1e-6 ? range / (60 * c) : dLat;
  // The border in the sources' longitude, east positive.
  gis::GeoBox box;
  box.south = f.header[kCentreLat] - dLat;
  box.north = f.header[kCentreLat] + dLat;
  // Map longitudes are west positive: centre 77 with dLon 1 gives west -78 and east -76.
  box.west = -(f.header[kCentreLon] + dLon);
  box.east = -(f.header[kCentreLon] - dLon);
  const gis::LayerRef ref = gis::ParseLayerRef(source);
  std::vector<gis::GeoLine> lines;
  if (!gis::ReadLines(ref, &box, lines, error)) return false;
  out = NewMapFile(f.OriginLat(), f.OriginLon(), f.PixPerDeg(), f.header[kCentreLat], f.header[kCentreLon],
                   f.header[kMapRange]);
  out.points.clear();
  out.names.clear();
  const double ppd = UsablePpd(f.PixPerDeg());
  std::string name = ref.layer;
  if (name.empty()) name = std::filesystem::path(ref.source).stem().string();
  for (const gis::GeoLine& line : lines) {
    std::vector<MapPoint> pts;
    for (const gis::GeoPoint& g : line) {
      const long x = MapXOfLon(-g.lon, ppd, f.OriginLon()), y = MapYOfLat(g.lat, ppd, f.OriginLat());
      // x = 0 marks a start record, so a real point there moves to x = 1. The check comes before
      // the casts, which would otherwise wrap a large value.
      if (CheckPoint(x == 0 ? 1 : x, y) != EditResult::Done) {
        ++info.offGrid;
        continue;
      }
      pts.push_back({static_cast<int16_t>(x == 0 ? 1 : x), static_cast<int16_t>(y)});
    }
    // A single point draws nothing, so no start record or name is added for it.
    if (pts.size() < 2) continue;
    out.points.push_back({0, static_cast<int16_t>(colour)});
    out.names.push_back(name);
    out.points.insert(out.points.end(), pts.begin(), pts.end());
    ++info.lines;
  }
  // The closing record needs a name too, so that names match the x = 0 records one to one.
  out.points.push_back({0, 0});
  out.names.push_back(kEndRecordName);
  return true;
#else
  (void)source, (void)into, (void)viewLat, (void)colour, (void)out, (void)info;
  error = "GIS sources need PLANKO built with GDAL";
  return false;
#endif
}

}  // namespace kv
