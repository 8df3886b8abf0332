// The whole-map operations on maps built in code: the point filter and its
// tolerance, trim, join, conversion and the selection for import.
#include "editor/bulk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace kv {
namespace {

using Points = std::vector<std::pair<int, int>>;
// Checks the whole-map operations directly, with no editor or files around them. MapOf turns short
// lists of features into an EditMap, an operation changes it, and PointsOf turns the records back
// into lists that can be compared. The tests share one header, so a single border box and scale
// explain the numbers in them. Besides the points, the tests check what has to stay in step with
// them: the names, the count of modifications and the counters each operation returns.
struct Feature {
  int colour;
  const char* name;
  Points points;
};

// The small map's header (origin 39.5 / 77.5, 900 PPD, centre 38.94444 /
// 76.66, range 33.33333): the border box is about 500 x 645 units around
// (756, 500).
EditMap MapOf(const std::vector<Feature>& features) {
  EditMap m;
  m.file = NewMapFile(39.5f, 77.5f, 900, 38.94444f, 76.66f, 33.33333f);
  // The records that NewMapFile made are removed, so the map holds just the features given and one
  // end record.
  m.file.points.clear();
  m.file.names.clear();
  for (const Feature& f : features) {
    // A start record has X 0 and the colour in Y. This is why a real point must not have X 0, and
    // why the conversions below move such a point to 1.
    m.file.points.push_back({0, static_cast<int16_t>(f.colour)});
    m.file.names.push_back(f.name);
    for (auto [x, y] : f.points) m.file.points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  // The end record also has a name, so names has one entry more than there are features.
  m.file.points.push_back({0, 0});
  m.file.names.push_back(kEndRecordName);
  // Comes last, when the records that the pointer refers to are in place.
  ResetPointer(m);
  return m;
}

// The points of each feature, in order.
std::vector<Points> PointsOf(const EditMap& m) {
  std::vector<Points> out;
  // Records count from 1, and stopping before Count() leaves out the end record, which would
  // otherwise show up as an empty feature.
  for (int i = 1; i < m.Count(); ++i) {
    if (m.IsStart(i)) {
      out.emplace_back();
      continue;
    }
    // Needs a start record before the first point, since out.back() on an empty list is undefined.
    out.back().push_back({m.Rec(i).x, m.Rec(i).y});
  }
  return out;
}

// One screen pixel per map unit, no horizontal factor: screen slopes are
// the slopes of the map units.
Scale UnitScale() {
  Scale s;
  s.k = 1;
  s.a = 1;
  s.u = 1;
  return s;
}

// The points of one feature before and after the filter; ratio is the R between whose 1/R and R
// two slopes count as the same.
struct FilterCase {
  const char* name;
  double ratio;
  Points in;
  Points out;
};

TEST(PointFilter, DropsPointsOnNearlyStraightLines) {
  // The slopes into and out of a point are compared. In the "exactly R" row the point (30, 32) has
  // slope 12/10 = 1.2 before it and 10/10 = 1 after it, a ratio of 1.2: it goes when R is 1.2 and
  // stays when R is 1.19. The point before the last stays in each row, even on a straight line,
  // which is why the first row keeps (30, 10).
  const FilterCase cases[] = {
      {"a straight run: its middle goes, the second point too when level", 1.2,
       {{10, 10}, {20, 10}, {30, 10}, {40, 10}},
       {{10, 10}, {30, 10}, {40, 10}}},
      {"a diagonal: the second point stays (its slope is judged against 0)", 1.2,
       {{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}},
       {{10, 10}, {20, 20}, {40, 40}, {50, 50}}},
      {"a right-angle corner stays", 1.2,
       {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {30, 30}, {30, 40}},
       {{10, 10}, {30, 10}, {30, 30}, {30, 40}}},
      {"never more than four dropped in a row", 1.2,
       {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}, {70, 10}, {80, 10}, {90, 10}, {100, 10}},
       {{10, 10}, {60, 10}, {90, 10}, {100, 10}}},
      {"a long segment is never judged straight", 1.2,
       {{10, 10}, {20, 10}, {30, 10}, {100, 10}, {110, 10}},
       {{10, 10}, {30, 10}, {100, 10}, {110, 10}}},
      {"a slope ratio of exactly R is straight enough", 1.2,
       {{10, 10}, {20, 20}, {30, 32}, {40, 42}, {50, 52}},
       {{10, 10}, {20, 20}, {40, 42}, {50, 52}}},
      {"just above R it is a bend", 1.19,
       {{10, 10}, {20, 20}, {30, 32}, {40, 42}, {50, 52}},
       {{10, 10}, {20, 20}, {30, 32}, {40, 42}, {50, 52}}},
      {"a slope ratio of exactly 1/R is straight enough", 1.2,
       {{10, 10}, {20, 20}, {30, 30}, {40, 42}, {50, 54}},
       {{10, 10}, {20, 20}, {40, 42}, {50, 54}}},
      {"a repeated point goes", 1.2,
       {{10, 10}, {20, 30}, {40, 60}, {40, 60}, {70, 70}},
       {{10, 10}, {20, 30}, {40, 60}, {70, 70}}},
      {"two points: nothing to judge", 1.2, {{10, 10}, {20, 10}}, {{10, 10}, {20, 10}}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second feature shows that the slope and the run of dropped points do not carry over from
    // the first, whatever that one ended with.
    EditMap m = MapOf({{10, "Road", c.in}, {3, "Stream", {{500, 500}, {510, 500}, {520, 500}, {530, 500}}}});
    const FilterResult r = FilterPoints(m, UnitScale(), c.ratio, true);
    const auto after = PointsOf(m);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], c.out);
    // The second feature is judged afresh: its level line loses its second point.
    EXPECT_EQ(after[1], (Points{{500, 500}, {520, 500}, {530, 500}}));
    // The 1 is the Stream's dropped point. In the row of ten level points, 10 - 4 + 1 = 7.
    EXPECT_EQ(r.dropped, static_cast<int>(c.in.size() - c.out.size()) + 1);
    EXPECT_EQ(m.mods, r.dropped);
    // Road, Stream and the end record: dropping points must not touch the names.
    EXPECT_EQ(m.file.names.size(), 3u);
  }
}

