// The map in memory and the edits on it: points, features, colours and
// labels, the map pointer and the modification counter.
//
// Records are numbered 1 to n as in the file: a record with x == 0 opens a
// feature (y = its colour) or, as record n, ends the list. Every edit keeps
// that shape, so whatever the operator does the map can be written and read
// back.
#pragma once

#include <string>

#include "map/format/mapfile.h"

namespace kv {

// What the editor holds at most.
constexpr int kMaxEditPoints = 18000;  // point records, start and end records included
constexpr int kMaxEditNames = 1900;    // feature names, the end record's included
constexpr int kMaxEditLabels = 398;

// How an edit went; the command layer turns a refusal into a beep and a
// message.
enum class EditResult {
  Done,
  NoPoint,      // the map has no point to act on
  XIsZero,      // a point at X = 0 cannot be stored ("X=0!!!")
  OffTheGrid,   // the position lies outside the 16-bit map coordinates
  PointsFull,   // 18000 point records
  NamesFull,    // 1900 feature names
  LabelsFull,   // 398 labels
  BadColour,    // outside 1..15
  NotFound,
};

struct EditMap {
  MapFile file;
  int pointer = 2;  // the map pointer: a record number, a point when the map has one
  int colour = 0;   // current colour; 0 while the shown feature has not set it
  int mods = 0;     // changes since loading or saving

  int Count() const { return static_cast<int>(file.points.size()); }
  const MapPoint& Rec(int i) const { return file.points[static_cast<size_t>(i - 1)]; }
  MapPoint& Rec(int i) { return file.points[static_cast<size_t>(i - 1)]; }
  bool IsStart(int i) const { return Rec(i).x == 0; }
  // True when some feature holds a point.
  bool HasPoints() const;
  // The feature (1-based count of start records up to record i).
  int FeatureOf(int i) const;
  int Feature() const { return FeatureOf(pointer); }
  // The start record of the feature holding record i.
  int StartOf(int i) const;
  std::string FeatureName(int feature) const;
  int FeatureColour() const;
};

// A map ready for editing: the end record present, names matched to the
// start records, the pointer on the first point.
void ResetPointer(EditMap& m);

// Moves the pointer by step (+1 or -1) and then keeps it on a point
// between 2 and n - 1: a start record is passed in the direction of the
// step. False when it hit either end (the caller beeps).
bool StepPointer(EditMap& m, int step);
// Puts the pointer on record i, passing start records in direction dir;
// false when it had to be held at an end.
bool PlacePointer(EditMap& m, int i, int dir);
// N and P: the next feature's first point, the previous feature's last.
bool NextFeature(EditMap& m);
bool PreviousFeature(EditMap& m);

// A map coordinate that can be stored: X not 0, both within 16 bits.
EditResult CheckPoint(long x, long y);
// Inserts a point after the pointer and moves the pointer onto it.
EditResult AddPoint(EditMap& m, long x, long y);
EditResult MovePoint(EditMap& m, long x, long y);
// Removes the point at the pointer; a feature left with one point goes
// whole, with its name. removedFeature tells which happened.
EditResult DeletePoint(EditMap& m, bool* removedFeature = nullptr);
// A new feature of colour and name with its first point at (x, y).
EditResult NewFeature(EditMap& m, const std::string& name, int colour, long x, long y);
// A new feature made of the given points (the marker).
EditResult NewFeaturePoints(EditMap& m, const std::string& name, int colour,
                            const std::vector<MapPoint>& points);
EditResult KillFeature(EditMap& m);
EditResult ChangeColour(EditMap& m, int colour);
// Removes features with no point or only one, and gives colourless start
// records colour 15. Returns the number of changes.
int ClearSinglePoints(EditMap& m);
EditResult AddLabel(EditMap& m, const std::string& name, float lat, float lon, float range);
// Removes the first label within tolerance degrees of (lat, lon).
EditResult KillLabel(EditMap& m, float lat, float lon, float tolerance);
// The point search of F and Ctrl-F: the first point record from record
// `from` with |X - x| < d and |Y - y| < d for the smallest tolerance d of
// the search; 0 when none. steps tells how many tolerances were tried.
int FindPoint(const EditMap& m, long x, long y, int from, int* steps = nullptr);
// The tolerances tried, in order: 0 to 10 by 1, then to 30 by 2.
int FindTolerance(int step);
constexpr int kFindSteps = 21;

}  // namespace kv
