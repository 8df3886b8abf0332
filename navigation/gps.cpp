#include "navigation/gps.h"

namespace kv {

void ForceGpsRead(Kivo&) {}
void SendDeLormePosition(Kivo&) {}
void PositionRateQuestions(Kivo&) {}

}  // namespace kv
