// A network feed as the TNC port, against a small server of the test's
// own: the login is all the program sends, server comments are shown and
// never become stations, and a transmission is refused with a note and
// not counted as sent.
#include <chrono>

#include "common/platform/feed_port.h"
#include "executive/receive_loop.h"
#include "protocol/schedule.h"
#include "radio/receive.h"
#include "radio/tnc.h"
#include "radio/tnc_link.h"
#include "tests/protocol/receive_fixture.h"
#include "tests/support/line_server.h"

namespace kv::test {
namespace {

class FeedTncTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    ASSERT_TRUE(server.Listening());
    RegisterFeedDevice(tp().serial, tp().clock);
    tp().serial.MapPort("COM1:", "feed:" + server.HostPort());
    k().cfg.TncPortInUse = true;
    k().cfg.TncPortName = "COM1:";
    k().cfg.FeedLogin = "user N0CALL pass -1 filter r/40/-105/300";
    OpenPorts(k());
    ASSERT_TRUE(k().radio.Tnc);
    k().radio.Tnc->Waiting();  // connects
    ASSERT_TRUE(server.Accept());
  }
  // Runs the receive loop until call has a position entry (false when it
  // did not come).
  bool ReceiveUntilPositioned(const std::string& call) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      WatchTncLink(k());  // the port's notes, as the main loop takes them
      if (TncInputDue(k())) ReceiveTnc(k());
      if (!PRecord(call).empty()) return true;
    }
    return false;
  }
  LineServer server;
};

TEST_F(FeedTncTest, TheLoginIsAllTheProgramSendsAndCommentsAreNoStations) {
  EXPECT_EQ(server.ReadLine(), "user N0CALL pass -1 filter r/40/-105/300");
  // No TNC set-up: nothing after the login.
  EXPECT_EQ(server.Unread(), "");
  ASSERT_TRUE(server.Send("# server 2.0 ready\r\n# W2BAD>KIVO:!4100.00N/10600.00W-Not a station\r\n"
                          "W1AW>KIVO:!4000.00N/10500.00W-Home\r\n"));
  ASSERT_TRUE(ReceiveUntilPositioned("W1AW"));
  EXPECT_EQ(k().st.PCount, 1);
  EXPECT_EQ(k().st.LCount, 1);
  for (const std::string& line : k().st.ViewRing) EXPECT_EQ(line.find('#'), std::string::npos) << line;
  // The newest comment is where the TNC's notes go.
  EXPECT_NE(tp().screen.TextRow(1).find("# W2BAD>KIVO:!4100.00N"), std::string::npos) << tp().screen.TextRow(1);
  // The beacon exchange asks no TNC anything.
  k().con.KeyCode = "X";
  SendBeacon(k());
  EXPECT_EQ(server.Unread(), "");
}

TEST_F(FeedTncTest, ATransmissionIsRefusedWithANoteAndNotCountedAsSent) {
  ASSERT_EQ(server.ReadLine(), "user N0CALL pass -1 filter r/40/-105/300");
  ProtocolState& p = k().proto;
  p.NextPositionTime = 0;  // due now
  const float period = p.PositionPeriod;
  const double lastTransmit = k().radio.LastTransmitTime;
  k().cfg.Transmit = true;
  XmtCheck(k());
  EXPECT_NE(tp().screen.TextRow(1).find(kReceiveOnlyNote), std::string::npos) << tp().screen.TextRow(1);
  EXPECT_EQ(server.Unread(), "");
  // Still due, on the same period: it was not sent.
  EXPECT_EQ(p.NextPositionTime, 0);
  EXPECT_EQ(p.PositionPeriod, period);
  EXPECT_EQ(k().radio.LastTransmitTime, lastTransmit);
  EXPECT_FALSE(SendPacket(k(), "W1AW>KIVO:>hello", 2));
  EXPECT_EQ(server.Unread(), "");

  // One note: the next passes leave the notice field to the server, a
  // forced transmission (XMT) is answered again.
  ASSERT_TRUE(server.Send("# a comment\r\nW1AW>KIVO:!4000.00N/10500.00W-Home\r\n"));
  ASSERT_TRUE(ReceiveUntilPositioned("W1AW"));
  ASSERT_NE(tp().screen.TextRow(1).find("# a comment"), std::string::npos);
  XmtCheck(k());
  EXPECT_NE(tp().screen.TextRow(1).find("# a comment"), std::string::npos) << tp().screen.TextRow(1);
  k().con.KeyCode = "X";
  XmtCheck(k());
  EXPECT_NE(tp().screen.TextRow(1).find(kReceiveOnlyNote), std::string::npos) << tp().screen.TextRow(1);
  EXPECT_EQ(server.Unread(), "");
}

}  // namespace
}  // namespace kv::test
