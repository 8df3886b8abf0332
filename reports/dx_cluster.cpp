#include "reports/dx_cluster.h"

namespace kv {

void ParseDxCluster(Kivo&, const std::string&) {}
bool ReadMailDirectory(Kivo&, const std::string&) { return false; }
void DxSpotList(Kivo&) {}
void DxSpotFilter(Kivo&) {}

}  // namespace kv
