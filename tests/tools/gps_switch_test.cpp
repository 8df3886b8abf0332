// The GPS behind the switched port's DTR line, shared by the in-process
// "sim:TRAFFIC;GPSFILE" port and the tncsim program's --gps option.
#include "common/platform/tncsim/gps_switch.h"

#include <gtest/gtest.h>

#include "common/platform/clock.h"
#include "common/platform/tncsim/simulator.h"

namespace kv {
namespace {

class GpsSwitchTest : public ::testing::Test {
 protected:
  FakeClock clock_;
  // The TNC hears a packet at 1 s; the GPS sends a fix every second.
  TncSimulator tnc_{clock_, ParseTraffic("#LOOP 100\n1\tN0AAAA>KIVO:>from the air\n")};
  GpsSwitch switch_{clock_, ParseTraffic("#LOOP 1\n0.5\t$GPGGA,fix\n")};
  // What the port hears over the next seconds with DTR as given.
  std::string Hear(double seconds, bool dtr) {
    std::string heard;
    for (double t = 0; t < seconds; t += 0.1) {
      clock_.Advance(0.1);
      heard += switch_.ToHost(tnc_, dtr);
    }
    return heard;
  }
};

TEST_F(GpsSwitchTest, TheHostHearsTheDeviceItsDtrConnects) {
  struct Step {
    double seconds;
    bool dtr;
    bool gps, tnc;  // what is heard in that time
  } const steps[] = {
      {2, false, true, false},  // DTR low: the GPS only; the packet waits in the TNC
      {2, true, false, true},   // DTR high: the waiting packet, no GPS sentence
      {2, false, true, false},
  };
  for (const Step& s : steps) {
    const std::string heard = Hear(s.seconds, s.dtr);
    SCOPED_TRACE(heard);
    EXPECT_EQ(heard.find("$GPGGA,fix") != std::string::npos, s.gps);
    EXPECT_EQ(heard.find("N0AAAA>KIVO:>from the air") != std::string::npos, s.tnc);
  }
}

TEST_F(GpsSwitchTest, SentencesSentWhileTheTncIsConnectedAreLost) {
  Hear(3, true);
  // Back at the GPS: only the sentences from now on, not the three passes
  // played while the TNC had the port.
  const std::string heard = Hear(0.7, false);
  size_t count = 0;
  for (size_t at = heard.find("$GPGGA"); at != std::string::npos; at = heard.find("$GPGGA", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << heard;
}

}  // namespace
}  // namespace kv
