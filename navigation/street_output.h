// Street-navigation output.
#pragma once

namespace kv {

struct Kivo;

// The main loop's step: the street file after the GPS read interval.
void StreetOutputStep(Kivo& k);
// Writes the street-navigation file after a station's record changed.
void WriteStreetFile(Kivo& k);

}  // namespace kv
