// The map model: the pointer, the limits, find, and the shape every edit keeps.
#include "editor/edit_map.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Features of the given point counts, each point (10 * feature, i).
EditMap MapOf(std::vector<int> featurePoints) {
  EditMap m;
  m.file = NewMapFile(39.5f, 77.5f, 900, 39, 77, 32);
  m.file.points.clear();
  m.file.names.clear();
  int f = 0;
  for (int n : featurePoints) {
    ++f;
    m.file.points.push_back({0, static_cast<int16_t>(f)});
    m.file.names.push_back("F" + std::to_string(f));
    for (int i = 1; i <= n; ++i) m.file.points.push_back({static_cast<int16_t>(10 * f), static_cast<int16_t>(i)});
  }
  m.file.points.push_back({0, 0});
  m.file.names.push_back(kEndRecordName);
  ResetPointer(m);
  return m;
}

// One name per start record and the end record last: what the writer and
// the reader need.
void ExpectWellFormed(const EditMap& m) {
  ASSERT_GE(m.Count(), 1);
  EXPECT_EQ(m.Rec(m.Count()).x, 0);
  EXPECT_EQ(m.Rec(m.Count()).y, 0);
  size_t starts = 0;
  for (const MapPoint& p : m.file.points) starts += p.x == 0;
  EXPECT_EQ(m.file.names.size(), starts);
  EXPECT_EQ(m.file.names.back(), kEndRecordName);
  if (m.HasPoints()) {
    EXPECT_GE(m.pointer, 2);
    EXPECT_LE(m.pointer, m.Count() - 1);
    EXPECT_FALSE(m.IsStart(m.pointer));
  }
}

