#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/mapbuild/network.h"
#include "tools/mapbuild/simplify.h"

namespace kv::mapbuild {
namespace {

// A wiggly line of n points from (1, 1000) eastwards.
std::vector<GridPoint> Wiggle(int n, int amplitude) {
  std::vector<GridPoint> pts;
  for (int i = 0; i < n; ++i)
    pts.push_back({1 + i * 3, 1000 + static_cast<int>(amplitude * std::sin(i * 0.7) + (i % 5) * 2)});
  return pts;
}

TEST(MapbuildSimplify, KeepsEndPointsAtAnyTolerance) {
  auto pts = Wiggle(200, 40);
  auto sig = Significance(pts);
  for (double t : {0.0, 1.0, 10.0, 1e9}) {
    auto kept = SimplifyArc(pts, sig, t);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), pts.front()) << t;
    EXPECT_EQ(kept.back(), pts.back()) << t;
  }
  EXPECT_EQ(SimplifyArc(pts, sig, 1e9).size(), 2u);
  EXPECT_EQ(SimplifyArc(pts, sig, -1).size(), pts.size());
}

TEST(MapbuildSimplify, KeptPointsStayWithinTheTolerance) {
  auto pts = Wiggle(300, 25);
  auto sig = Significance(pts);
  const double t = 6;
  auto kept = SimplifyArc(pts, sig, t);
  ASSERT_LT(kept.size(), pts.size());
  // Every dropped point lies within t of the simplified line between its kept neighbours.
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (k + 1 < kept.size() && pts[i] == kept[k + 1]) {
      ++k;
      continue;
    }
    const GridPoint &a = kept[k], &b = kept[k + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double u = std::clamp(((pts[i].x - a.x) * dx + (pts[i].y - a.y) * dy) / len2, 0.0, 1.0);
    double d = std::hypot(pts[i].x - a.x - u * dx, pts[i].y - a.y - u * dy);
    EXPECT_LE(d, t + 1e-9) << i;
  }
}

TEST(MapbuildSimplify, ClosedRingKeepsItsShape) {
  std::vector<GridPoint> ring;
  for (int i = 0; i <= 100; ++i)
    ring.push_back({1000 + static_cast<int>(std::lround(300 * std::cos(i * 2 * M_PI / 100))),
                    1000 + static_cast<int>(std::lround(300 * std::sin(i * 2 * M_PI / 100)))});
  ring.back() = ring.front();
  auto kept = SimplifyArc(ring, Significance(ring), 20);
  EXPECT_GE(kept.size(), 5u);
  EXPECT_EQ(kept.front(), kept.back());
}

TEST(MapbuildNetwork, SharedEdgesAreDrawnOnceAndJunctionsStay) {
  // Two squares sharing the edge (10,1)-(10,10), and a third layer line
  // retracing it: the shared edge must come out once, in the first colour.
  std::vector<GridLine> lines = {
      {6, "a", {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1}}},
      {6, "b", {{10, 1}, {20, 1}, {20, 10}, {10, 10}, {10, 1}}},
      {8, "c", {{10, 1}, {10, 10}}},
  };
  auto arcs = BuildArcs(lines);
  std::multiset<std::pair<uint64_t, uint64_t>> edges;
  for (const Arc& a : arcs) {
    EXPECT_EQ(a.colour, 6);
    for (size_t i = 1; i < a.points.size(); ++i) {
      auto k1 = PointKey(a.points[i - 1]), k2 = PointKey(a.points[i]);
      edges.insert({std::min(k1, k2), std::max(k1, k2)});
    }
  }
  EXPECT_EQ(edges.size(), 7u);  // 4 + 4 - 1 shared
  for (const auto& e : edges) EXPECT_EQ(edges.count(e), 1u);
  // The junctions (10,1) and (10,10) are arc ends, so simplification keeps them.
  std::set<uint64_t> ends;
  for (const Arc& a : arcs) ends.insert(PointKey(a.points.front())), ends.insert(PointKey(a.points.back()));
  EXPECT_TRUE(ends.count(PointKey({10, 1})));
  EXPECT_TRUE(ends.count(PointKey({10, 10})));
}

