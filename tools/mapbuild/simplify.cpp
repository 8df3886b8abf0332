/*
 * Reduces the lines of a map to a set of features that fits a limited number of point records.
 * Significance gives every point the tolerance at which it disappears, so SimplifyArc can produce
 * any level of detail by a plain filter, and JoinArcs chains what is left so that fewer start
 * records are needed. FitToBudget bisects on the tolerance through these steps, while FitAround
 * holds the tolerance and bisects on how many of the nearest arcs to keep. Both measure a trial by
 * RecordCount after joining, because joining changes the cost.
 */
#include "tools/mapbuild/simplify.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace kv::mapbuild {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Distance from p to the segment a-b.
double SegmentDistance(const GridPoint& p, const GridPoint& a, const GridPoint& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double px = p.x - a.x, py = p.y - a.y;
  double len2 = dx * dx + dy * dy;
  // Clamping t keeps the nearest point on the segment, so a point beyond an end is measured to
  // that end. When a and b coincide t is 0 and the result is the distance to a, which also avoids
  // a division by zero.
  double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  double ex = px - t * dx, ey = py - t * dy;
  return std::sqrt(ex * ex + ey * ey);
}

// Douglas-Peucker over [first, last], each point's significance capped by
// the significance of the split that contains it, so the kept sets nest.
void Split(const std::vector<GridPoint>& pts, size_t first, size_t last, double cap,
           std::vector<double>& sig) {
  // An explicit stack takes the place of recursion, so a long arc that splits unevenly cannot
  // exhaust the call stack.
  std::vector<std::pair<std::pair<size_t, size_t>, double>> stack{{{first, last}, cap}};
  while (!stack.empty()) {
    auto [range, limit] = stack.back();
    stack.pop_back();
    auto [a, b] = range;
    if (b <= a + 1) continue;
    size_t best = a + 1;
    // Starting below zero makes the first interior point win even when all distances are 0, so
    // every interior point ends up with a significance of its own.
    double bestDist = -1;
    for (size_t i = a + 1; i < b; ++i) {
      double d = SegmentDistance(pts[i], pts[a], pts[b]);
      if (d > bestDist) {
        bestDist = d;
        best = i;
      }
    }
    // Without the cap a point could outlive the split it depends on. If a split at distance 5 has
    // a point at distance 7 inside it, that point gets 5 as well, and both go together at
    // tolerance 5.
    double s = std::min(bestDist, limit);
    sig[best] = s;
    stack.push_back({{a, best}, s});
    stack.push_back({{best, b}, s});
  }
}

// The diagonal of the bounding box, not the length along the line: a winding line in a 3 by 4 box
// has extent 5.
double Extent(const std::vector<GridPoint>& pts) {
  if (pts.empty()) return 0;
  int minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const GridPoint& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return std::hypot(maxX - minX, maxY - minY);
}

}  // namespace

std::vector<double> Significance(const std::vector<GridPoint>& pts) {
  // End points keep this infinite value, and so does everything in an arc of fewer than three
  // points, which has nothing to simplify.
  std::vector<double> sig(pts.size(), kInf);
  if (pts.size() < 3) return sig;
  size_t last = pts.size() - 1;
  // The two ends of a ring are one point and give no base line to measure from. The farthest point
  // divides it into two open halves, and its distance caps both, so no point of a half outlasts
  // it.
  if (pts.front() == pts.back()) {
    size_t far = 1;
    double farDist = -1;
    for (size_t i = 1; i < last; ++i) {
      double d = std::hypot(pts[i].x - pts[0].x, pts[i].y - pts[0].y);
      if (d > farDist) {
        farDist = d;
        far = i;
      }
    }
    sig[far] = farDist;
    Split(pts, 0, far, farDist, sig);
    Split(pts, far, last, farDist, sig);
  } else {
    Split(pts, 0, last, kInf, sig);
  }
  return sig;
}

std::vector<GridPoint> SimplifyArc(const std::vector<GridPoint>& pts, const std::vector<double>& sig,
                                   double t) {
  std::vector<GridPoint> out;
  // The comparison is strict, so points exactly on a straight line, with significance 0, go even
  // at tolerance 0. The ends are tested by index and stay whatever sig holds, which keeps
  // junctions in place for JoinArcs.
  for (size_t i = 0; i < pts.size() && i < sig.size(); ++i)
    if (sig[i] > t || i == 0 || i + 1 == pts.size()) out.push_back(pts[i]);
  return out;
}

