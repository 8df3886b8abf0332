// A GPS behind a single port's DTR switch, beside a simulated TNC: the
// port hears the TNC while DTR is high and the GPS while it is low.
#pragma once

#include <string>

#include "common/platform/tncsim/traffic.h"
#include "common/platform/tncsim/unit_player.h"

namespace kv {

class Clock;
class TncSimulator;

class GpsSwitch {
 public:
  // sentences: a unit file of NMEA sentences (unit_player.h), played
  // against clock whichever way the switch stands.
  GpsSwitch(Clock& clock, Traffic sentences) : gps_(clock, std::move(sentences)) {}
  // What reaches the port now. The switch connects one device: with DTR
  // low the GPS's sentences (the TNC keeps what it has to say until DTR
  // rises again); with DTR high the TNC's output, and what the GPS sent
  // meanwhile is lost.
  std::string ToHost(TncSimulator& tnc, bool dtr);

 private:
  UnitPlayer gps_;
};

}  // namespace kv
