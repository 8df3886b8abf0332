/*
 * Edits a map held as one list of records, numbered from 1, where x == 0 marks the start of a
 * feature or, as the last record, the end. Names belong to start records by position, so an edit
 * that adds or drops a start record does the same with a name. The edits check first and refuse
 * with the map untouched, then change the data and count the change in mods. ResetPointer has to
 * run on a fresh map before the others, which rely on the end record and its name.
 */
#include "editor/edit_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

void InsertRecords(EditMap& m, int at, const std::vector<MapPoint>& recs) {
  m.file.points.insert(m.file.points.begin() + (at - 1), recs.begin(), recs.end());
}

void EraseRecords(EditMap& m, int from, int count) {
  auto first = m.file.points.begin() + (from - 1);
  m.file.points.erase(first, first + count);
}

void EraseName(EditMap& m, int feature) {
  if (feature >= 1 && feature <= static_cast<int>(m.file.names.size()))
    m.file.names.erase(m.file.names.begin() + (feature - 1));
}

// The end record counts too: a map of two features gives 3, and so needs 3 names.
int StartRecords(const EditMap& m) {
  int n = 0;
  for (const MapPoint& p : m.file.points) n += p.x == 0;
  return n;
}

}  // namespace

bool EditMap::HasPoints() const {
  for (const MapPoint& p : file.points)
    if (p.x != 0) return true;
  return false;
}

// With S for a start, P for a point and E for the end: in S P P S P E record 5 is in feature 2,
// and the end record counts as 3.
int EditMap::FeatureOf(int i) const {
  int f = 0;
  for (int r = 1; r <= std::min(i, Count()); ++r) f += IsStart(r);
  return std::max(f, 1);
}

int EditMap::StartOf(int i) const {
  for (int r = std::min(i, Count()); r >= 1; --r)
    if (IsStart(r)) return r;
  return 1;
}

std::string EditMap::FeatureName(int feature) const {
  if (feature < 1 || feature > static_cast<int>(file.names.size())) return "";
  return file.names[static_cast<size_t>(feature - 1)];
}

int EditMap::FeatureColour() const { return Count() ? Rec(StartOf(pointer)).y : 0; }

void ResetPointer(EditMap& m) {
  MapFile& f = m.file;
  if (f.points.empty() || f.points.back().x != 0) f.points.push_back({0, 0});
  // One name per start record; the reader keeps them matched, a map built
  // in code may not.
  const size_t starts = static_cast<size_t>(StartRecords(m));
  while (f.names.size() < starts) f.names.push_back(f.names.size() + 1 == starts ? kEndRecordName : "");
  if (f.names.size() > starts) f.names.resize(starts);
  m.colour = 0;
  PlacePointer(m, 2, +1);
}

bool PlacePointer(EditMap& m, int i, int dir) {
  const int n = m.Count();
  if (!m.HasPoints()) {
    m.pointer = std::min(2, n);
    return false;
  }
  bool inside = true;
  // Record 1 is a start and record n the end, so the pointer keeps to 2 to n - 1.
  if (i < 2) {
    i = 2;
    dir = +1;
    inside = false;
  } else if (i > n - 1) {
    i = n - 1;
    dir = -1;
    inside = false;
  }
  // Pass start records in the direction of the move; turn back at an end.
  for (int tries = 0; m.IsStart(i) && tries < 2 * n; ++tries) {
    // In S P S P E a step forward from 2 reaches the start at 3 and goes on to 4.
    int next = i + dir;
    if (next < 2 || next > n - 1) {
      dir = -dir;
      inside = false;
      next = i + dir;
    }
    i = next;
  }
  m.pointer = i;
  return inside;
}

bool StepPointer(EditMap& m, int step) { return PlacePointer(m, m.pointer + step, step < 0 ? -1 : +1); }

bool NextFeature(EditMap& m) {
  m.colour = 0;
  for (int r = m.pointer + 1; r < m.Count(); ++r)
    if (m.IsStart(r)) return PlacePointer(m, r + 1, +1);
  PlacePointer(m, m.Count() - 1, -1);
  return false;
}

