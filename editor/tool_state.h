// What the editor's tools remember between commands: the last names
// asked for, the track overlay, the PPD box and the map list read.
#pragma once

#include <string>
#include <vector>

#include "map/format/maplist.h"

namespace kv {

struct TrackPoint {
  double lat = 0;
  double lon = 0;  // west positive
};
constexpr size_t kMaxTrackPoints = 1000;

struct ToolState {
  std::string importName = "    ";   // the last map imported or overlaid
  std::string gisNameField;          // names a GIS import's features (empty: "name" where present)
  std::vector<TrackPoint> track;     // drawn after every redraw
  double boxPpd = 0;                 // the purple box (0: none)
  bool usgsOriginSet = false;        // a USGS load has fixed the origin
  std::string usgsCategory;   // the last category answer
  std::string usgsPrefix = "C:\\MAPS\\S01_"; // the path before the category
  double usgsLatExtent = 1, usgsLonExtent = 1;  // 1 = 100 %
  MapList list;                      // the map list of M and O
  bool listRead = false;
  bool allMapsView = false;          // O until Space
  float smallestRange = 256;         // the all-maps view's smallest range shown
};

}  // namespace kv
