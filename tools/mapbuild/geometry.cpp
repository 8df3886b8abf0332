#include "tools/mapbuild/geometry.h"

#include <algorithm>
#include <cmath>

namespace kv::mapbuild {

namespace {
constexpr double kMilesPerDegree = 60;
constexpr double kRadPerDeg = M_PI / 180;

// Longitude miles per degree at a latitude; never quite zero, so areas near
// the poles stay finite.
double LonMilesPerDegree(double lat) {
  return std::max(kMilesPerDegree * std::cos(lat * kRadPerDeg), 0.5);
}
}  // namespace

GeoBox MapArea::Box(double latFactor, double lonFactor) const {
  double dLat = range * latFactor / kMilesPerDegree;
  double dLon = range * lonFactor / LonMilesPerDegree(centreLat);
  GeoBox b{centreLon - dLon, centreLat - dLat, centreLon + dLon, centreLat + dLat};
  b.west = std::max(b.west, -180.0);
  b.east = std::min(b.east, 180.0);
  b.south = std::max(b.south, -90.0);
  b.north = std::min(b.north, 90.0);
  return b;
}

MapArea AreaAround(const GeoBox& box, double marginMiles) {
  MapArea a;
  a.centreLat = (box.north + box.south) / 2;
  a.centreLon = (box.east + box.west) / 2;
  double halfLat = (box.north - box.south) / 2 * kMilesPerDegree;
  double halfLon = (box.east - box.west) / 2 * LonMilesPerDegree(a.centreLat);
  a.range = std::max(halfLat, halfLon) + std::max(marginMiles, 0.0);
  return a;
}

double RoundScaleDown(double v) {
  if (!(v > 0)) return 0;
  if (v >= 10) return std::floor(v);
  double step = std::pow(10.0, std::floor(std::log10(v)) - 1);
  return std::floor(v / step) * step;
}

MapGrid GridFor(const GeoBox& box, double maxUnits) {
  // The origin is written with at most 7 significant digits: keep it on an
  // eighth of a degree, which decimal text, floats and doubles all hold
  // exactly, so the file means the grid the points were computed on. It
  // lies at least a little west of the box, so no point gets X = 0.
  MapGrid g;
  g.originLat = std::ceil(box.north * 8) / 8;
  g.originLon = std::floor(box.west * 8) / 8;
  if (g.originLon >= box.west) g.originLon -= 0.125;
  double extent = std::max({box.east - g.originLon, g.originLat - box.south, 1e-6});
  g.ppd = RoundScaleDown(maxUnits / extent);
  if (g.ppd <= 0) g.ppd = 0.01;
  return g;
}

}  // namespace kv::mapbuild
