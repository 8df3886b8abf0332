#include "protocol/schedule.h"

namespace kv {

void TransmitScheduler(Kivo&) {}
void SpaceModeStep(Kivo&) {}
void TransmitCycle(Kivo&) {}
void SendBeaconNow(Kivo&) {}
void SendMessagesNow(Kivo&) {}
void SendPositionNow(Kivo&) {}
void SendOwnObjectsNow(Kivo&) {}
void EnterBeaconText(Kivo&) {}
void EnterHeading(Kivo&) {}
void EnterOwnPosition(Kivo&) {}

}  // namespace kv