TEST(PointFilter, TestModeMarksButChangesNothing) {
  EditMap m = MapOf({{10, "Road", {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}}}});
  const std::vector<MapPoint> before = m.file.points;
  // The last argument, false, asks for the marks only. The points with X 20 and 30 are marked; 40
  // is the one before the last and stays.
  const FilterResult r = FilterPoints(m, UnitScale(), 1.2, false);
  EXPECT_EQ(r.dropped, 2);
  EXPECT_EQ(m.mods, 0);
  ASSERT_EQ(m.file.points.size(), before.size());
  int dropped = 0;
  for (const FilterSpot& s : r.spots) dropped += s.mark == FilterMark::Dropped;
  EXPECT_EQ(dropped, 2);
  // The counters: the start record and five points looked at; saved are
  // the start record, the first two points and the one before the last.
  EXPECT_EQ(r.points, 6);
  EXPECT_EQ(r.saved, 4);
}

TEST(PointFilter, ABadRatioIsTakenAsTheUsualOne) {
  // These points turn on the ratio 1.2 exactly, so a slightly smaller substitute for the bad ratio
  // would keep (30, 32) and show up as a difference.
  EditMap a = MapOf({{10, "Road", {{10, 10}, {20, 20}, {30, 32}, {40, 42}, {50, 52}}}});
  EditMap b = a;
  FilterPoints(a, UnitScale(), 1.2, true);
  // A comparison with NaN is false whichever way it is put, so the ratio has to be replaced before
  // slopes are judged by it.
  FilterPoints(b, UnitScale(), std::nan(""), true);
  EXPECT_EQ(PointsOf(a), PointsOf(b));
}

