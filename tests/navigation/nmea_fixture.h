// The decoder fixture with helpers for NMEA sentences: checksums, the own
// receiver on the TNC port, the pending-fix time-out.
#pragma once

#include <cstdio>
#include <string>

#include "executive/port_steps.h"
#include "navigation/nmea.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {

// "$" + body + "*" + the checksum of body.
inline std::string Nmea(const std::string& body) {
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return "$" + body + "*" + hex;
}

class NmeaTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    k().cfg.SinglePortGps = true;
    k().cfg.ClockOnUtc = true;
    TimeStamp(k());
  }
  // A line of the own receiver on the TNC port, then the clock moves on.
  void Own(const std::string& line, double after = 0.1) {
    Decode(line);
    tp().clock.Advance(after);
    DeferredTrackedUpdate(k());
  }
  // Lets the pending fix time out.
  void Wait(double seconds) {
    tp().clock.Advance(seconds);
    DeferredTrackedUpdate(k());
  }
  std::string OwnRecord() { return k().st.PList[0]; }
};

}  // namespace kv::test
