// The shared radio channel of simulated TNCs.
#include <gtest/gtest.h>

#include <string>

#include "common/platform/clock.h"
#include "common/platform/tncsim/channel.h"

namespace kv {
namespace {

// Puts a TNC into converse mode as the station and path given.
void Station(TncSimulator& tnc, const std::string& call, const std::string& unproto) {
  // Ctrl-C (\x03) brings the TNC to command mode first. CONV has to come last, since lines typed
  // after it are sent as packets instead of being read as commands.
  tnc.FromHost("\x03MYCALL " + call + "\rUNPROTO " + unproto + "\rMONITOR ON\rCONV\r");
  // Throws away the echo and replies to the set-up, so later reads hold only what the test caused.
  tnc.ToHost();
}

TEST(RadioChannel, EachTncHearsTheOthersAndItsOwnFrameThroughTheDigipeater) {
  FakeClock clock;
  SimOptions options;
  options.echoDelay = 1;
  RadioChannel channel(clock, Traffic{}, options);
  TncSimulator& a = channel.Join();
  TncSimulator& b = channel.Join();
  TncSimulator& c = channel.Join();
  Station(a, "N0AAA", "KIVO VIA RELAY,WIDE");
  Station(b, "N0BBB", "KIVO");
  Station(c, "N0CCC", "KIVO");
  a.FromHost("!4000.00N/07500.00W-from A\r");
  channel.Step();
  // Stays well under the echo delay of 1 s, so the digipeated copy cannot have arrived yet.
  clock.Advance(0.1);
  const std::string heard = "N0AAA>KIVO,RELAY,WIDE:!4000.00N/07500.00W-from A\r\n";
  EXPECT_EQ(b.ToHost(), heard);
  EXPECT_EQ(c.ToHost(), heard);
  EXPECT_EQ(a.ToHost(), "!4000.00N/07500.00W-from A\r\n") << "only the echo of the typed line so far";
  clock.Advance(1);
  // The digipeated copy has RELAY marked as used, while WIDE is still open.
  EXPECT_EQ(a.ToHost(), "N0AAA>KIVO,RELAY*,WIDE:!4000.00N/07500.00W-from A\r\n");
  // The digipeater's repeat does not count as another frame carried.
  EXPECT_EQ(channel.Carried(), 1);

  // A TNC that leaves hears nothing more and the others go on.
  channel.Leave(c);
  b.FromHost(">status of B\r");
  channel.Step();
  EXPECT_EQ(a.ToHost(), "N0BBB>KIVO:>status of B\r\n");
  EXPECT_EQ(channel.Size(), 2u);
}

TEST(RadioChannel, TheTrafficFilePlaysToEveryone) {
  FakeClock clock;
  RadioChannel channel(clock, ParseTraffic("#LOOP 100\n1\tW1AW>KIVO:>from the file\n"));
  TncSimulator& a = channel.Join();
  TncSimulator& b = channel.Join();
  Station(a, "N0AAA", "KIVO");
  Station(b, "N0BBB", "KIVO");
  // Passes the file's entry at second 1 but stays far from its loop time of 100, so the line is
  // heard once.
  clock.Advance(1.5);
  channel.Step();
  EXPECT_EQ(a.ToHost(), "W1AW>KIVO:>from the file\r\n");
  EXPECT_EQ(b.ToHost(), "W1AW>KIVO:>from the file\r\n");
}

}  // namespace
}  // namespace kv
