// gpsd as a GPS source: "gpsd:" (the local gpsd on its standard port) or
// "gpsd:HOST:PORT" opens a port that asks gpsd for the raw NMEA sentences
// of its receiver and hands them over as a GPS on a serial line would.
// gpsd's own JSON reports are dropped. A lost connection (or a gpsd not
// running yet) leaves the port Lost() while its LinkKeeper connects again.
#pragma once

#include <memory>
#include <string>

namespace kv {

class Clock;
class SerialOpener;
class SerialPort;

std::unique_ptr<SerialPort> OpenGpsdPort(const std::string& device, Clock& clock, int bufferSize);
// Registers the "gpsd:" prefix. The clock must outlive the opener's ports.
void RegisterGpsdDevice(SerialOpener& opener, Clock& clock);

}  // namespace kv
