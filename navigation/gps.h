// The station's own GPS: reading it, the set-up questions, DeLorme output.
#pragma once

namespace kv {

struct Kivo;

// F8: a GPS reading now.
void ForceGpsRead(Kivo& k);
// The current station to a DeLorme unit.
void SendDeLormePosition(Kivo& k);
// Set-up questions of the GPS read and report intervals.
void PositionRateQuestions(Kivo& k);

}  // namespace kv