TEST(Trim, PointsOutsideTheBorderGoButNotAFeaturesFirst) {
  // Border box: x 756 +- 646, y 500 +- 500.
  EditMap m = MapOf({{10, "Across", {{2000, 500}, {700, 500}, {1500, 500}, {800, 400}, {3000, 3000}}},
                     {3, "Outside", {{2000, 2000}, {2100, 2000}}},
                     {4, "Inside", {{700, 700}, {710, 710}}},
                     {5, "Half out", {{700, 600}, {-100, 600}}}});
  const TrimResult r = TrimPoints(m, BorderOf(m.file, m.file.header[kCentreLat]));
  // Counts the points taken out for lying outside: 1500 and 3000 of "Across", 2100 of "Outside"
  // and -100 of "Half out". The last two features are then left with one point each and go
  // entirely, but those single points are not counted.
  EXPECT_EQ(r.points, 4);
  const auto after = PointsOf(m);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], (Points{{2000, 500}, {700, 500}, {800, 400}}));
  EXPECT_EQ(after[1], (Points{{700, 700}, {710, 710}}));
  // The names of the removed features go with them, or the later features would take the wrong
  // names.
  EXPECT_EQ(m.file.names, (std::vector<std::string>{"Across", "Inside", kEndRecordName}));
}

TEST(Trim, LabelsOutsideTheRangeGoAlsoTwoInARow) {
  EditMap m = MapOf({});
  // In degrees the box reaches from about 38.39 to 39.50 in latitude and from about 75.94 to 77.38
  // in longitude. NORTH and SOUTH stand next to each other, as do WEST and EAST, so a loop that
  // steps on after erasing a label would miss the second of each pair.
  m.file.labels = {{"IN", 38.9f, 76.7f, 64},   {"NORTH", 39.6f, 76.7f, 64}, {"SOUTH", 38.3f, 76.7f, 64},
                   {"IN2", 39.4f, 76.1f, 64},  {"WEST", 38.9f, 77.4f, 64},  {"EAST", 38.9f, 75.9f, 64}};
  EXPECT_EQ(TrimLabels(m, m.file.header[kCentreLat]), 4);
  ASSERT_EQ(m.file.labels.size(), 2u);
  EXPECT_EQ(m.file.labels[0].name, "IN");
  EXPECT_EQ(m.file.labels[1].name, "IN2");
}

