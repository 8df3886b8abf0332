// Street-navigation output: entry point of the record update.
#pragma once

namespace kv {

struct Kivo;

// Writes the street-navigation file after a station's record changed.
inline void WriteStreetFile(Kivo&) {}

}  // namespace kv
