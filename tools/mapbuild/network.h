// The line network of one map: every input line on the map's integer grid,
// each edge kept once (the first layer that draws it wins), cut into arcs
// at the points where lines meet. Simplifying arcs rather than the input
// lines keeps shared borders identical and junctions in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::mapbuild {

struct GridPoint {
  int x = 0;
  int y = 0;
  bool operator==(const GridPoint&) const = default;
};

// A line of one feature colour, already on the grid. Lines are given in
// priority order: an edge already drawn by an earlier line is left out of
// later ones.
struct GridLine {
  int colour = 0;
  std::string name;
  std::vector<GridPoint> points;
  int layer = 0;  // lines of one source layer share a number
  bool background = false;  // fitted after the other lines, into what they leave
};

// A piece of line between two junctions (or a closed ring without any).
// Its end points are fixed; simplification may drop only interior points.
struct Arc {
  int colour = 0;
  std::string name;
  std::vector<GridPoint> points;  // a closed arc repeats its first point last
  bool background = false;
  bool Closed() const { return points.size() > 2 && points.front() == points.back(); }
};

// near > 0 also leaves out an edge of a later layer that runs within near
// grid units of an earlier layer's lines all along (its ends and middle):
// the same coast or border from another source, drawn once.
std::vector<Arc> BuildArcs(const std::vector<GridLine>& lines, double near = 0);

// A key for a grid point, for hashing.
inline uint64_t PointKey(const GridPoint& p) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

}  // namespace kv::mapbuild
