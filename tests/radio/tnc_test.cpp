// The pause after every command and packet written to the TNC.
#include <string>
#include <vector>

#include "radio/tnc.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

TEST_F(ReceiveTest, TncDelayScalesShortWaitsByTheBitRate) {
  struct Case {
    std::string rate;
    double seconds;
    double waited;
  };
  const std::vector<Case> cases = {
      // Rates compare as text: "110" sorts below "1200", "300" above it.
      {"4800", 0.02, 0.04}, {"2400", 0.02, 0.08}, {"1200", 0.02, 0.16}, {"110", 0.02, 0.16},
      {"300", 0.02, 0.02},  {"9600", 0.02, 0.02}, {"4800", 0.5, 0.5},   {"1200", 0.1, 0.1},
  };
  for (const Case& c : cases) {
    k().cfg.TncBaud = c.rate;
    const double start = tp().clock.EpochSeconds();
    TncDelay(k(), c.seconds);
    EXPECT_NEAR(tp().clock.EpochSeconds() - start, c.waited, 1e-6) << c.rate << " " << c.seconds;
  }
}

}  // namespace
}  // namespace kv::test
