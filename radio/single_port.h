// Single-port switching between the GPS and the TNC on one port.
#pragma once

namespace kv {

struct Kivo;

// OPERATIONS COMM: the TNC with the GPS switch.
void HspTerminal(Kivo& k);

}  // namespace kv
