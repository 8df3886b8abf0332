// The operator's terminal to the TNC, and connected mode.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The terminal: the TNC's bytes on the screen, typed keys to the TNC,
// until Escape, Alt-X or two to four minutes without a key. mode "G"
// starts with the single-port switch at the GPS. A first line that is a
// connect notice ("*** CONN...") or "Entering ..." sets the TNC up for
// talking to the connected station first.
void TncTerminal(Kivo& k, const std::string& mode, const std::string& firstLine);
// A connect notice taken from the TNC port opens the terminal.
void HandleConnectNotice(Kivo& k, const std::string& line);

}  // namespace kv
