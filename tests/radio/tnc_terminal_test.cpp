// The operator's terminal to the TNC and connected mode.
#include <string>
#include <vector>

#include "common/console.h"
#include "common/platform/display.h"
#include "radio/tnc_terminal.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

// Queues the operator's keys, runs the terminal until it returns, then checks the bytes the port
// recorded. Keys must be queued before the call, which ends on \e, Alt-X or a long idle time.
// Leaving with \e sends the monitoring settings and CONV, while Alt-X sends nothing further.
TEST_F(TncTest, TheTerminalPassesKeysAndShowsTheTncThenGivesTheTncBack) {
  Keys("mh\r{wait 1}\\e");
  port().Feed("old bytes are dropped");
  TncTerminal(k(), "", "Entering CMD: mode...");
  const std::string sent = Written();
  // The set-up for talking, what was typed, and the monitoring settings back.
  EXPECT_EQ(sent,
            "\x03" "FLOW on\rBK off\rEcho ON\r"
            "mh\r"
            "\x03" "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r");
  EXPECT_EQ(Trim(Row(1)), "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  EXPECT_EQ(k().exec.ErrorSite, "");
}

TEST_F(TncTest, AltXLeavesTheTncAsItIsAndAConnectNoticeBeepsAndTalks) {
  Keys("{Alt-X}");
  HandleConnectNotice(k(), "*** CONNECTED to W1AW");
  EXPECT_EQ(Written(), "\x03" "FLOW on\rBK off\rEcho ON\rK\r");
  EXPECT_FALSE(tp().speaker.tones.empty());
}

TEST_F(TncTest, TheTerminalEndsByItselfAfterMinutesWithoutAKey) {
  const double start = tp().clock.Timer();
  TncTerminal(k(), "", "");
  EXPECT_GE(tp().clock.Timer() - start, 240);  // 120 + 120 on VHF
  EXPECT_NE(Written().find("D\rCONV\r"), std::string::npos);
}

TEST_F(TncTest, TheGpsModeFlipsTheSwitchAndAlwaysReturnsItToTheTnc) {
  // Three presses leave the switch opposite to where it stood before the first one; DTR and RTS
  // must both be on once \e has ended the terminal.
  Keys("{F8}{F8}{F8}\\e");
  TncTerminal(k(), "G", "Entering HSP: mode...");
  EXPECT_TRUE(k().radio.TncDtr);
  EXPECT_TRUE(port().dtr && port().rts);
}

// Keeps the top rows of the screen as they were at the last idle step
// while keys were still waiting: the terminal as the operator saw it
// before leaving.
class SnapshotDisplay : public Display {
 public:
  void Idle(Screen& screen, Keyboard& keys, FedMouse&) override {
    if (keys.Empty()) return;
    rows.clear();
    for (int r = 1; r <= 8; ++r) rows.push_back(RTrim(screen.TextRow(r)));
  }
  int CloseRequests() const override { return 0; }
  std::vector<std::string> rows;
};

TEST_F(TncTest, TheSwitchNoteLeavesTheConversationWhereItStood) {
  SnapshotDisplay display;
  Platform platform{tp().screen, display,      tp().keyboard, tp().mouse, tp().serial,
                    tp().clock,  tp().speaker, tp().files,    tp().shell};
  Kivo kivo(platform);
  CreateTables(kivo);
  SetUpOwnStation(kivo);
  RegisterSimulatorDevice(tp().serial, tp().clock, tp().files);
  std::string error;
  kivo.radio.Tnc = tp().serial.Open("sim:", SerialSettings{}, &error);
  ASSERT_TRUE(kivo.radio.Tnc) << error;
  Keys("mycall\r{wait 1}{F8}{wait 1}{F8}{wait 1}mycall\r{wait 1}\e");
  TncTerminal(kivo, "G", "Entering HSP: mode...");
  ASSERT_FALSE(display.rows.empty());
  std::string shown;
  for (const std::string& row : display.rows) shown += row + "\n";
  // Both answers stand one after the other below the first line, and the
  // first line keeps only its own text and the switch's note.
  EXPECT_EQ(Left(display.rows[0], 59), Pad("Entering HSP: mode...", 59)) << shown;
  EXPECT_EQ(Trim(display.rows[1]), "") << shown;
  int answers = 0;
  for (const std::string& row : display.rows) answers += row.find("MYCALL NOCALL") != std::string::npos;
  EXPECT_EQ(answers, 2) << shown;
}

}  // namespace
}  // namespace kv::test
