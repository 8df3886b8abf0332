// The GDAL-free part of the GIS reader: layer names and line geometry,
// which PLANKO uses without loading GDAL.
#include <cmath>

#include "map/format/gis/vector_source.h"

namespace kv::gis {

// An edge is artificial when it spans over 180 degrees of longitude (179.5 to -179.5 differs by
// 359), runs along the antimeridian or lies at the south pole. It ends the current part and its
// far point starts the next; single-point parts are dropped.
std::vector<GeoLine> DropArtificialEdges(const GeoLine& line) {
  auto artificial = [](const GeoPoint& a, const GeoPoint& b) {
    if (std::fabs(a.lon - b.lon) > 180) return true;
    if (std::fabs(a.lon) >= 179.999 && std::fabs(b.lon) >= 179.999) return true;
    return a.lat <= -89.999 && b.lat <= -89.999;
  };
  std::vector<GeoLine> out;
  GeoLine current;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0 && artificial(line[i - 1], line[i])) {
      if (current.size() >= 2) out.push_back(std::move(current));
      current.clear();
    }
    current.push_back(line[i]);
  }
  if (current.size() >= 2) out.push_back(std::move(current));
  return out;
}

LayerRef ParseLayerRef(const std::string& text) {
  LayerRef ref{text, "", ""};
  size_t colon = text.rfind(':');
  // A colon at index 1 is a drive letter and one before a slash belongs to the path: C:\maps\a.shp
  // stays whole, a.gpkg:roads splits.
  if (colon != std::string::npos && colon > 1 && colon + 1 < text.size() &&
      text.find('/', colon) == std::string::npos && text.find('\\', colon) == std::string::npos) {
    ref.source = text.substr(0, colon);
    ref.layer = text.substr(colon + 1);
  }
  return ref;
}

}  // namespace kv::gis
