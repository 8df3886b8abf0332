// DX-cluster spots and mail directories: entry points of the packet decoder.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Parses a DX-cluster spot from a received line (DX mode).
inline void ParseDxCluster(Kivo&, const std::string& /*line*/) {}
// Offers a cluster mail-directory line; true when it was taken.
inline bool ReadMailDirectory(Kivo&, const std::string& /*line*/) { return false; }

}  // namespace kv
