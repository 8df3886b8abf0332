// DX-cluster spots and the cluster mail directory.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Parses a DX-cluster spot from a received line (DX mode).
void ParseDxCluster(Kivo& k, const std::string& line);
// Offers a cluster mail-directory line; true when it was taken.
bool ReadMailDirectory(Kivo& k, const std::string& line);
// Alt-A: the spot list.
void DxSpotList(Kivo& k);
// Alt-F: the spot filter.
void DxSpotFilter(Kivo& k);

}  // namespace kv
