// The station's own GPS: reading it, the set-up questions, DeLorme output.
#pragma once

namespace kv {

struct Kivo;

// F8: a GPS reading now.
void ForceGpsRead(Kivo& k);
// Writes GGA and VTG sentences of PList entry index to a DeLorme map unit
// on the second port.
void NmeaOut(Kivo& k, int index);
// The hooked station (else the tracked one) to a DeLorme unit.
void SendDeLormePosition(Kivo& k);
// Set-up questions of the GPS read and report intervals.
void PositionRateQuestions(Kivo& k);

}  // namespace kv
