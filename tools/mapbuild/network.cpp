#include "tools/mapbuild/network.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace kv::mapbuild {

namespace {

struct EdgeKeyHash {
  size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
    return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};

std::pair<uint64_t, uint64_t> EdgeKey(const GridPoint& a, const GridPoint& b) {
  uint64_t ka = PointKey(a), kb = PointKey(b);
  return ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
}

// The edges of earlier layers in square cells, to find the ones near a point.
class SegmentIndex {
 public:
  explicit SegmentIndex(double near) : near_(near), cell_(std::max(2 * near, 1.0)) {}

  void Add(const GridPoint& a, const GridPoint& b, int layer) {
    int x0 = Cell(std::min(a.x, b.x) - near_), x1 = Cell(std::max(a.x, b.x) + near_);
    int y0 = Cell(std::min(a.y, b.y) - near_), y1 = Cell(std::max(a.y, b.y) + near_);
    if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > 4096) return;  // a very long edge: not worth it
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) cells_[PointKey({x, y})].push_back({a, b, layer});
  }

  // True when a point lies within near of an edge of a layer before this one.
  bool Near(double px, double py, int layer) const {
    auto it = cells_.find(PointKey({Cell(px), Cell(py)}));
    if (it == cells_.end()) return false;
    for (const Segment& s : it->second) {
      if (s.layer >= layer) continue;
      double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? std::clamp(((px - s.a.x) * dx + (py - s.a.y) * dy) / len2, 0.0, 1.0) : 0.0;
      double ex = px - s.a.x - t * dx, ey = py - s.a.y - t * dy;
      if (ex * ex + ey * ey <= near_ * near_) return true;
    }
    return false;
  }

 private:
  struct Segment {
    GridPoint a, b;
    int layer;
  };
  int Cell(double v) const { return static_cast<int>(std::floor(v / cell_)); }
  double near_, cell_;
  std::unordered_map<uint64_t, std::vector<Segment>> cells_;
};

}  // namespace

std::vector<Arc> BuildArcs(const std::vector<GridLine>& lines, double near) {
  // 1. Runs of edges not drawn before.
  std::unordered_set<std::pair<uint64_t, uint64_t>, EdgeKeyHash> seen;
  std::vector<Arc> runs;
  SegmentIndex index(near);
  auto nearEarlier = [&](const GridPoint& a, const GridPoint& b, int layer) {
    return near > 0 && index.Near(a.x, a.y, layer) && index.Near(b.x, b.y, layer) &&
           index.Near((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, layer);
  };
  for (const GridLine& line : lines) {
    Arc run{line.colour, line.name, {}, line.background};
    auto flush = [&] {
      if (run.points.size() >= 2) runs.push_back(run);
      run.points.clear();
    };
    for (size_t i = 1; i < line.points.size(); ++i) {
      const GridPoint& a = line.points[i - 1];
      const GridPoint& b = line.points[i];
      if (a == b) continue;
      if (!seen.insert(EdgeKey(a, b)).second || nearEarlier(a, b, line.layer)) {
        flush();
        continue;
      }
      if (near > 0) index.Add(a, b, line.layer);
      if (run.points.empty()) run.points.push_back(a);
      run.points.push_back(b);
    }
    flush();
  }

  // 2. Degree of every point over the whole network; a run's own end points
  // are junctions too (a change of colour or a removed shared edge).
  std::unordered_map<uint64_t, int> degree;
  for (const Arc& r : runs)
    for (size_t i = 0; i < r.points.size(); ++i) degree[PointKey(r.points[i])] += (i == 0 || i + 1 == r.points.size()) ? 1 : 2;

  // 3. Cut each run at interior junctions.
  std::vector<Arc> arcs;
  for (const Arc& r : runs) {
    Arc arc{r.colour, r.name, {r.points.front()}, r.background};
    for (size_t i = 1; i < r.points.size(); ++i) {
      arc.points.push_back(r.points[i]);
      bool last = i + 1 == r.points.size();
      if (!last && degree[PointKey(r.points[i])] != 2) {
        arcs.push_back(arc);
        arc.points = {r.points[i]};
      }
    }
    if (arc.points.size() >= 2) arcs.push_back(std::move(arc));
  }
  return arcs;
}

}  // namespace kv::mapbuild
