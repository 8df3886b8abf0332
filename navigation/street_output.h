// Street-navigation output: the positions of the latest stations in
// STREETS.GPS for an outside street-map program.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;

// The lines of STREETS.GPS: PList entries max(0, PCount - 49) to PCount
// that have a position, each as latitude (north positive), longitude
// (east positive), " Type" + symbol + " " + callsign.
std::vector<std::string> StreetLines(const Kivo& k);
// Writes STREETS.GPS (under a temporary name first, so a reader finds
// the old or the new file whole).
void WriteStreets(Kivo& k);
// The main loop's step: the street file after the GPS read interval.
void StreetOutputStep(Kivo& k);
// Writes the street-navigation file after a station's record changed.
void WriteStreetFile(Kivo& k);

}  // namespace kv
