// The list-line refresh of the list screens.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Refreshes the line of record on the list screen shown; kind is " Pos"
// for a position record, " Bcn" for a beacon text.
inline void ListLineUpdate(Kivo&, const std::string& /*record*/, const std::string& /*kind*/) {}

}  // namespace kv
