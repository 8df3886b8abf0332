// The built-in TNC simulator as a serial device: "sim:FILE" plays the
// traffic file FILE (a name in the station directory) as a TNC would.
#pragma once

#include <memory>
#include <string>

namespace kv {

class Clock;
class RadioChannel;
class SerialOpener;
class SerialPort;
class StationDir;
class TncSimulator;

// Registers the "sim:" prefix. "sim:SYSTEM\DEMOTRAF.TXT" opens a port whose
// simulator plays that file; "sim:" alone is a TNC that hears nothing.
// "sim:TRAFFIC;GPSFILE" is a switched single port: while DTR is low the
// port plays GPSFILE (a unit file of NMEA sentences, unit_player.h)
// instead of being the TNC. The
// clock and the station directory must outlive the opener's ports.
void RegisterSimulatorDevice(SerialOpener& opener, Clock& clock, const StationDir& files);

// A port whose far end is a new TNC on a shared channel; the TNC leaves
// the channel when the port is closed.
std::unique_ptr<SerialPort> OpenChannelPort(RadioChannel& channel, const std::string& device, int bufferSize = 8192);

// The simulator behind a port opened through "sim:"; nullptr for any other
// port.
TncSimulator* SimulatorOf(SerialPort& port);

}  // namespace kv
