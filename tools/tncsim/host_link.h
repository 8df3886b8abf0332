// Connecting a simulator to the outside: a pseudo-terminal or a TCP
// socket, so the program's real serial backends can be driven by it.
#pragma once

#include <string>

namespace kv {

class GpsSwitch;
class TncSimulator;

// A pseudo-terminal pair. The simulator works the master side; the slave
// path is what a program opens as its serial device. The slave is held
// open (in raw mode) so the master keeps working while no program has it.
struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string slavePath;
};
bool OpenPtyPair(PtyPair& pty, std::string* error);
void ClosePtyPair(PtyPair& pty);

// A serial device (a port wired to the host's port by a null-modem cable)
// opened raw and without waiting for modem lines, at bit rate baud (one
// of the usual rates, 300 to 115200); -1 with error set on failure.
int OpenSerialDevice(const std::string& path, int baud, std::string* error);
// The host's DTR as this end's modem-status lines see it through a
// null-modem cable (its DSR). A descriptor without modem lines (a pty, a
// socket) reads as DTR high.
bool HostDtr(int fd);

// A listening TCP socket on bindAddress:port (an IPv4 address); -1 with
// error set on failure.
int ListenTcp(const std::string& bindAddress, int port, std::string* error);

// Moves bytes between a descriptor and a simulator for one step: waits at
// most timeoutMs for input, hands what came to the simulator and writes
// what the simulator has. Output the peer does not take is kept (up to a
// limit) in pending. false when the descriptor was closed or failed.
// With gps, the port is a switched single port: what the host hears
// follows its DTR line (HostDtr).
bool PumpDescriptor(int fd, TncSimulator& sim, std::string& pending, int timeoutMs, GpsSwitch* gps = nullptr);

}  // namespace kv
