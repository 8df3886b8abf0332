// Heap allocations on the receive path once it has warmed up. This binary
// replaces the global allocation functions with counting ones
// (counting_allocator.cpp), so it is built without the sanitizers (which
// bring their own).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/traffic_mix.h"
#include "executive/receive_loop.h"
#include "tests/allocations/counting_allocator.h"
#include "tests/protocol/receive_fixture.h"

namespace kv {
namespace {

class ReceivePath : public test::ReceiveTest {
 protected:
  // Allocations made while every line of the mix is received once.
  long AllocationsFor(const std::vector<std::string>& lines) {
    std::string line;
    line.reserve(256);
    const long before = test::AllocationCount();
    for (const std::string& l : lines) {
      ResetLineResults(k());
      line.assign(l);
      ReceiveLineIn(k(), line);
    }
    return test::AllocationCount() - before;
  }
  // Allocations made while the receive loop takes every line of the mix
  // from the TNC port, the bytes fed to the port beforehand.
  long AllocationsFromPort(ScriptedPort& port, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) port.Feed(l + "\r");
    const long before = test::AllocationCount();
    ReceiveTnc(k());
    return test::AllocationCount() - before;
  }
};

// The stations of the mix fit the tables: after a first pass has filled
// them (and grown every reused buffer), a pass allocates nothing.
TEST_F(ReceivePath, SteadyStateAllocatesNothing) {
  k().cfg.Logging = false;
  const std::vector<std::string> lines = TrafficMix(60);
  AllocationsFor(lines);
  AllocationsFor(lines);
  EXPECT_EQ(AllocationsFor(lines), 0) << "allocations in one pass of " << lines.size() << " lines";
}

// The same lines read from the TNC port, several lines a read.
TEST_F(ReceivePath, LinesFromTheTncPortAllocateNothing) {
  k().cfg.Logging = false;
  auto port = std::make_unique<ScriptedPort>("test:tnc", 1 << 16);
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  const std::vector<std::string> lines = TrafficMix(60);
  AllocationsFromPort(tnc, lines);
  AllocationsFromPort(tnc, lines);
  EXPECT_EQ(AllocationsFromPort(tnc, lines), 0) << "allocations in one pass of " << lines.size() << " lines";
  EXPECT_EQ(k().radio.PacketTotal, 3.0 * static_cast<double>(lines.size()));
}

}  // namespace
}  // namespace kv