bool PreviousFeature(EditMap& m) {
  m.colour = 0;
  // The second feature's first point is record 4 at the earliest, as in S P S P E.
  if (m.pointer <= 3) return false;
  const int start = m.StartOf(m.pointer);
  if (start <= 1) return false;
  return PlacePointer(m, start - 1, -1);
}

EditResult CheckPoint(long x, long y) {
  // Tested while still long: 40000 would otherwise not survive the narrowing to 16 bits.
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return EditResult::OffTheGrid;
  // Stored with x at 0, the point would read as a start record.
  if (x == 0) return EditResult::XIsZero;
  return EditResult::Done;
}

EditResult AddPoint(EditMap& m, long x, long y) {
  // Without a start record besides the end there is no feature to take the point.
  if (!m.HasPoints() && StartRecords(m) < 2) return EditResult::NoPoint;
  if (EditResult r = CheckPoint(x, y); r != EditResult::Done) return r;
  if (m.Count() >= kMaxEditPoints) return EditResult::PointsFull;
  // In a map without points the pointer stands on the end record; the new
  // point goes before it.
  const int at = std::min(m.pointer + 1, m.Count());
  InsertRecords(m, at, {{static_cast<int16_t>(x), static_cast<int16_t>(y)}});
  m.pointer = at;
  ++m.mods;
  return EditResult::Done;
}

EditResult MovePoint(EditMap& m, long x, long y) {
  if (!m.HasPoints() || m.IsStart(m.pointer)) return EditResult::NoPoint;
  if (EditResult r = CheckPoint(x, y); r != EditResult::Done) return r;
  m.Rec(m.pointer) = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  ++m.mods;
  return EditResult::Done;
}

EditResult DeletePoint(EditMap& m, bool* removedFeature) {
  if (removedFeature) *removedFeature = false;
  if (!m.HasPoints() || m.IsStart(m.pointer)) return EditResult::NoPoint;
  int p = m.pointer;
  EraseRecords(m, p, 1);
  ++m.mods;
  // Record p is now the one after the deleted point; a start or end there means the feature's last
  // point went, so step back to the record before.
  if (m.IsStart(p)) --p;
  // A feature keeps at least two points: one left goes with its start
  // record and its name.
  if (p >= 2 && !m.IsStart(p) && m.IsStart(p - 1) && m.IsStart(p + 1)) {
    // The number is taken before the erase, since it counts start records. In S P P S P P E,
    // deleting record 6 leaves one point at 5; records 4 and 5 go, and mods rises by 3 in all.
    const int feature = m.FeatureOf(p);
    EraseRecords(m, p - 1, 2);
    EraseName(m, feature);
    m.mods += 2;
    p -= 2;
    if (removedFeature) *removedFeature = true;
  }
  PlacePointer(m, p, -1);
  return EditResult::Done;
}

EditResult NewFeaturePoints(EditMap& m, const std::string& name, int colour, const std::vector<MapPoint>& pts) {
  if (colour < 1 || colour > 15) return EditResult::BadColour;
  if (pts.empty()) return EditResult::NoPoint;
  for (const MapPoint& p : pts)
    if (EditResult r = CheckPoint(p.x, p.y); r != EditResult::Done) return r;
  // One more than the points: the old end record is reused as the start and a new end is added.
  if (m.Count() + 1 + static_cast<int>(pts.size()) > kMaxEditPoints) return EditResult::PointsFull;
  if (static_cast<int>(m.file.names.size()) >= kMaxEditNames) return EditResult::NamesFull;
  // The end record becomes the start record; a new end record follows the points.
  const int start = m.Count();
  m.Rec(start) = {0, static_cast<int16_t>(colour)};
  m.file.points.insert(m.file.points.end(), pts.begin(), pts.end());
  m.file.points.push_back({0, 0});
  // The end record's name stays last; the list must already hold at least that one.
  m.file.names.insert(m.file.names.end() - 1, name);
  m.pointer = start + 1;
  m.mods += 1;
  return EditResult::Done;
}

