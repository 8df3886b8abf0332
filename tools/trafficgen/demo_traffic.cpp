#include "tools/trafficgen/demo_traffic.h"

namespace kv {

std::string GenerateDemoTraffic(uint32_t) { return "#LOOP 7200\n"; }

}  // namespace kv
