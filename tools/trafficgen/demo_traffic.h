// The demo traffic: about two hours of monitor lines around Atlanta,
// Georgia, from fictional stations, in every report form KIVO decodes.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The traffic file text (the form tools/tncsim reads); the same seed gives
// the same text.
std::string GenerateDemoTraffic(uint32_t seed = 1);

}  // namespace kv