std::vector<Feature> JoinArcs(const std::vector<Arc>& arcs) {
  std::vector<Feature> out;
  // Colours in the order they first appear, so the drawing order follows the layers.
  std::vector<int> colours;
  for (const Arc& a : arcs)
    if (std::find(colours.begin(), colours.end(), a.colour) == colours.end()) colours.push_back(a.colour);

  for (int colour : colours) {
    std::vector<size_t> members;
    for (size_t i = 0; i < arcs.size(); ++i)
      if (arcs[i].colour == colour && arcs[i].points.size() >= 2) members.push_back(i);
    std::unordered_map<uint64_t, std::vector<size_t>> at;  // end point -> arcs
    for (size_t m : members) {
      // Each arc is listed at both ends, and a ring twice under the same key. The length of a list
      // is therefore the number of line ends meeting there.
      at[PointKey(arcs[m].points.front())].push_back(m);
      at[PointKey(arcs[m].points.back())].push_back(m);
    }
    std::vector<bool> used(arcs.size(), false);
    // Takes an unused arc touching p, or -1 when none is left. Entries are removed as they are
    // looked at, including those of arcs already walked from their other end, so the total
    // searching stays proportional to the number of arcs.
    auto nextAt = [&](const GridPoint& p) -> long {
      auto it = at.find(PointKey(p));
      if (it == at.end()) return -1;
      auto& list = it->second;
      while (!list.empty()) {
        size_t m = list.back();
        list.pop_back();
        if (!used[m]) return static_cast<long>(m);
      }
      return -1;
    };
    auto walkFrom = [&](GridPoint start) {
      // Each round makes one feature, following unused arcs until a point has none left, and then
      // tries the same start again. Arcs A-B and B-C walked from A become the single feature A, B,
      // C, with one start record instead of two.
      for (long m; (m = nextAt(start)) >= 0;) {
        Feature f{colour, arcs[m].name, {start}};
        GridPoint cur = start;
        while (m >= 0) {
          used[m] = true;
          const auto& pts = arcs[m].points;
          if (pts.front() == cur) {
            // The first point is skipped because cur, the shared junction, is already the last
            // point of the feature. An arc met at its far end is added backwards below with the
            // same skip.
            f.points.insert(f.points.end(), pts.begin() + 1, pts.end());
          } else {
            f.points.insert(f.points.end(), pts.rbegin() + 1, pts.rend());
          }
          cur = f.points.back();
          m = nextAt(cur);
        }
        out.push_back(std::move(f));
      }
    };
    // Odd-degree points first: a network has a drawing with one feature per
    // pair of them, and starting there finds close to it.
    for (size_t m : members)
      for (const GridPoint& p : {arcs[m].points.front(), arcs[m].points.back()}) {
        // Ends of arcs already walked may still be in the count. Where only those are left, the
        // walk empties the list and adds no feature.
        auto it = at.find(PointKey(p));
        if (it != at.end() && it->second.size() % 2 == 1) walkFrom(p);
      }
    // What remains has an even number of ends at every point, such as a lone ring, so any of its
    // points will do as a start.
    for (size_t m : members)
      if (!used[m]) walkFrom(arcs[m].points.front());
  }
  return out;
}

size_t RecordCount(const std::vector<Feature>& features) {
  // Two features of 3 and 2 points take 1 + 4 + 3 = 8 records, and no features at all still take
  // 1.
  size_t n = 1;  // end record
  for (const Feature& f : features) n += f.points.size() + 1;
  return n;
}

namespace {

// An arc with the values that do not depend on the tolerance, worked out once so that each trial
// of the bisection only filters. arc points into the caller's vector, which must stay unchanged
// while this is in use.
struct Prepared {
  const Arc* arc;
  std::vector<double> sig;
  double extent;
  bool closed;
};

std::vector<Arc> ArcsAt(const std::vector<Prepared>& prepared, double t, double minRing, double cap,
                        size_t* dropped) {
  std::vector<Arc> kept;
  size_t drops = 0;
  for (const Prepared& p : prepared) {
    // A short piece between junctions is kept as a straight line rather
    // than leave a gap, unless it is far below the tolerance.
    const double ta = t;
    // At tolerance 8 with a minRing of 10, rings under 16 and open lines under 2 are left out.
    if (p.closed ? p.extent < std::max(minRing, 2 * ta) : p.extent < ta / 4) {
      ++drops;
      continue;
    }
    // The cap limits the simplifying but not the test above, so a rising t beyond it saves records
    // by dropping whole arcs.
    Arc a{p.arc->colour, p.arc->name, SimplifyArc(p.arc->points, p.sig, std::min(ta, cap)), p.arc->background};
    // A ring repeats its first point at the end, so a triangle is the smallest that encloses
    // anything and has 4 points.
    if (p.closed && a.points.size() < 4) {  // collapsed to a line
      ++drops;
      continue;
    }
    kept.push_back(std::move(a));
  }
  if (dropped) *dropped = drops;
  return kept;
}

}  // namespace

