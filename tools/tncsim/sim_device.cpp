#include "tools/tncsim/sim_device.h"

namespace kv {

// Filled in with the simulator.
void RegisterSimulatorDevice(SerialOpener&, Clock&, const StationDir&) {}

}  // namespace kv
