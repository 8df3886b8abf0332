// The world feed of kivo-trafficgen: its lines, their timing and senders,
// and what KIVO makes of them.
#include "tools/trafficgen/world_traffic.h"

#include <set>

#include "common/platform/tncsim/traffic.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

TEST(WorldTraffic, StationsInTurnOverTheWholeGlobeAtTheRate) {
  // The settings read as 500 stations, 20 lines a second, a 60-second loop and a seed, so 20 * 60
  // = 1200 lines are due.
  const Traffic t = ParseTraffic(GenerateWorldTraffic({500, 20, 60, 7}));
  EXPECT_EQ(t.skipped, 0);
  ASSERT_EQ(t.lines.size(), 1200u);
  EXPECT_DOUBLE_EQ(t.loop, 60);
  std::set<std::string> senders;
  bool north = false, south = false, east = false, west = false;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    // Line i is due at i / 20 seconds, so the last, 1199, comes at 59.95, just inside the loop.
    EXPECT_NEAR(t.lines[i].at, static_cast<double>(i) / 20, 1e-3);
    const std::string& line = t.lines[i].text;
    const std::string sender = line.substr(0, line.find('>'));
    // Each station again only after all the others.
    if (i < 500) EXPECT_TRUE(senders.insert(sender).second) << line;
    else EXPECT_TRUE(senders.count(sender)) << line;
    const size_t colon = line.find(':');
    // Searching from the colon keeps an N or S in the sender's call from passing for a hemisphere.
    // In 4000.00N/07500.00W the W stands 10 characters after the N.
    const size_t hemisphere = line.find_first_of("NS", colon);
    if (line.find(":>") != std::string::npos || hemisphere == std::string::npos) continue;
    (line[hemisphere] == 'N' ? north : south) = true;
    (line[hemisphere + 10] == 'W' ? west : east) = true;
  }
  EXPECT_EQ(senders.size(), 500u);
  EXPECT_TRUE(north && south && east && west);
  EXPECT_EQ(GenerateWorldTraffic({500, 20, 60, 7}), GenerateWorldTraffic({500, 20, 60, 7}));
  EXPECT_NE(GenerateWorldTraffic({500, 20, 60, 8}), GenerateWorldTraffic({500, 20, 60, 7}));
}

class WorldTrafficDecodeTest : public ReceiveTest {
 protected:
  WorldTrafficDecodeTest() : ReceiveTest(TableSizes{1000, 1000}) {}
};

TEST_F(WorldTrafficDecodeTest, EveryStationIsAcceptedAndTheReportsPlaceThem) {
  // 10 * 40 = 400 lines for 400 stations taking turns: each sends exactly once, so a single
  // refused line would leave LCount short.
  const Traffic t = ParseTraffic(GenerateWorldTraffic({400, 10, 40, 3}));
  for (const TrafficLine& line : t.lines) Decode(line.text);
  // Every sender has its latest text; all but the status-only ones a place.
  EXPECT_EQ(k().st.LCount, 400);
  EXPECT_GT(k().st.PCount, 250);
  int placed = 0;
  // Slot 0 is the station's own entry, so heard stations run from 1 to PCount inclusive.
  for (int i = 1; i <= k().st.PCount; ++i) {
    const RecordPos p = RecordPosition(k().st.PList[static_cast<size_t>(i)]);
    // Only 0/0 counts as unplaced; a station on the equator or the prime meridian still passes.
    if (p.lat != 0 || p.lon != 0) ++placed;
  }
  EXPECT_EQ(placed, k().st.PCount);
}

}  // namespace
}  // namespace kv::test