TEST(EditMapPointer, StepsPassStartRecordsAndHoldAtTheEnds) {
  EditMap m = MapOf({2, 2});  // records: S 2 3 S 5 6 E
  struct Step {
    int step;
    int pointer;
    bool inside;
  };
  const Step steps[] = {{+1, 3, true}, {+1, 5, true},  {+1, 6, true},  {+1, 6, false},
                        {-1, 5, true}, {-1, 3, true},  {-1, 2, true},  {-1, 2, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(StepPointer(m, s.step), s.inside) << s.pointer;
    EXPECT_EQ(m.pointer, s.pointer);
  }
  EXPECT_EQ(m.Feature(), 1);
  m.pointer = 6;
  EXPECT_EQ(m.Feature(), 2);
}

TEST(EditMapPointer, NextAndPreviousFeature) {
  EditMap m = MapOf({2, 3, 2});  // S 2 3 S 5 6 7 S 9 10 E
  EXPECT_TRUE(NextFeature(m));
  EXPECT_EQ(m.pointer, 5);
  EXPECT_TRUE(NextFeature(m));
  EXPECT_EQ(m.pointer, 9);
  EXPECT_FALSE(NextFeature(m));  // the last feature: its last point
  EXPECT_EQ(m.pointer, 10);
  EXPECT_TRUE(PreviousFeature(m));
  EXPECT_EQ(m.pointer, 7);
  EXPECT_TRUE(PreviousFeature(m));
  EXPECT_EQ(m.pointer, 3);
  EXPECT_FALSE(PreviousFeature(m));  // within the first three records
  EXPECT_EQ(m.pointer, 3);
}

TEST(EditMapEdits, DeleteKeepsTwoPointsAFeature) {
  EditMap m = MapOf({3, 2, 1});
  m.pointer = 6;  // the second feature's first point
  bool removed = false;
  ASSERT_EQ(DeletePoint(m, &removed), EditResult::Done);
  EXPECT_TRUE(removed);
  EXPECT_EQ(m.mods, 3);
  EXPECT_EQ(m.file.names, (std::vector<std::string>{"F1", "F3", kEndRecordName}));
  EXPECT_EQ(m.pointer, 4);  // the previous feature's last point
  ExpectWellFormed(m);
  m.pointer = 2;
  ASSERT_EQ(DeletePoint(m, &removed), EditResult::Done);
  EXPECT_FALSE(removed);
  ExpectWellFormed(m);
}

TEST(EditMapEdits, EveryEditKeepsTheMapWellFormed) {
  // Edits in a fixed mixed order on maps of awkward shapes: no point, an
  // empty feature, single points, the last feature.
  const std::vector<std::vector<int>> shapes = {{}, {0}, {1}, {2}, {1, 0, 3}, {4, 1, 2}};
  for (const auto& shape : shapes) {
    EditMap m = MapOf(shape);
    ExpectWellFormed(m);
    for (int round = 0; round < 6; ++round) {
      AddPoint(m, 100 + round, 5);
      ExpectWellFormed(m);
      StepPointer(m, -1);
      DeletePoint(m);
      ExpectWellFormed(m);
      if (round % 2) KillFeature(m);
      ExpectWellFormed(m);
      NewFeature(m, "N", 5, 7, 7);
      ExpectWellFormed(m);
      ClearSinglePoints(m);
      ExpectWellFormed(m);
      MovePoint(m, 9, 9);
      NextFeature(m);
      PreviousFeature(m);
      ExpectWellFormed(m);
    }
  }
}

TEST(EditMapEdits, ClearSinglePointsRemovesEmptyAndOnePointFeatures) {
  EditMap m = MapOf({2, 0, 1, 3, 1});
  m.Rec(1).y = 0;  // a colourless start record becomes colour 15
  const int changes = ClearSinglePoints(m);
  EXPECT_EQ(changes, 1 + 2 + 2 + 1);
  EXPECT_EQ(m.file.names, (std::vector<std::string>{"F1", "F4", kEndRecordName}));
  EXPECT_EQ(m.Rec(1).y, 15);
  EXPECT_EQ(m.Count(), 1 + 2 + 1 + 3 + 1);
  ExpectWellFormed(m);
}

TEST(EditMapEdits, RefusedPoints) {
  EditMap m = MapOf({2});
  struct Case {
    long x, y;
    EditResult result;
  };
  const Case cases[] = {{0, 5, EditResult::XIsZero},      {32768, 5, EditResult::OffTheGrid},
                        {5, -32769, EditResult::OffTheGrid}, {-32768, 32767, EditResult::Done}};
  for (const Case& c : cases) {
    const int before = m.Count();
    EXPECT_EQ(AddPoint(m, c.x, c.y), c.result) << c.x << "," << c.y;
    EXPECT_EQ(m.Count(), before + (c.result == EditResult::Done));
    EXPECT_EQ(NewFeature(m, "x", 3, c.x, c.y), c.result);
  }
  EXPECT_EQ(NewFeature(m, "x", 0, 5, 5), EditResult::BadColour);
  EXPECT_EQ(NewFeature(m, "x", 16, 5, 5), EditResult::BadColour);
  EXPECT_EQ(ChangeColour(m, 16), EditResult::BadColour);
  EditMap empty = MapOf({});
  EXPECT_EQ(AddPoint(empty, 5, 5), EditResult::NoPoint);
  EXPECT_EQ(DeletePoint(empty), EditResult::NoPoint);
  EXPECT_EQ(KillFeature(empty), EditResult::NoPoint);
}

TEST(EditMapLimits, The18001stPointRecordIsRefused) {
  EditMap m = MapOf({kMaxEditPoints - 3});  // start, 17997 points, end: one place left
  ASSERT_EQ(m.Count(), kMaxEditPoints - 1);
  EXPECT_EQ(AddPoint(m, 5, 5), EditResult::Done);
  EXPECT_EQ(m.Count(), kMaxEditPoints);
  EXPECT_EQ(AddPoint(m, 5, 5), EditResult::PointsFull);
  EXPECT_EQ(NewFeature(m, "x", 3, 5, 5), EditResult::PointsFull);
  EXPECT_EQ(m.Count(), kMaxEditPoints);
  ExpectWellFormed(m);
}

TEST(EditMapLimits, The1900thNameAndThe399thLabelAreRefused) {
  EditMap m = MapOf(std::vector<int>(kMaxEditNames - 2, 2));  // 1898 features and the end: 1899 names
  EXPECT_EQ(NewFeature(m, "last", 3, 5, 5), EditResult::Done);
  EXPECT_EQ(static_cast<int>(m.file.names.size()), kMaxEditNames);
  EXPECT_EQ(NewFeature(m, "more", 3, 5, 5), EditResult::NamesFull);
  for (int i = 0; i < kMaxEditLabels; ++i) ASSERT_EQ(AddLabel(m, "L", 1, 1, 64), EditResult::Done);
  EXPECT_EQ(AddLabel(m, "L", 1, 1, 64), EditResult::LabelsFull);
  EXPECT_EQ(static_cast<int>(m.file.labels.size()), kMaxEditLabels);
}

TEST(EditMapFind, TheTestIsStrictAndTheToleranceGrows) {
  EditMap m = MapOf({3});  // points (10, 1) (10, 2) (10, 3)
  struct Case {
    long x, y;
    int from;
    int found;
    int tolerance;  // at which it was found
  };
  const Case cases[] = {
      {10, 1, 1, 2, 1},   // exactly on a point: tolerance 1, the test being strict
      {10, 3, 1, 4, 1},
      {15, 2, 1, 2, 6},   // 5 away: tolerance 6, the first record that passes
      {10, 2, 4, 4, 2},   // from after the pointer
      {39, 2, 1, 2, 30},
      {40, 2, 1, 0, 0},   // 30 away: beyond every tolerance
  };
  for (const Case& c : cases) {
    int steps = 0;
    EXPECT_EQ(FindPoint(m, c.x, c.y, c.from, &steps), c.found) << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(FindTolerance(steps - 1), c.tolerance) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(FindTolerance(0), 0);
  EXPECT_EQ(FindTolerance(10), 10);
  EXPECT_EQ(FindTolerance(11), 12);
  EXPECT_EQ(FindTolerance(kFindSteps - 1), 30);
}

}  // namespace
}  // namespace kv
