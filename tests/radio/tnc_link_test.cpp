// A text TNC on tcp: behind a real TCP server of the test's own that is
// not there at start, comes, goes away and comes back.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "common/pages.h"
#include "common/platform/link_keeper.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "protocol/schedule.h"
#include "radio/receive.h"
#include "radio/tnc_link.h"
#include "stations/record_layout.h"
#include "tests/radio/tnc_fixture.h"
#include "tests/support/free_port.h"
#include "tests/support/tcp_peer.h"

namespace kv::test {
namespace {

class TncLinkTest : public TncTest {
 protected:
  void OpenNetworkTnc() {
    RegisterTcpDevice(tp().serial, tp().clock);
    tp().serial.MapPort("COM1:", "tcp:127.0.0.1:" + std::to_string(port_));
    k().cfg.TncPortName = "COM1:";
    k().cfg.TncPortInUse = true;
    k().cfg.Port1Device = "TNC";
    k().cfg.Transmit = true;
    k().radio.Tnc.reset();
    k().exec.PageName = page::Map;
    OpenPorts(k());
  }
  // Passes of the link watch and the schedule over seconds of clock, until
  // the link is up or down as wanted.
  bool PassUntil(bool down, double seconds) {
    for (double t = 0; t <= seconds; t += 0.5) {
      WatchTncLink(k());
      XmtCheck(k());
      if (k().con.TncLinkDown == down) return true;
      tp().clock.Advance(0.5);
    }
    return false;
  }
  // Waits (real time, the clock standing) until the port has seen the
  // server's end of the connection arrive.
  bool PortSeesTheEnd() {
    for (int i = 0; i < 20000 && !k().radio.Tnc->LinkDown(); ++i) {
      k().radio.Tnc->Waiting();
      usleep(1000);
    }
    return k().radio.Tnc->LinkDown();
  }
  std::string DeviceField() { return Mid(Row(k().con.Rows - 2), kDeviceFieldColumn, 6); }
  // Red pixels in the device field's cells, inside the row's frame.
  int RedInDeviceField() {
    const int top = RowTop(k().con, k().con.Rows - 2);
    const int bottom = RowTop(k().con, k().con.Rows - 1);
    int red = 0;
    for (int y = top + 1; y < bottom - 1; ++y)
      for (int x = (kDeviceFieldColumn - 1) * 8; x < (kDeviceFieldColumn + 5) * 8; ++x)
        red += tp().screen.Point(x, y) == kLightRed;
    return red;
  }
  bool Noted(const std::string& text) {
    const auto& notes = tp().notes.notes;
    return std::find(notes.begin(), notes.end(), text) != notes.end();
  }
  std::string SetUpEnd() { return "MYCALL " + RTrim(Mid(k().st.PList[0], plist::CallSign)) + "\r"; }

  int port_ = FreeTcpPort();
  TcpPeer server_{port_};
};

TEST_F(TncLinkTest, ATncNotThereAtStartIsTriedUntilItComesAndThenSetUp) {
  ASSERT_NE(port_, 0);
  OpenNetworkTnc();
  ASSERT_TRUE(k().radio.Tnc) << k().radio.OpenError;
  EXPECT_EQ(k().radio.OpenError, "");
  WatchTncLink(k());
  EXPECT_TRUE(k().con.TncLinkDown);
  ASSERT_FALSE(tp().notes.notes.empty());
  EXPECT_TRUE(StartsWith(tp().notes.notes[0], "TNC link not up, retrying")) << tp().notes.notes[0];
  EXPECT_EQ(DeviceField(), "|NOTNC");
  EXPECT_GT(RedInDeviceField(), 0);

  ASSERT_TRUE(server_.Listen());
  ASSERT_TRUE(PassUntil(false, 5));
  ASSERT_TRUE(server_.Accept());
  EXPECT_TRUE(server_.WaitFor(SetUpEnd())) << server_.Received();
  EXPECT_TRUE(server_.WaitFor("conv\r")) << server_.Received();
  EXPECT_TRUE(Noted("TNC link up"));
  EXPECT_EQ(DeviceField(), "| TNC ");
  EXPECT_EQ(RedInDeviceField(), 0);
}

TEST_F(TncLinkTest, ALostTncIsReconnectedSetUpAgainAndWhatFellDueMeanwhileGoesOutAfter) {
  ASSERT_NE(port_, 0);
  ASSERT_TRUE(server_.Listen());
  OpenNetworkTnc();
  ASSERT_TRUE(server_.Accept());
  ASSERT_TRUE(server_.WaitFor("conv\r"));
  WatchTncLink(k());
  ASSERT_FALSE(k().con.TncLinkDown);

  server_.Stop();
  ASSERT_TRUE(PortSeesTheEnd());
  ASSERT_TRUE(PassUntil(true, 0));
  EXPECT_TRUE(Noted("TNC link lost, reconnecting"));
  EXPECT_EQ(Trim(Mid(Row(1), 17, 34)), "TNC link lost, reconnecting");
  EXPECT_EQ(DeviceField(), "|NOTNC");

  // Two minutes without the TNC: the position and the beacon fall due,
  // nothing counts as sent and no period grows.
  const float positionPeriod = k().proto.PositionPeriod, beaconPeriod = k().radio.BeaconPeriod;
  const double lastSent = k().radio.LastTransmitTime;
  ASSERT_FALSE(PassUntil(false, 120));
  EXPECT_EQ(k().proto.PositionPeriod, positionPeriod);
  EXPECT_EQ(k().radio.BeaconPeriod, beaconPeriod);
  EXPECT_EQ(k().radio.LastTransmitTime, lastSent);
  EXPECT_LT(k().proto.NextPositionTime, k().io.clock.Timer());
  // The mark outlives whatever else is written to the top row.
  XmtStatusLine(k());
  EXPECT_EQ(DeviceField(), "|NOTNC");

  // The server back on its port: found within the longest pause.
  server_.ClearReceived();
  ASSERT_TRUE(server_.Listen());
  ASSERT_TRUE(PassUntil(false, LinkKeeper::kLastRetry + 1));
  ASSERT_TRUE(server_.Accept());
  EXPECT_TRUE(Noted("TNC link back"));
  EXPECT_TRUE(server_.WaitFor(SetUpEnd())) << server_.Received();
  ASSERT_TRUE(server_.WaitFor("conv\r"));
  // The report that was due goes out on the next pass.
  const std::string latitude = Mid(k().st.PList[0], plist::Latitude);
  XmtCheck(k());
  EXPECT_TRUE(server_.WaitFor(latitude)) << server_.Received();
  EXPECT_GT(k().radio.LastTransmitTime, lastSent);
  EXPECT_EQ(DeviceField(), "| TNC ");
}

}  // namespace
}  // namespace kv::test
