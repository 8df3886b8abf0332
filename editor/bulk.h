// Whole-map operations: the point filter, trim to the border box, join,
// conversion to a new origin and scale, and the selection of another map's
// features for import and overlay. They change only the map given and
// report what they did; the commands draw and ask around them.
#pragma once

#include <string>
#include <vector>

#include "editor/edit_map.h"
#include "editor/view.h"

namespace kv {

// The map's border box around its centre, in map units: half-height
// PPD x range / 60, half-width that / cos(latitude of the view).
struct BorderBox {
  double x0 = 0, y0 = 0;  // the map centre's X and Y
  double w = 0, h = 0;
  bool Outside(double x, double y) const { return x > x0 + w || y > y0 + h || x < x0 - w || y < y0 - h; }
};
BorderBox BorderOf(const MapFile& f, double viewLat);

// The point filter. Marks tell the command what to draw where (screen
// pixels of the view the filter judged in).
enum class FilterMark { FeaturePoint, Repeated, Kept, Dropped };
struct FilterSpot {
  double x = 0, y = 0;
  FilterMark mark = FilterMark::Kept;
};
struct FilterResult {
  int points = 0;   // PTS: records looked at
  int saved = 0;    // SAVD: records kept
  int dropped = 0;  // points judged redundant (removed when asked)
  std::vector<FilterSpot> spots;
};
constexpr double kDefaultFilterRatio = 1.2;
// Drops the middle point of three that lie on a nearly straight line, as
// judged by the ratio of the slopes on the screen of scale s. With remove
// false nothing changes (the test mode).
FilterResult FilterPoints(EditMap& m, const Scale& s, double ratio, bool remove);

// Trim: points outside the box (the first point of a feature is never
// tested) and labels outside the range around the centre. Counts removed.
struct TrimResult {
  int points = 0;
  int labels = 0;
};
TrimResult TrimPoints(EditMap& m, const BorderBox& box);
int TrimLabels(EditMap& m, double viewLat);

// Joins each feature to the next when both have one colour and the next
// begins exactly where the first ends; the joined feature keeps the second
// one's name. Returns the number of joins.
int JoinFeatures(EditMap& m);

// Conversion to a new origin and scale. Points that would leave the 16-bit
// grid refuse the whole conversion (the map is left as it was).
struct ConvertResult {
  bool ok = false;
  std::vector<int> zeroXs;  // Y of each point whose X became 1
  int offGrid = 0;          // points that would not fit
};
ConvertResult ConvertMap(MapFile& f, double newPpd, float newLat, float newLon);

// A feature of another map converted to this map's origin and scale.
struct ForeignFeature {
  int colour = 0;
  std::string name;
  std::vector<MapPoint> points;   // the points taken
  bool lastOutside = false;       // its last point read lay outside the border
};
struct ForeignSelection {
  std::vector<ForeignFeature> features;
  int outside = 0;                // later points outside the border, dropped
  int offGrid = 0;                // points beyond the 16-bit grid, dropped
  std::vector<int> zeroXs;        // Y of each point whose X became 1
};
// The features of `other` in colour (0: all), converted into `into`'s
// origin and scale; the first two points of a feature are always taken,
// later ones only inside the box.
ForeignSelection SelectForeign(const MapFile& other, int colour, const MapFile& into, const BorderBox& box);
// The features an import stores: those with at least two points, except
// those that ended with exactly two taken after an outside point.
std::vector<ForeignFeature> ImportableFeatures(const ForeignSelection& s);
// Appends the features to the map whole or not at all (the limits).
EditResult AppendFeatures(EditMap& m, const std::vector<ForeignFeature>& features);

}  // namespace kv
