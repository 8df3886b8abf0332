/*
 * Reads the GPS on every call, but drops that output while DTR is high.
 */
#include "common/platform/tncsim/gps_switch.h"

#include "common/platform/tncsim/simulator.h"

namespace kv {

std::string GpsSwitch::ToHost(TncSimulator& tnc, bool dtr) {
  std::string gps = gps_.ToHost();
  if (!dtr) return gps;
  return tnc.ToHost();
}

}  // namespace kv
