// What the remote view serves besides the screen: the station table.
#pragma once

#include <string>
#include <vector>

#include "executive/station_export.h"

namespace kv {

struct Kivo;

// The dating of the live table's stamps: the program clock's month.
StampDating LiveDating(const Kivo& k);
// The position table's entries with a position, the own station first.
std::vector<StationFeature> TableFeatures(const Kivo& k, const StampDating& dating);
// The positions of the track memory, oldest first, then each of the
// stations (TableFeatures) where it is now: the tracks of /tracks.gpx.
std::vector<StationFeature> TrackPositions(const Kivo& k, const StampDating& dating,
                                           const std::vector<StationFeature>& stations);
// The position table as JSON (the README documents every field): the
// format version, the table's size and count, the map view, and one
// object per station with a position, the own station included.
// expectedBytes (the last table's size) is room made at once, so that a
// world's table is not grown by copies of itself.
std::string StationsJson(const Kivo& k, size_t expectedBytes = 0);
// Publishes the table to the remote view when a browser waits for it.
void WebStep(Kivo& k);

}  // namespace kv