TEST(Join, FeaturesWhoseEndsMeetExactly) {
  struct Case {
    const char* name;
    std::vector<Feature> in;
    std::vector<Points> out;
    std::vector<std::string> names;
  };
  // The shared point is kept once: (1, 1)-(5, 5) and (5, 5)-(9, 9) give three points, not four. In
  // the chain the feature made by the first join must be tried again, since its new end meets the
  // third.
  const Case cases[] = {
      {"meeting ends of one colour join, the second's name stays",
       {{10, "A", {{1, 1}, {5, 5}}}, {10, "B", {{5, 5}, {9, 9}}}},
       {{{1, 1}, {5, 5}, {9, 9}}},
       {"B"}},
      {"nearly meeting ends do not",
       {{10, "A", {{1, 1}, {5, 5}}}, {10, "B", {{5, 6}, {9, 9}}}},
       {{{1, 1}, {5, 5}}, {{5, 6}, {9, 9}}},
       {"A", "B"}},
      {"other colours never join",
       {{10, "A", {{1, 1}, {5, 5}}}, {12, "B", {{5, 5}, {9, 9}}}},
       {{{1, 1}, {5, 5}}, {{5, 5}, {9, 9}}},
       {"A", "B"}},
      {"a chain of three becomes one",
       {{7, "A", {{1, 1}, {2, 2}}}, {7, "B", {{2, 2}, {3, 3}}}, {7, "C", {{3, 3}, {4, 4}}}},
       {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
       {"C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMap m = MapOf(c.in);
    const int joins = JoinFeatures(m);
    // Each join removes one feature, so the chain of three counts 3 - 1 = 2, and the map's
    // modifications rise by the same number.
    EXPECT_EQ(joins, static_cast<int>(c.in.size() - c.out.size()));
    EXPECT_EQ(PointsOf(m), c.out);
    std::vector<std::string> names = c.names;
    names.push_back(kEndRecordName);
    EXPECT_EQ(m.file.names, names);
    EXPECT_EQ(m.mods, joins);
  }
}

TEST(Convert, TwiceTheScaleDoublesEveryPoint) {
  EditMap m = MapOf({{10, "A", {{100, 200}, {300, 400}}}});
  // With the origin unchanged only the scale acts: 100 x 1800 / 900 = 200.
  const ConvertResult r = ConvertMap(m.file, 1800, 39.5f, 77.5f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(PointsOf(m), (std::vector<Points>{{{200, 400}, {600, 800}}}));
  EXPECT_EQ(m.file.PixPerDeg(), 1800);
  EXPECT_EQ(m.Rec(1).y, 10);  // the start record keeps its colour
}

TEST(Convert, ThereAndBackWithinOneUnit) {
  EditMap m = MapOf({{10, "A", {{100, 200}, {333, 417}, {1511, 1023}, {7, 3}}}});
  const std::vector<Points> before = PointsOf(m);
  // One unit at 1237 is 900 / 1237, about 0.73, of an old unit, so settling on whole units there
  // and again on the way back may move a point slightly; the test allows 1.
  ASSERT_TRUE(ConvertMap(m.file, 1237, 39.71f, 77.9f).ok);
  ASSERT_TRUE(ConvertMap(m.file, 900, 39.5f, 77.5f).ok);
  const std::vector<Points> after = PointsOf(m);
  // An assertion, because the loop below indexes both lists by the first one's size.
  ASSERT_EQ(after[0].size(), before[0].size());
  for (size_t i = 0; i < before[0].size(); ++i) {
    EXPECT_LE(std::abs(after[0][i].first - before[0][i].first), 1) << i;
    EXPECT_LE(std::abs(after[0][i].second - before[0][i].second), 1) << i;
  }
}

TEST(Convert, AZeroXBecomesOneAndOffTheGridRefusesAll) {
  EditMap m = MapOf({{10, "A", {{90, 200}, {300, 400}}}});
  // One tenth of a degree (90 units) west of the origin moves X 90 to 0.
  ConvertResult r = ConvertMap(m.file, 900, 39.5f, 77.4f);
  ASSERT_TRUE(r.ok);
  // The list holds the Y of each point whose X was moved from 0 to 1, here the point at Y 200.
  EXPECT_EQ(r.zeroXs, std::vector<int>{200});
  EXPECT_EQ(PointsOf(m)[0][0], (std::pair<int, int>{1, 200}));
  const MapFile before = m.file;
  // A thousand times the scale: the points, now (1, 200) and (210, 400), would get Y values of
  // 200000 and 400000, far above what 16 bits hold.
  r = ConvertMap(m.file, 900000, 39.5f, 77.4f);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.offGrid, 2);
  EXPECT_EQ(m.file.PixPerDeg(), before.PixPerDeg());
  // The refused conversion leaves the result of the one before it: 300 - 90 = 210, with Y
  // unchanged.
  EXPECT_EQ(PointsOf(m)[0][1], (std::pair<int, int>{210, 400}));
}

TEST(Import, SameOriginAndScaleCopiesFeaturesInsideTheBorder) {
  EditMap into = MapOf({{4, "Mine", {{700, 500}, {710, 510}}}});
  // MapOf gives both maps the same header, so the points are copied as they stand and only the
  // border decides.
  const EditMap other = MapOf({{10, "Road", {{700, 400}, {800, 450}, {900, 500}}},
                               {3, "Stream", {{600, 600}, {620, 620}}},
                               {10, "Far road", {{5000, 5000}, {5100, 5000}}},
                               {10, "Leaving", {{700, 700}, {800, 800}, {3000, 800}, {900, 900}}}});
  const BorderBox box = BorderOf(into.file, into.file.header[kCentreLat]);
  // Colour 0 selects features of every colour; the calls further down pass one colour. Outside
  // counts features, not points: "Leaving" loses only its point at X 3000 and is still imported.
  ForeignSelection s = SelectForeign(other.file, 0, into.file, box);
  EXPECT_EQ(s.outside, 1);
  std::vector<ForeignFeature> f = ImportableFeatures(s);
  ASSERT_EQ(f.size(), 3u);  // "Far road" ended outside with two points
  ASSERT_EQ(AppendFeatures(into, f), EditResult::Done);
  EXPECT_EQ(PointsOf(into), (std::vector<Points>{{{700, 500}, {710, 510}},
                                                 {{700, 400}, {800, 450}, {900, 500}},
                                                 {{600, 600}, {620, 620}},
                                                 {{700, 700}, {800, 800}, {900, 900}}}));
  EXPECT_EQ(into.file.names,
            (std::vector<std::string>{"Mine", "Road", "Stream", "Leaving", kEndRecordName}));
  // One colour only.
  s = SelectForeign(other.file, 3, into.file, box);
  f = ImportableFeatures(s);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].name, "Stream");
  // A colour the other map does not have gives an empty list, not an error.
  EXPECT_TRUE(ImportableFeatures(SelectForeign(other.file, 9, into.file, box)).empty());
}

TEST(Import, AnotherOriginAndScaleIsConverted) {
  EditMap into = MapOf({});
  // Half the scale, origin a tenth of a degree north and east: a point
  // there at (X2, Y2) is here at ((X2 - 450 x -0.1) x 2, (Y2 - 450 x 0.1) x 2).
  EditMap other = MapOf({{10, "Road", {{300, 300}, {310, 300}}}, {11, "Zero", {{-45, 300}, {300, 310}}}});
  // The header is changed after the map is built, so the points written above are already in this
  // map's own units.
  other.file.header[kOriginLat] = 39.6f;
  other.file.header[kOriginLon] = 77.4f;
  other.file.header[kPixPerDeg] = 450;
  const ForeignSelection s = SelectForeign(other.file, 0, into.file, BorderOf(into.file, 38.94444));
  ASSERT_EQ(s.features.size(), 2u);
  // (300 + 45) x 2 = 690 and (300 - 45) x 2 = 510.
  EXPECT_EQ(s.features[0].points[0].x, 690);
  EXPECT_EQ(s.features[0].points[0].y, 510);
  EXPECT_EQ(s.features[0].points[1].x, 710);
  // (-45 + 45) x 2 = 0, which would read as a start record, so it becomes 1. That is left of the
  // box, which begins near 110, yet the point stays as the feature's first; zeroXs records its
  // converted Y.
  EXPECT_EQ(s.features[1].points[0].x, 1);
  EXPECT_EQ(s.zeroXs, std::vector<int>{510});
}

TEST(Import, AnImportBeyondTheLimitsAddsNothing) {
  EditMap into = MapOf({{4, "Mine", {{700, 500}, {710, 510}}}});
  // As many features as the limit on names, added to a map that already has one, must go over it.
  std::vector<ForeignFeature> many(kMaxEditNames, ForeignFeature{10, "x", {{1, 1}, {2, 2}}, false});
  const std::vector<MapPoint> before = into.file.points;
  EXPECT_EQ(AppendFeatures(into, many), EditResult::NamesFull);
  // The limit has to be checked before anything is written, so a refused import leaves no part of
  // itself in the map.
  EXPECT_EQ(into.file.points.size(), before.size());
  EXPECT_EQ(into.mods, 0);
}

}  // namespace
}  // namespace kv
