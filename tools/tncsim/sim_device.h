// The built-in TNC simulator as a serial device: "sim:FILE" plays the
// traffic file FILE (a name in the station directory) as a TNC would.
#pragma once

namespace kv {

class Clock;
class SerialOpener;
class StationDir;

void RegisterSimulatorDevice(SerialOpener& opener, Clock& clock, const StationDir& files);

}  // namespace kv
