// Single-port switching between the GPS and the TNC on one port: an
// outside switch follows the TNC port's DTR line (high: the TNC, low: the
// GPS).
#pragma once

namespace kv {

struct Kivo;

// Points the switch at the GPS (DTR dropped) or back at the TNC (DTR and
// RTS raised), with its notice in the status field.
void SetSwitch(Kivo& k, bool toGps);
// OPERATIONS COMM: the TNC terminal with the GPS switch.
void HspTerminal(Kivo& k);

}  // namespace kv
