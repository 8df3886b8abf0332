// The kept link: the pause between attempts, the notes of its changes, and
// the network devices that use it meeting a real server that is not there
// at start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/kiss_port.h"
#include "common/platform/link_keeper.h"
#include "common/platform/serial.h"
#include "common/text.h"
#include "tests/support/free_port.h"
#include "tests/support/tcp_peer.h"

namespace kv {
namespace {

TEST(LinkKeeper, ThePauseDoublesFromOneSecondUpToThirtyAndStartsAgainAfterAReturn) {
  FakeClock clock;
  const double start = clock.EpochSeconds();
  std::vector<double> attempts;
  bool answer = false;
  ScriptedPort* link = nullptr;
  LinkKeeper keeper(clock, [&](std::string* error) -> std::unique_ptr<SerialPort> {
    attempts.push_back(clock.EpochSeconds() - start);
    if (!answer) {
      *error = "refused";
      return nullptr;
    }
    auto port = std::make_unique<ScriptedPort>("link");
    link = port.get();
    return port;
  });
  EXPECT_EQ(keeper.Watch(), LinkChange::Missing);
  EXPECT_EQ(keeper.LastError(), "refused");
  for (int tenth = 0; tenth < 1000; ++tenth) {
    clock.Advance(0.1);
    EXPECT_EQ(keeper.Watch(), LinkChange::None);
  }
  const std::vector<double> expected{0, 1, 3, 7, 15, 31, 61, 91};
  ASSERT_EQ(attempts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(attempts[i], expected[i], 0.15) << i;

  answer = true;
  LinkChange change = LinkChange::None;
  for (int tenth = 0; tenth < 310 && change == LinkChange::None; ++tenth) {
    clock.Advance(0.1);
    change = keeper.Watch();
  }
  EXPECT_EQ(change, LinkChange::Up);
  ASSERT_TRUE(keeper.Up());

  // Lost after it was up: the first attempt one second later.
  attempts.clear();
  answer = false;
  const double lostAt = clock.EpochSeconds() - start;
  link->lost = true;
  EXPECT_EQ(keeper.Watch(), LinkChange::Lost);
  EXPECT_FALSE(keeper.Up());
  answer = true;
  for (int tenth = 0; tenth < 20 && change != LinkChange::Back; ++tenth) {
    clock.Advance(0.1);
    change = keeper.Watch();
  }
  EXPECT_EQ(change, LinkChange::Back);
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_NEAR(attempts[0] - lostAt, 1, 0.15);
  EXPECT_EQ(keeper.Reconnects(), 1);
}

TEST(LinkKeeper, NotesNameTheLink) {
  EXPECT_EQ(LinkNote("TNC", LinkChange::Lost), "TNC link lost, reconnecting");
  EXPECT_EQ(LinkNote("TNC", LinkChange::Back), "TNC link back");
  EXPECT_EQ(LinkNote("KISS", LinkChange::Lost, false), "KISS link lost");
  EXPECT_EQ(LinkNote("TNC", LinkChange::None), "");
}

// tcp: and kiss: to a server that comes up after the program: the port is
// there from the start, down, and comes up on its own.
TEST(NetworkDevices, ADeviceNotThereAtStartIsOpenedAndTriedAgain) {
  struct Case {
    const char* prefix;
    const char* note;
  };
  for (const Case& c : {Case{"tcp:", "TNC link not up, retrying"}, Case{"kiss:", "KISS link not up, retrying"}}) {
    SCOPED_TRACE(c.prefix);
    const int number = FreeTcpPort();
    ASSERT_NE(number, 0);
    FakeClock clock;
    SerialOpener opener;
    RegisterTcpDevice(opener, clock);
    RegisterKissDevice(opener, clock);
    std::string error;
    auto port = opener.Open(std::string(c.prefix) + "127.0.0.1:" + std::to_string(number), {}, &error);
    ASSERT_TRUE(port) << error;
    EXPECT_TRUE(port->LinkDown());
    EXPECT_FALSE(port->Lost());
    EXPECT_TRUE(StartsWith(port->TakeNotice(), c.note));

    test::TcpPeer server(number);
    ASSERT_TRUE(server.Listen());
    for (int tenth = 0; tenth < 40 && port->LinkDown(); ++tenth) {
      clock.Advance(0.1);
      port->Waiting();
    }
    EXPECT_FALSE(port->LinkDown());
    EXPECT_NE(port->TakeNotice().find("link up"), std::string::npos);
    ASSERT_TRUE(server.Accept());
  }
}

}  // namespace
}  // namespace kv