TEST(MapbuildNetwork, NearCopiesFromAnotherLayerAreLeftOut) {
  // The same coast from two sources, 2 units apart, and a line of the
  // second source that leaves it: only the part that leaves is kept.
  std::vector<GridLine> lines = {
      {11, "coast", {{1, 100}, {50, 100}, {100, 100}}, 1},
      {11, "census", {{1, 102}, {50, 102}, {100, 102}, {100, 150}}, 2},
  };
  auto edges = [](const std::vector<Arc>& arcs) {
    size_t n = 0;
    for (const Arc& a : arcs) n += a.points.size() - 1;
    return n;
  };
  EXPECT_EQ(edges(BuildArcs(lines)), 5u);      // exact sharing only: both copies
  EXPECT_EQ(edges(BuildArcs(lines, 3)), 3u);   // the copy goes, the branch stays
  EXPECT_EQ(edges(BuildArcs(lines, 1)), 5u);   // farther apart than near
  // Within one layer nothing is near-matched: parallel lines of one source stay.
  lines[1].layer = 1;
  EXPECT_EQ(edges(BuildArcs(lines, 3)), 5u);
}

TEST(MapbuildJoin, ChainsArcsIntoFewFeatures) {
  // A path cut into five arcs joins back into one feature.
  std::vector<Arc> arcs;
  for (int i = 0; i < 5; ++i) arcs.push_back({3, "s", {{1 + i * 10, 5}, {1 + (i + 1) * 10, 5}}});
  std::swap(arcs[1], arcs[3]);
  std::reverse(arcs[2].points.begin(), arcs[2].points.end());
  auto features = JoinArcs(arcs);
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].points.size(), 6u);
  EXPECT_EQ(RecordCount(features), 8u);  // 6 points, a start and the end record
  // Colours never mix.
  arcs.push_back({11, "w", {{51, 5}, {61, 5}}});
  EXPECT_EQ(JoinArcs(arcs).size(), 2u);
}

TEST(MapbuildFit, MeetsTheBudgetAndKeepsArcEnds) {
  std::vector<Arc> arcs;
  for (int k = 0; k < 20; ++k) {
    auto pts = Wiggle(600, 30 + k);
    for (auto& p : pts) p.y += k * 200;
    arcs.push_back({6, "line", pts});
  }
  for (size_t budget : {3000u, 500u, 100u}) {
    FitResult r = FitToBudget(arcs, budget, 0);
    EXPECT_LE(r.records, budget);
    EXPECT_EQ(r.records, RecordCount(r.features));
    EXPECT_GT(r.records, budget / 2) << "should use the budget, not waste it";
    std::set<uint64_t> points;
    for (const Feature& f : r.features)
      for (const GridPoint& p : f.points) points.insert(PointKey(p));
    if (r.droppedArcs == 0)
      for (const Arc& a : arcs) {
        EXPECT_TRUE(points.count(PointKey(a.points.front())));
        EXPECT_TRUE(points.count(PointKey(a.points.back())));
      }
  }
  // A budget too small for even one line leaves only the end record.
  EXPECT_EQ(FitToBudget(arcs, 2, 0).records, 1u);
  // Within the budget nothing is simplified.
  FitResult whole = FitToBudget({arcs[0]}, 3000, 0);
  EXPECT_EQ(whole.tolerance, 0);
  size_t needed = 0;  // points off the straight line between their neighbours
  for (double s : Significance(arcs[0].points)) needed += s > 0;
  EXPECT_EQ(whole.records, needed + 2);
  EXPECT_GT(needed, 500u);
}

TEST(MapbuildFit, BackgroundKeepsTheLinesNearestTheCentre) {
  // Ten short lines at growing distances from (0, 0); room for four.
  std::vector<Arc> arcs;
  for (int k = 10; k >= 1; --k) arcs.push_back({1, "ring", {{k * 100, 0}, {k * 100, 50}, {k * 100 + 10, 80}}, true});
  FitResult r = FitAround(arcs, 4 * 4 + 1, 0, 0, {0, 0}, 1);
  EXPECT_LE(r.records, 17u);
  ASSERT_EQ(r.features.size(), 4u);
  for (const Feature& f : r.features) EXPECT_LE(f.points.front().x, 410) << "a far line was kept";
  EXPECT_EQ(FitAround(arcs, 1, 0, 0, {0, 0}, 1).records, 1u);
}

TEST(MapbuildFit, DropsRingsTooSmallToSee) {
  std::vector<Arc> arcs = {{11, "islet", {{10, 10}, {12, 10}, {12, 12}, {10, 12}, {10, 10}}},
                           {11, "island", {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}}}};
  FitResult r = FitToBudget(arcs, 3000, 5);
  ASSERT_EQ(r.features.size(), 1u);
  EXPECT_EQ(r.features[0].points.front(), (GridPoint{100, 100}));
  EXPECT_EQ(r.droppedArcs, 1u);
}

}  // namespace
}  // namespace kv::mapbuild
