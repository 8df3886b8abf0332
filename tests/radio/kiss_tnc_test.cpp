// A KISS TNC behind the kiss: port, as the radio code meets it: the TNC
// terminal says what it cannot do, and a lost link is noted on screen.
#include <functional>
#include <memory>
#include <string>

#include "common/platform/ax25.h"
#include "common/platform/kiss.h"
#include "common/platform/kiss_port.h"
#include "common/text.h"
#include "radio/receive.h"
#include "radio/tnc_link.h"
#include "radio/tnc_terminal.h"
#include "radio/tnc.h"
#include "stations/record_layout.h"
#include "tests/radio/tnc_fixture.h"
#include "tests/support/free_port.h"
#include "tests/support/tcp_peer.h"

namespace kv::test {
namespace {

// A kiss: port that lets the test look at the screen while the program
// polls it.
class WatchedKissPort : public KissPort {
 public:
  using KissPort::KissPort;
  int Waiting() override {
    if (onPoll) onPoll();
    return KissPort::Waiting();
  }
  std::function<void()> onPoll;
};

class KissTncTest : public TncTest {
 protected:
  void UseKiss(bool reconnects) {
    auto link = std::make_unique<ScriptedPort>("link");
    link_ = link.get();
    KissPort::LinkOpener reopen;
    if (reconnects) reopen = [](std::string* error) -> std::unique_ptr<SerialPort> {
      *error = "refused";
      return nullptr;
    };
    auto port = std::make_unique<WatchedKissPort>("kiss:test", tp().clock, std::move(link), reopen, 0, 8192);
    kiss_ = port.get();
    k().radio.Tnc = std::move(port);
    k().cfg.TncPortInUse = true;
    k().cfg.Port1Device = "TNC";
  }
  ScriptedPort* link_ = nullptr;
  WatchedKissPort* kiss_ = nullptr;
};

TEST_F(KissTncTest, TheTerminalSaysThereIsNoConnectedModeAndTheTncRefusesAConnect) {
  UseKiss(true);
  std::string screen;
  kiss_->onPoll = [&] {
    screen.clear();
    for (int row = 1; row <= 5; ++row) screen += Row(row) + "\n";
  };
  Keys("\x03" "C N0XYZ\r{wait 1}\\e");
  TncTerminal(k(), "", "");
  EXPECT_NE(screen.find("KISS TNC: monitor and unproto only, no connected mode"), std::string::npos) << screen;
  EXPECT_NE(screen.find("C N0XYZ"), std::string::npos) << screen;
  EXPECT_NE(screen.find("?bad"), std::string::npos) << screen;
  // Nothing of the session went out on the radio.
  EXPECT_TRUE(link_->written.empty());
}

TEST_F(KissTncTest, ALostLinkIsNotedInTheNoticeField) {
  for (bool reconnects : {true, false}) {
    UseKiss(reconnects);
    link_->lost = true;
    WatchTncLink(k());
    EXPECT_EQ(Trim(Mid(Row(1), 17, 34)), reconnects ? "KISS link lost, reconnecting" : "KISS link lost");
  }
}

// The source calls of the UI frames in a KISS byte stream.
std::vector<std::string> SourcesIn(const std::string& kiss) {
  KissDecoder decoder(0);
  decoder.Feed(kiss);
  std::vector<std::string> sources;
  std::string bytes;
  while (decoder.Next(bytes)) {
    if (auto frame = DecodeAx25(bytes)) sources.push_back(Ax25MonitorLine(*frame).substr(0, Ax25MonitorLine(*frame).find('>')));
  }
  return sources;
}

TEST_F(KissTncTest, ACallThatIsNoAx25AddressSendsNothingUnderAnotherCall) {
  const int number = FreeTcpPort();
  ASSERT_NE(number, 0);
  TcpPeer listener(number);
  ASSERT_TRUE(listener.Listen());
  RegisterKissDevice(tp().serial, tp().clock);
  std::string error;
  k().radio.Tnc = tp().serial.Open("kiss:127.0.0.1:" + std::to_string(number), {}, &error);
  ASSERT_TRUE(k().radio.Tnc) << error;
  k().cfg.TncPortInUse = true;
  k().cfg.Port1Device = "TNC";
  ASSERT_TRUE(listener.Accept());

  SetMid(k().st.PList[0], plist::CallSign, "N0AAAAA-1");
  InitTnc(k());
  WatchTncLink(k());
  const std::vector<std::string> told{"Bad AX.25 call N0AAAAA-1"};
  EXPECT_EQ(tp().notes.notes, told);
  // Each transmission refused is told again, on the screen and the log.
  for (int n = 1; n <= 2; ++n) {
    EXPECT_TRUE(SendPacket(k(), ">refused " + std::to_string(n), 1));
    WatchTncLink(k());
    EXPECT_EQ(Trim(Mid(Row(1), 17, 34)), "Not sent, bad call N0AAAAA-1");
  }
  EXPECT_EQ(tp().notes.notes,
            (std::vector<std::string>{told[0], "Not sent, bad call N0AAAAA-1", "Not sent, bad call N0AAAAA-1"}));

  // A good call: its frame is the first the KISS TNC ever got.
  SetMid(k().st.PList[0], plist::CallSign, "N0AAA-1  ");
  InitTnc(k());
  SendPacket(k(), ">good", 1);
  ASSERT_TRUE(listener.WaitFor(">good"));
  EXPECT_EQ(SourcesIn(listener.Received()), std::vector<std::string>{"N0AAA-1"});
}

}  // namespace
}  // namespace kv::test
