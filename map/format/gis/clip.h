// Cutting geographic polylines to a box (Liang-Barsky, segment by
// segment): what lies inside, with new end points on the box's edge.
#pragma once

#include <vector>

#include "map/format/gis/vector_source.h"

namespace kv::gis {

// The parts of the line inside the box, each a polyline of its own: a line
// that leaves and comes back gives one part per stay inside. A closed line
// (a polygon ring) whose first and last parts meet at its closing point
// gives them as one part, so the ring is not cut where it happens to start.
std::vector<GeoLine> ClipToBox(const GeoLine& line, const GeoBox& box);

}  // namespace kv::gis
