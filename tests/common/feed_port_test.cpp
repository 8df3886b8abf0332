// The network feed device against a small server of the test's own: the
// login first on every connection, comments kept from the monitor lines,
// lines split across reads, reconnection with back-off, and a server that
// floods the port.
#include "common/platform/feed_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/platform/clock.h"
#include "common/platform/serial.h"
#include "tests/support/line_server.h"

namespace kv::test {
namespace {

class FeedPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Listening());
    RegisterFeedDevice(opener, clock);
  }
  std::unique_ptr<SerialPort> Open(const std::string& login) {
    std::string error;
    auto port = opener.Open("feed:" + server.HostPort(), SerialSettings{}, &error);
    EXPECT_TRUE(port) << error;
    if (port) port->SetLoginLine(login);
    return port;
  }
  // Asks the port until a whole line (ending in a carriage return) waits,
  // and returns it without the carriage return; empty when none came.
  static std::string NextLine(SerialPort& port, std::string& held) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const size_t cr = held.find('\r');
      if (cr != std::string::npos) {
        std::string line = held.substr(0, cr);
        held.erase(0, cr + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > end) return {};
      const int waiting = port.Waiting();
      if (waiting > 0) {
        held += port.Read(waiting);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }

  LineServer server;
  FakeClock clock;
  SerialOpener opener;
};

TEST_F(FeedPortTest, TheLoginGoesFirstAndCommentsAreNotesNotLines) {
  auto port = Open("user N0CALL pass -1 filter r/40/-105/500");
  ASSERT_TRUE(port);
  EXPECT_TRUE(port->ReceiveOnly());
  EXPECT_EQ(port->Waiting(), 0);  // the first question connects
  ASSERT_TRUE(server.Accept());
  EXPECT_EQ(server.ReadLine(), "user N0CALL pass -1 filter r/40/-105/500");
  // Whatever the program writes stays here.
  port->Write("MYCALL N0CALL\r");
  EXPECT_EQ(server.Unread(), "");

  ASSERT_TRUE(server.Send("# server 1.0 ready\r\nW1AW>KIVO:!4000.00N/10500.00W-Home\r\n# logresp N0CALL verified\n"
                          "K1ABC>BEACON:>Status\n"));
  std::string held;
  EXPECT_EQ(NextLine(*port, held), "W1AW>KIVO:!4000.00N/10500.00W-Home");
  EXPECT_EQ(NextLine(*port, held), "K1ABC>BEACON:>Status");
  EXPECT_EQ(port->TakeNotice(), "# logresp N0CALL verified");  // the newest comment
  EXPECT_EQ(port->TakeNotice(), "");
  auto& feed = static_cast<FeedPort&>(*port);
  EXPECT_EQ(feed.Counts().comments, 2);
  EXPECT_EQ(feed.Counts().lines, 2);
  EXPECT_EQ(feed.Counts().refused, 1);
}

TEST_F(FeedPortTest, ALineSplitAcrossReadsComesWhole) {
  auto port = Open("login");
  ASSERT_TRUE(port);
  port->Waiting();
  ASSERT_TRUE(server.Accept());
  ASSERT_EQ(server.ReadLine(), "login");
  ASSERT_TRUE(server.Send("W1AW>KIVO:!4000.00N/105"));
  // The first half is read and kept: no line yet.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(port->Waiting(), 0);
  ASSERT_TRUE(server.Send("00.00W-Home\r"));
  ASSERT_TRUE(server.Send("\nK1ABC>BEA"));
  std::string held;
  EXPECT_EQ(NextLine(*port, held), "W1AW>KIVO:!4000.00N/10500.00W-Home");
  ASSERT_TRUE(server.Send("CON:>Status\r\n"));
  EXPECT_EQ(NextLine(*port, held), "K1ABC>BEACON:>Status");
  EXPECT_EQ(held, "");  // the CR LF pair ends one line, not two
}

