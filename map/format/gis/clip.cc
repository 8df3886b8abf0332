#include "map/format/gis/clip.h"

#include <algorithm>

namespace kv::gis {

namespace {

// The parameters t0 <= t1 of segment a-b inside the box; false when the
// segment misses it.
bool ClipSegment(const GeoPoint& a, const GeoPoint& b, const GeoBox& box, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = b.lon - a.lon, dy = b.lat - a.lat;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.lon - box.west, box.east - a.lon, a.lat - box.south, box.north - a.lat};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

GeoPoint Lerp(const GeoPoint& a, const GeoPoint& b, double t) {
  return {a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t};
}

bool Same(const GeoPoint& a, const GeoPoint& b) { return a.lon == b.lon && a.lat == b.lat; }

}  // namespace

std::vector<GeoLine> ClipToBox(const GeoLine& line, const GeoBox& box) {
  std::vector<GeoLine> out;
  if (line.size() == 1) {
    if (box.Contains(line[0])) out.push_back(line);
    return out;
  }
  GeoLine current;
  bool firstFromStart = false;  // the first part begins at the line's first point
  for (size_t i = 1; i < line.size(); ++i) {
    double t0, t1;
    if (!ClipSegment(line[i - 1], line[i], box, t0, t1)) {
      if (current.size() >= 2) out.push_back(std::move(current));
      current.clear();
      continue;
    }
    GeoPoint s = t0 > 0 ? Lerp(line[i - 1], line[i], t0) : line[i - 1];
    GeoPoint e = t1 < 1 ? Lerp(line[i - 1], line[i], t1) : line[i];
    if (current.empty()) {
      current.push_back(s);
      if (i == 1 && t0 == 0 && out.empty()) firstFromStart = true;
    }
    current.push_back(e);
    if (t1 < 1) {  // leaves the box here
      if (current.size() >= 2) out.push_back(std::move(current));
      current.clear();
    }
  }
  const bool closed = line.size() >= 3 && Same(line.front(), line.back());
  if (current.size() >= 2) {
    // A ring inside at its closing point: its last part runs on into the first.
    if (closed && firstFromStart && !out.empty()) {
      current.insert(current.end(), out.front().begin() + 1, out.front().end());
      out.front() = std::move(current);
    } else {
      out.push_back(std::move(current));
    }
  }
  return out;
}

}  // namespace kv::gis
