// Single-port switching between the GPS and the TNC on one port: an
// outside switch follows the TNC port's DTR line (high: the TNC, low: the
// GPS).
#pragma once

namespace kv {

struct Kivo;

// Points the switch at the GPS (DTR dropped) or back at the TNC (DTR and
// RTS raised), with its notice in the status field.
void SetSwitch(Kivo& k, bool toGps);
// The main loop's switch step: to the GPS once the GPS read interval has
// passed since the last read, back to the TNC when no complete fix came
// within the time-out.
void CheckSwitch(Kivo& k);
// OPERATIONS COMM: the TNC terminal with the GPS switch.
void HspTerminal(Kivo& k);

}  // namespace kv
