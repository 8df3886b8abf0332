/*
 * Turns the lines of a GIS source into a map whose features share one colour, reading through a
 * plugin loaded on demand. The border goes out to the reader in degrees, and the lines that come
 * back are clipped to it and converted to map units. Each piece kept adds one start record and one
 * name together, so the two lists stay matched up to the end record.
 */
#include "editor/gis_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/text.h"

#include "map/format/gis/clip.h"
#include "map/format/gis/plugin.h"
#include "map/format/gis/vector_source.h"

namespace kv {

namespace {

const char* const kGisExtensions[] = {".SHP", ".GEOJSON", ".JSON", ".GPKG", ".PBF", ".OSM",
                                      ".KML", ".GML", ".SQLITE", ".TOPOJSON", ".FGB"};

}  // namespace

bool GisImportAvailable(std::string* why) { return gis::LoadReaderPlugin(why) != nullptr; }

bool IsGisSource(const std::string& name) {
  std::string source = Upper(name);
  // "SOURCE:LAYER": the layer does not decide.
  const size_t colon = source.rfind(':');
  // "roads.gpkg:main" is tested as "ROADS.GPKG". A colon at index 1 is a drive letter, and one
  // with a slash after it belongs to a path; both stay.
  if (colon != std::string::npos && colon > 1 && source.find_first_of("/\\", colon) == std::string::npos)
    source = source.substr(0, colon);
  for (const char* ext : kGisExtensions) {
    const std::string e = ext;
    // A bare extension with no name before it does not count.
    if (source.size() > e.size() && source.compare(source.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

namespace {

// The border in the sources' degrees (longitude east positive).
gis::GeoBox GeoBoxOf(const BorderBox& b, double ppd, const MapFile& f) {
  // w and h are half sizes, and y grows southward. The map counts west longitude as positive, so
  // 75 becomes -75.
  gis::GeoBox box;
  box.west = -LonOfMapX(b.x0 - b.w, ppd, f.OriginLon());
  box.east = -LonOfMapX(b.x0 + b.w, ppd, f.OriginLon());
  box.north = LatOfMapY(b.y0 - b.h, ppd, f.OriginLat());
  box.south = LatOfMapY(b.y0 + b.h, ppd, f.OriginLat());
  return box;
}

// A unit of the grid held inside [low, high] once rounded: a point cut at
// the edge may round to just beyond it.
long InsideUnits(long v, double low, double high) {
  // Limits 10.4 and 20.6 allow 11 to 20, so 21 becomes 20. Between 10.2 and 10.8 lies no whole
  // unit; v is then returned unchanged, since clamp needs lo <= hi.
  const double lo = std::ceil(low), hi = std::floor(high);
  if (lo > hi) return v;
  return static_cast<long>(std::clamp(static_cast<double>(v), lo, hi));
}

}  // namespace

// On failure `out` is untouched. The counts in `info` are added to, not reset.
bool ReadGisAsMap(const std::string& source, const std::string& nameField, const MapFile& into,
                  const BorderBox& border, int colour, MapFile& out, GisRead& info, std::string& error) {
  const gis::ReaderPlugin* reader = gis::LoadReaderPlugin(&error);
  if (!reader) return false;
  const MapFile& f = into;
  const double ppd = UsablePpd(f.PixPerDeg());
  const gis::GeoBox box = GeoBoxOf(border, ppd, f);
  const gis::LayerRef ref = gis::ParseLayerRef(source);
  std::vector<gis::NamedLine> lines;
  if (!reader->readNamedLines(ref, &box, nameField, lines, error)) return false;
  out = NewMapFile(f.OriginLat(), f.OriginLon(), f.PixPerDeg(), f.header[kCentreLat], f.header[kCentreLon],
                   f.header[kMapRange]);
  out.points.clear();
  out.names.clear();
  std::string layerName = ref.layer;
  if (layerName.empty()) layerName = std::filesystem::path(ref.source).stem().string();
  for (const gis::NamedLine& line : lines) {
    // One line may give several parts, each a feature of its own under the same name.
    for (const gis::GeoLine& part : gis::ClipToBox(line.line, box)) {
      std::vector<MapPoint> pts;
      for (const gis::GeoPoint& g : part) {
        long x = InsideUnits(MapXOfLon(-g.lon, ppd, f.OriginLon()), border.x0 - border.w, border.x0 + border.w);
        const long y = InsideUnits(MapYOfLat(g.lat, ppd, f.OriginLat()), border.y0 - border.h, border.y0 + border.h);
        if (x == 0) x = 1;  // X = 0 would open a feature
        // Passing this check is what makes the casts to 16 bits below lossless.
        if (CheckPoint(x, y) != EditResult::Done) {
          ++info.offGrid;
          continue;
        }
        const MapPoint q{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        // Neighbouring points can round to the same unit; only the first is kept.
        if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
      }
      if (pts.size() < 2) continue;
      out.points.push_back({0, static_cast<int16_t>(colour)});
      out.names.push_back(line.name.empty() ? layerName : line.name);
      out.points.insert(out.points.end(), pts.begin(), pts.end());
      ++info.lines;
    }
  }
  // Added even when no line was kept, so the list is always closed.
  out.points.push_back({0, 0});
  out.names.push_back(kEndRecordName);
  return true;
}

}  // namespace kv
