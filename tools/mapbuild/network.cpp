#include "tools/mapbuild/network.h"

#include <algorithm>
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

}  // namespace

std::vector<Arc> BuildArcs(const std::vector<GridLine>& lines) {
  // 1. Runs of edges not drawn before.
  std::unordered_set<std::pair<uint64_t, uint64_t>, EdgeKeyHash> seen;
  std::vector<Arc> runs;
  for (const GridLine& line : lines) {
    Arc run{line.colour, line.name, {}};
    auto flush = [&] {
      if (run.points.size() >= 2) runs.push_back(run);
      run.points.clear();
    };
    for (size_t i = 1; i < line.points.size(); ++i) {
      const GridPoint& a = line.points[i - 1];
      const GridPoint& b = line.points[i];
      if (a == b) continue;
      if (!seen.insert(EdgeKey(a, b)).second) {
        flush();
        continue;
      }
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
    Arc arc{r.colour, r.name, {r.points.front()}};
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
