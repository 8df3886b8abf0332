// Plain geometry of the map-set builder: geographic polylines, the map's
// box and the map's integer grid (the clip to a box is the shared reader's).
//
// Geographic coordinates here follow the GIS sources: longitude east
// positive. Only the map file and the map list turn longitude west positive.
#pragma once

#include <vector>

#include "map/format/gis/clip.h"
#include "map/format/gis/vector_source.h"

namespace kv::mapbuild {

using gis::GeoBox;
using gis::GeoLine;
using gis::GeoPoint;

// The area one map covers: a centre and a range in miles (60 miles to a
// degree of latitude, 60 cos(latitude) to a degree of longitude), which is
// the half-size of a box square on the ground, as the map list counts it.
struct MapArea {
  double centreLat = 0;
  double centreLon = 0;  // east positive
  double range = 0;      // miles from the centre to each edge
  GeoBox Box() const { return Box(1, 1); }  // cut at the poles and at +-180
  // The box grown by a factor north-south and another east-west.
  GeoBox Box(double latFactor, double lonFactor) const;
};

// The smallest area square on the ground that holds the box, grown by a
// margin in miles.
MapArea AreaAround(const GeoBox& box, double marginMiles);

using gis::ClipToBox;

using gis::DropArtificialEdges;

// The map's integer grid: X = (lon - west) * ppd, Y = (north - lat) * ppd,
// rounded, so X grows east and Y south. The origin lies one unit west of
// the box so that no point of the box gets X = 0 (a feature start).
struct MapGrid {
  double originLat = 0;  // north edge
  double originLon = 0;  // east positive, one unit west of the west edge
  double ppd = 1;        // pixels (grid units) per degree
  double X(double lon) const { return (lon - originLon) * ppd; }
  double Y(double lat) const { return (originLat - lat) * ppd; }
};

// A grid for the box whose coordinates stay well inside 16 bits: the
// largest "round" scale that keeps the box under maxUnits on its longer side.
MapGrid GridFor(const GeoBox& box, double maxUnits = 30000);

// A "round" scale at or below v: an integer from 10 up, two significant
// digits below.
double RoundScaleDown(double v);

}  // namespace kv::mapbuild
