// The built-in TNC simulator as a serial device: "sim:FILE" plays the
// traffic file FILE (a name in the station directory) as a TNC would.
#pragma once

namespace kv {

class Clock;
class SerialOpener;
class SerialPort;
class StationDir;
class TncSimulator;

// Registers the "sim:" prefix. "sim:SYSTEM\DEMOTRAF.TXT" opens a port whose
// simulator plays that file; "sim:" alone is a TNC that hears nothing. The
// clock and the station directory must outlive the opener's ports.
void RegisterSimulatorDevice(SerialOpener& opener, Clock& clock, const StationDir& files);

// The simulator behind a port opened through "sim:"; nullptr for any other
// port.
TncSimulator* SimulatorOf(SerialPort& port);

}  // namespace kv
