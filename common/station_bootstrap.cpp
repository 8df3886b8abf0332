#include "common/station_bootstrap.h"

namespace kv {

// Filled in with the bundled station directory.
std::filesystem::path BundledStationDir() { return {}; }
bool PrepareStationDir(const std::filesystem::path&, const std::filesystem::path&, std::string*) { return true; }

}  // namespace kv