FitResult FitToBudget(const std::vector<Arc>& arcs, size_t budget, double minRing, double simplifyCap) {
  std::vector<Prepared> prepared;
  FitResult r;
  double maxExtent = 1;
  for (const Arc& a : arcs) {
    if (a.points.size() < 2) continue;
    prepared.push_back({&a, Significance(a.points), Extent(a.points), a.Closed()});
    maxExtent = std::max(maxExtent, prepared.back().extent);
    r.inputPoints += a.points.size();
  }
  auto evaluate = [&](double t, size_t* dropped) {
    std::vector<Feature> f = JoinArcs(ArcsAt(prepared, t, minRing, simplifyCap, dropped));
    return f;
  };
  // Full detail is tried first; if it fits, the search is skipped and the tolerance reported is 0.
  double lo = 0, hi = 0;
  std::vector<Feature> best = evaluate(0, &r.droppedArcs);
  if (RecordCount(best) > budget) {
    // Every arc is dropped at a tolerance of four times the largest arc
    // (lines go below a quarter of the tolerance), so hi always fits.
    hi = maxExtent * 4 + 4;
    best = evaluate(hi, &r.droppedArcs);
    // lo is a tolerance that was over budget and hi the one that produced best, so the two move
    // together. With a largest extent of 100 the search starts at hi = 404, and it stops once the
    // gap is 0.001 grid units or less.
    for (int i = 0; i < 48 && hi - lo > 1e-3; ++i) {
      double mid = (lo + hi) / 2;
      size_t drops = 0;
      std::vector<Feature> f = evaluate(mid, &drops);
      if (RecordCount(f) <= budget) {
        hi = mid;
        best = std::move(f);
        r.droppedArcs = drops;
      } else {
        lo = mid;
      }
    }
  }
  r.tolerance = hi;
  r.records = RecordCount(best);
  r.features = std::move(best);
  return r;
}

FitResult FitAround(const std::vector<Arc>& arcs, size_t budget, double minRing, double tolerance,
                    GridPoint centre, double xScale) {
  struct Near {
    Arc arc;
    double distance;
  };
  std::vector<Near> near;
  FitResult r;
  for (const Arc& a : arcs) {
    if (a.points.size() < 2) continue;
    r.inputPoints += a.points.size();
    bool closed = a.Closed();
    // Rings meet the same size test as in ArcsAt, but open lines are not dropped for being short,
    // since here distance decides what goes.
    if (closed && Extent(a.points) < std::max(minRing, 2 * tolerance)) continue;
    Arc s{a.colour, a.name, SimplifyArc(a.points, Significance(a.points), tolerance), a.background};
    if (closed && s.points.size() < 4) continue;
    double d = std::numeric_limits<double>::infinity();
    // The distance is to the nearest point kept after simplifying, not to the line between points.
    // With an xScale of 0.7, 10 units sideways count as 7.
    for (const GridPoint& p : s.points) d = std::min(d, std::hypot((p.x - centre.x) * xScale, p.y - centre.y));
    near.push_back({std::move(s), d});
  }
  std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
  // The number of nearest arcs that fits, by bisection (the count grows with it).
  auto featuresOf = [&](size_t n) {
    std::vector<Arc> kept;
    for (size_t i = 0; i < n; ++i) kept.push_back(near[i].arc);
    return JoinArcs(kept);
  };
  size_t lo = 0, hi = near.size();
  while (lo < hi) {
    // Rounding up makes lo = mid advance. With lo 3 and hi 4, rounding down would try 3 again
    // without end.
    size_t mid = (lo + hi + 1) / 2;
    if (RecordCount(featuresOf(mid)) <= budget) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  r.features = featuresOf(lo);
  r.records = RecordCount(r.features);
  r.tolerance = tolerance;
  // This counts every arc not in the result: those with too few points, small or collapsed rings,
  // and the ones too far out for the budget.
  r.droppedArcs = arcs.size() - lo;
  return r;
}

}  // namespace kv::mapbuild