TEST_F(FeedPortTest, ALostLinkIsNotedAndOpenedAgainWithTheLogin) {
  auto port = Open("user N0CALL");
  ASSERT_TRUE(port);
  auto& feed = static_cast<FeedPort&>(*port);
  port->Waiting();
  ASSERT_TRUE(server.Accept());
  ASSERT_EQ(server.ReadLine(), "user N0CALL");
  EXPECT_FALSE(port->LinkDown());
  server.Hangup();
  // The loss is seen once the closed socket is read.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (feed.Connected() && std::chrono::steady_clock::now() < end) port->Waiting();
  ASSERT_FALSE(feed.Connected());
  EXPECT_EQ(port->TakeNotice(), "Feed link lost, reconnecting");
  // No new attempt before a second has passed on the clock.
  port->Waiting();
  EXPECT_FALSE(server.Pending());
  clock.Advance(1);
  port->Waiting();
  ASSERT_TRUE(server.Accept());
  EXPECT_EQ(server.ReadLine(), "user N0CALL");  // the login again, first
  EXPECT_EQ(port->TakeNotice(), "Feed link back");
  EXPECT_EQ(feed.Counts().connects, 2);
  ASSERT_TRUE(server.Send("W1AW>KIVO:>after\r\n"));
  std::string held;
  EXPECT_EQ(NextLine(*port, held), "W1AW>KIVO:>after");
}

TEST_F(FeedPortTest, FailedAttemptsBackOffFromOneToSixtySeconds) {
  // A server that is never there: every attempt is counted and fails.
  int attempts = 0;
  FeedPort port("feed:nowhere", clock, [&](std::string* why) -> std::unique_ptr<SerialPort> {
    ++attempts;
    *why = "refused";
    return nullptr;
  }, 1024);
  port.Waiting();
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(port.TakeNotice(), "Feed link not up, retrying");
  EXPECT_TRUE(port.LinkDown());
  // Each pause doubles up to a minute; nothing is tried before it ends.
  for (const double pause : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
    const int before = attempts;
    clock.Advance(pause - 0.5);
    port.Waiting();
    EXPECT_EQ(attempts, before) << pause;
    clock.Advance(0.5);
    port.Waiting();
    EXPECT_EQ(attempts, before + 1) << pause;
  }
}

TEST_F(FeedPortTest, AFloodingServerGivesWholeLinesOnly) {
  // A small link buffer, so that the flood overflows it.
  std::atomic<bool> done = false;
  FeedPort port("feed:flood", clock,
                [this](std::string* why) { return OpenTcpPort(server.HostPort(), 4096, why); }, 2048);
  port.SetLoginLine("login");
  port.Waiting();
  ASSERT_TRUE(server.Accept());
  ASSERT_EQ(server.ReadLine(), "login");
  auto line = [](int n) { return "W" + std::to_string(n) + ">KIVO:!4000.00N/10500.00W-" + std::string(n % 40, 'x'); };
  std::thread flood([&] {
    std::string burst;
    for (int n = 0; n < 50000; ++n) {
      burst += line(n) + "\r\n";
      if (burst.size() > 60000) {
        if (!server.Send(burst)) return;
        burst.clear();
      }
    }
    server.Send(burst);
    // Then the end mark, again and again until the test has seen it.
    while (!done && server.Send("END>KIVO:>end\r\n")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  std::string held, got;
  int lines = 0, last = -1;
  bool inOrder = true, whole = true;
  while ((got = NextLine(port, held)) != "END>KIVO:>end" && !got.empty()) {
    const int n = std::stoi(got.substr(1));
    whole = whole && got == line(n);
    inOrder = inOrder && n > last;
    last = n;
    ++lines;
  }
  done = true;
  server.Hangup();
  flood.join();
  EXPECT_EQ(got, "END>KIVO:>end");
  EXPECT_TRUE(whole);
  EXPECT_TRUE(inOrder);
  EXPECT_GT(lines, 0);
  // What was lost is reported as an overflow, as a serial port's would be.
  if (port.Counts().dropped > 0) {
    EXPECT_LT(lines, 50000);
  }
}

}  // namespace
}  // namespace kv::test
