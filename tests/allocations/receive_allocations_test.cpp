// Heap allocations on the receive path once it has warmed up. This binary
// replaces the global allocation functions with counting ones, so it is
// built without the sanitizers (which bring their own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/traffic_mix.h"
#include "executive/receive_loop.h"
#include "tests/protocol/receive_fixture.h"

namespace {
std::atomic<long> g_allocations{0};

void* CountedAllocation(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return CountedAllocation(n); }
void* operator new[](std::size_t n) { return CountedAllocation(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kv {
namespace {

class ReceivePath : public test::ReceiveTest {
 protected:
  // Allocations made while every line of the mix is received once.
  long AllocationsFor(const std::vector<std::string>& lines) {
    std::string line;
    line.reserve(256);
    const long before = g_allocations.load();
    for (const std::string& l : lines) {
      ResetLineResults(k());
      line.assign(l);
      ReceiveLineIn(k(), line);
    }
    return g_allocations.load() - before;
  }
  // Allocations made while the receive loop takes every line of the mix
  // from the TNC port, the bytes fed to the port beforehand.
  long AllocationsFromPort(ScriptedPort& port, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) port.Feed(l + "\r");
    const long before = g_allocations.load();
    ReceiveTnc(k());
    return g_allocations.load() - before;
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
