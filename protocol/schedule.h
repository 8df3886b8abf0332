// The own reports on their schedule: position, beacon, objects and
// messages, each on a period that grows while nothing changes, the status
// line with their countdowns, Space mode and the beacon text.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// A transmission is forced (XMT, net control) while a ForcedTransmission
// lives: the timers are passed by and the periods left as they are.
bool XmtForced(const Kivo& k);
class ForcedTransmission {
 public:
  explicit ForcedTransmission(Kivo& k);
  ~ForcedTransmission();
  ForcedTransmission(const ForcedTransmission&) = delete;
  ForcedTransmission& operator=(const ForcedTransmission&) = delete;

 private:
  Kivo& k_;
};
// After midnight the clock restarts from 0: every due time is rebased on
// its period instead of waiting for a day. Remembers the clock.
void MidnightReset(Kivo& k);
// The scheduler pass: midnight, then the beacon, position, object and
// message senders when transmitting is on or forced; clears the forced flag.
void XmtCheck(Kivo& k);
// The scheduler pass and the status-line update after it (housekeeping).
void TransmitScheduler(Kivo& k);
// The own position report when due (or forced).
void SendPosit(Kivo& k);
// The status beacon when due (or forced).
void SendBeaconWhenDue(Kivo& k);
// One own object (type: its record column 18) when due (or forced).
void SendObject(Kivo& k, char type, int index);
// Every own object in index order.
void ObjectPass(Kivo& k);
// A time left, as the status line shows it: seconds below a minute,
// minutes and "m" below ten, ">9" beyond.
std::string Countdown(double secondsLeft);
// " ToGo:" with the countdowns of the beacon, position, objects and
// messages; the pending query; the digipeat check.
void XmtStatusLine(Kivo& k);
// Space mode: the space digipeater heard brings the beacon close; an old
// success is forgotten.
void SpaceModeStep(Kivo& k);
// Alt-B: the beacon text.
void EnterBeaconText(Kivo& k);
// INPUTS Heading.
void EnterHeading(Kivo& k);

}  // namespace kv
