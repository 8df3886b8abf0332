// Map labels: cleaning names for the map file and KIVO's 12-character
// slots, and choosing for each place the largest view range at which its
// text still stands clear of the labels of more important places.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/format/gis/vector_source.h"

namespace kv::mapbuild {

// A candidate label: a named place and its importance (population).
using gis::Place;

// A name as a label holds it: accented Latin letters folded to plain ones,
// other non-ASCII characters and commas dropped, blanks collapsed, no
// leading "$" (KIVO would draw a symbol), cut to width characters (blanks
// at the cut removed).
std::string LabelName(const std::string& utf8, size_t width = 12);

struct PlacedLabel {
  std::string name;
  double lat = 0;
  double lon = 0;   // east positive
  double range = 0; // largest view range (miles) at which it is drawn
};

struct LabelRules {
  size_t maxLabels = 199;
  double topRange = 4096;  // no label shows above this view range
  double minRange = 1;     // a place that is crowded out down to here is left off
  size_t nameWidth = 12;
  // When above 0 and the places outnumber maxLabels: the places' extent is
  // cut into spreadCells x spreadCells cells and the largest place of every
  // cell comes before all the rest, so a map over a crowded and an empty
  // part still names towns in both; these leaders also show at twice the
  // range their size gives them.
  int spreadCells = 0;
};

// The largest view range a place of this importance may show at, before
// crowding is considered: big cities from far out, villages only close in.
double RangeForRank(double rank);

// Places the labels, most important first (after each cell's largest,
// with spreadCells): each gets the largest power-of-
// two range (within its rank's range and the rules) at which its text, as
// KIVO draws it (8x14-pixel characters ending at the place), overlaps no
// label already placed that also shows at that range.
std::vector<PlacedLabel> PlaceLabels(std::vector<Place> places, const LabelRules& rules);

}  // namespace kv::mapbuild
