// Fitting a map's lines into the point budget of a map slot.
//
// Each arc is simplified by Douglas-Peucker with its end points fixed. The
// tolerance is searched (bisection) for the smallest one whose result fits
// the budget; at a tolerance t, lines shorter than t / 4 (and closed rings
// smaller than the ring minimum or 2t) are dropped as too small to see.
// Surviving arcs of one colour are then joined end to end into as few
// features as the network allows, since every feature costs a start record.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "tools/mapbuild/network.h"

namespace kv::mapbuild {

// A feature as the map file holds it: a colour and the points joined by lines.
struct Feature {
  int colour = 0;
  std::string name;
  std::vector<GridPoint> points;
};

// Douglas-Peucker significance of every point of an arc: the tolerance
// below which the point is kept (infinite for the end points). Keeping the
// points whose significance is above t gives exactly the Douglas-Peucker
// result for tolerance t. A closed arc is split at its point farthest from
// the start, whose significance is that distance.
std::vector<double> Significance(const std::vector<GridPoint>& points);

// The arc's points kept at tolerance t (its end points always).
std::vector<GridPoint> SimplifyArc(const std::vector<GridPoint>& points,
                                   const std::vector<double>& significance, double t);

// Joins arcs of the same colour that share end points into longer features.
std::vector<Feature> JoinArcs(const std::vector<Arc>& arcs);

// Point records the features take: their points, one start record each,
// and the end record.
size_t RecordCount(const std::vector<Feature>& features);

struct FitResult {
  std::vector<Feature> features;
  double tolerance = 0;   // grid units
  size_t records = 0;     // point records, start and end records included
  size_t inputPoints = 0;
  size_t droppedArcs = 0; // too small at the tolerance
};

// The features of the arcs at the smallest tolerance whose record count is
// at most budget. minRing is the smallest closed ring kept, in grid units.
// With a cap, lines are never simplified beyond it: past it the budget is
// met by leaving out the shorter lines whole (for background detail, where
// a few lines drawn well beat many drawn as straight strokes).
FitResult FitToBudget(const std::vector<Arc>& arcs, size_t budget, double minRing,
                      double simplifyCap = std::numeric_limits<double>::infinity());

// Background detail around a centre: the lines nearest to it (x distances
// counted xScale times, for the shrinking degrees of longitude) are kept,
// simplified at the tolerance given, out to the largest distance that fits
// the budget, so they form an even ring of context rather than scattered
// pieces.
FitResult FitAround(const std::vector<Arc>& arcs, size_t budget, double minRing, double tolerance,
                    GridPoint centre, double xScale);

}  // namespace kv::mapbuild