EditResult NewFeature(EditMap& m, const std::string& name, int colour, long x, long y) {
  if (EditResult r = CheckPoint(x, y); r != EditResult::Done) return r;
  return NewFeaturePoints(m, name, colour, {{static_cast<int16_t>(x), static_cast<int16_t>(y)}});
}

EditResult KillFeature(EditMap& m) {
  if (!m.HasPoints()) return EditResult::NoPoint;
  const int start = m.StartOf(m.pointer);
  const int feature = m.FeatureOf(start);
  int end = start + 1;
  while (end < m.Count() && !m.IsStart(end)) ++end;
  EraseRecords(m, start, end - start);
  EraseName(m, feature);
  m.file.points.back() = {0, 0};
  ++m.mods;
  // The following feature has moved up to start, so this is its first point; after the last
  // feature was killed PlacePointer holds at the last remaining point.
  PlacePointer(m, start + 1, +1);
  return EditResult::Done;
}

EditResult ChangeColour(EditMap& m, int colour) {
  if (colour < 1 || colour > 15) return EditResult::BadColour;
  if (!m.HasPoints()) return EditResult::NoPoint;
  m.Rec(m.StartOf(m.pointer)).y = static_cast<int16_t>(colour);
  ++m.mods;
  return EditResult::Done;
}

int ClearSinglePoints(EditMap& m) {
  int changes = 0;
  int feature = 0;
  for (int i = 1; i < m.Count(); ++i) {
    if (!m.IsStart(i)) continue;
    ++feature;
    // Points of this feature: up to the next start or the end record.
    int points = 0;
    while (i + 1 + points <= m.Count() && !m.IsStart(i + 1 + points)) ++points;
    if (points <= 1) {
      EraseRecords(m, i, 1 + points);
      EraseName(m, feature);
      changes += 1 + points;
      // The next feature has moved up to i, so both the index and the feature number step back to
      // meet it.
      --feature;
      --i;
      continue;
    }
    if (m.Rec(i).y == 0) {
      m.Rec(i).y = 15;
      ++changes;
    }
  }
  m.mods += changes;
  if (changes) PlacePointer(m, std::min(m.pointer, m.Count() - 1), -1);
  return changes;
}

EditResult AddLabel(EditMap& m, const std::string& name, float lat, float lon, float range) {
  if (static_cast<int>(m.file.labels.size()) >= kMaxEditLabels) return EditResult::LabelsFull;
  MapLabel lab;
  for (char c : name)
    if (c != ',') lab.name += c;  // a comma would end the name on reading
  lab.lat = lat;
  lab.lon = lon;
  lab.range = range;
  m.file.labels.push_back(lab);
  ++m.mods;
  return EditResult::Done;
}

EditResult KillLabel(EditMap& m, float lat, float lon, float tolerance) {
  auto& labs = m.file.labels;
  for (size_t i = 0; i < labs.size(); ++i) {
    if (std::fabs(labs[i].lat - lat) <= tolerance && std::fabs(labs[i].lon - lon) <= tolerance) {
      labs.erase(labs.begin() + static_cast<long>(i));
      ++m.mods;
      return EditResult::Done;
    }
  }
  return EditResult::NotFound;
}

int FindTolerance(int step) { return step <= 10 ? step : 10 + 2 * (step - 10); }

int FindPoint(const EditMap& m, long x, long y, int from, int* steps) {
  // The whole list is searched at each tolerance before it widens, so a closer point wins over an
  // earlier record; at one tolerance the lowest record wins.
  for (int s = 0; s < kFindSteps; ++s) {
    if (steps) *steps = s + 1;
    const long d = FindTolerance(s);
    for (int i = std::max(from, 1); i <= m.Count(); ++i) {
      const MapPoint& p = m.Rec(i);
      // The bounds are strict: d = 0 matches nothing, d = 1 only the exact place, and d = 30
      // reaches 29 units.
      if (p.x != 0 && x - d < p.x && p.x < x + d && y - d < p.y && p.y < y + d) return i;
    }
  }
  return 0;
}

}  // namespace kv
