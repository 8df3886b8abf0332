// A KISS TNC behind the kiss: port, as the radio code meets it: the TNC
// terminal says what it cannot do, and a lost link is noted on screen.
#include <functional>
#include <memory>
#include <string>

#include "common/platform/kiss_port.h"
#include "common/text.h"
#include "radio/receive.h"
#include "radio/tnc_link.h"
#include "radio/tnc_terminal.h"
#include "tests/radio/tnc_fixture.h"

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

}  // namespace
}  // namespace kv::test
