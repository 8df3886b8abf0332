// Connecting a simulator to the outside: a pseudo-terminal or a TCP
// socket, so the program's real serial backends can be driven by it.
#pragma once

#include <string>

namespace kv {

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

// A listening TCP socket on bindAddress:port (an IPv4 address); -1 with
// error set on failure.
int ListenTcp(const std::string& bindAddress, int port, std::string* error);

// Moves bytes between a descriptor and a simulator for one step: waits at
// most timeoutMs for input, hands what came to the simulator and writes
// what the simulator has. Output the peer does not take is kept (up to a
// limit) in pending. false when the descriptor was closed or failed.
bool PumpDescriptor(int fd, TncSimulator& sim, std::string& pending, int timeoutMs);

}  // namespace kv
