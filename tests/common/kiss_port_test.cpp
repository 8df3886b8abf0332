// The kiss: port: a KISS TNC behind the text-mode TNC's interface, its
// link scripted; and KISS clients on the shared channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform/ax25.h"
#include "common/platform/clock.h"
#include "common/platform/kiss.h"
#include "common/platform/kiss_port.h"
#include "common/platform/serial.h"
#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/kiss_station.h"

namespace kv {
namespace {

// The UI frames in a KISS byte stream, as monitor lines.
std::vector<std::string> FramesIn(const std::string& kiss, int port = 0) {
  KissDecoder decoder(port);
  decoder.Feed(kiss);
  std::vector<std::string> lines;
  std::string bytes;
  while (decoder.Next(bytes)) {
    auto frame = DecodeAx25(bytes);
    EXPECT_TRUE(frame && frame->IsUi() && frame->pid == kAx25NoLayer3);
    if (frame) lines.push_back(Ax25MonitorLine(*frame));
  }
  return lines;
}

std::string KissOf(const std::string& monitorLine, int port = 0) {
  auto frame = ParseMonitorLine(monitorLine);
  std::string bytes;
  EXPECT_TRUE(frame && EncodeAx25(*frame, bytes));
  return KissFrame(bytes, port);
}

class KissPortTest : public ::testing::Test {
 protected:
  // A port on KISS port kissPort whose link is a scripted port; every
  // reconnection takes the next link offered in links_ (none: it fails).
  void Open(int kissPort = 0, bool reconnects = true) {
    auto first = std::make_unique<ScriptedPort>("link");
    link_ = first.get();
    KissPort::LinkOpener reopen;
    if (reconnects) {
      reopen = [this](std::string* error) -> std::unique_ptr<SerialPort> {
        attempts_.push_back(clock_.EpochSeconds() - start_);
        if (links_.empty()) {
          *error = "refused";
          return nullptr;
        }
        auto next = std::move(links_.front());
        links_.erase(links_.begin());
        link_ = next.get();
        return next;
      };
    }
    port_ = std::make_unique<KissPort>("kiss:test", clock_, std::move(first), reopen, kissPort, 8192);
  }
  std::string Host() { return port_->Read(1 << 20); }
  // The station set up as the program's initialisation does it.
  void SetUp(const std::string& unproto) {
    port_->Write("\x03\x03\x03");
    for (const std::string& line : std::vector<std::string>{"MONITOR ON", "MCOM OFF", "MYCALL N0KIS", "UNPROTO " + unproto, "MYA RELAY", "conv"})
      port_->Write(line + "\r");
    Host();
  }

  FakeClock clock_;
  double start_ = clock_.EpochSeconds();
  std::unique_ptr<KissPort> port_;
  ScriptedPort* link_ = nullptr;
  std::vector<std::unique_ptr<ScriptedPort>> links_;
  std::vector<double> attempts_;
};

TEST_F(KissPortTest, AnswersTheSetUpCommandsAsATextModeTnc) {
  Open();
  port_->Write("\x03");
  EXPECT_EQ(Host(), "\r\ncmd:");
  port_->Write("MYCALL n0kis-3\r");
  EXPECT_EQ(Host(), "MYCALL n0kis-3\r\ncmd:");
  port_->Write("UN KIVO VIA RELAY,WIDE2-1\rUN\r");
  EXPECT_EQ(Host(), "UN KIVO VIA RELAY,WIDE2-1\r\ncmd:UN\r\nUNPROTO KIVO VIA RELAY,WIDE2-1\r\ncmd:");
  port_->Write("MYCALL TOOLONGCALL\r");
  EXPECT_EQ(Host(), "MYCALL TOOLONGCALL\r\n?bad\r\ncmd:");
  EXPECT_EQ(port_->Tnc().Setting("MYCALL"), "N0KIS-3");
  EXPECT_EQ(port_->TakeNotice(), "Bad AX.25 call TOOLONGCALL");
  port_->Write("UNPROTO KIVO VIA WIDE2-16\r");
  Host();
  EXPECT_EQ(port_->TakeNotice(), "Bad AX.25 call KIVO VIA WIDE2-16");
  EXPECT_EQ(port_->Tnc().Unproto().Text(), "KIVO VIA RELAY,WIDE2-1");
  // Connected mode is not there: answered as by a TNC without it.
  port_->Write("C N0XYZ\r");
  EXPECT_EQ(Host(), "C N0XYZ\r\n?bad\r\ncmd:");
  EXPECT_NE(port_->Limits().find("no connected mode"), std::string::npos);
  port_->Write("conv\r");
  Host();
  EXPECT_TRUE(port_->Tnc().Converse());
  EXPECT_TRUE(link_->written.empty()) << "commands stay in the port";
}

TEST_F(KissPortTest, EachConverseLineIsOneUiFrameOnTheUnprotoPath) {
  Open(5);
  SetUp("KIVO VIA RELAY,WIDE2-2");
  port_->Write("!4000.00N/07500.00W-first\r>status\r");
  EXPECT_EQ(FramesIn(link_->written, 5),
            (std::vector<std::string>{"N0KIS>KIVO,RELAY,WIDE2-2:!4000.00N/07500.00W-first",
                                      "N0KIS>KIVO,RELAY,WIDE2-2:>status"}));
  EXPECT_EQ(static_cast<unsigned char>(link_->written[1]), 0x50) << "KISS port 5, data frame";
  EXPECT_EQ(port_->Counts().sent, 2);
  // Control 0x03 and PID 0xF0 on the wire.
  KissDecoder decoder(5);
  decoder.Feed(link_->written);
  std::string bytes;
  ASSERT_TRUE(decoder.Next(bytes));
  EXPECT_EQ(static_cast<unsigned char>(bytes[7 * 4]), 0x03);
  EXPECT_EQ(static_cast<unsigned char>(bytes[7 * 4 + 1]), 0xF0);
  // A line too long for one frame is not cut into pieces: it is refused.
  link_->written.clear();
  port_->Write(std::string(257, 'x') + "\r");
  EXPECT_TRUE(link_->written.empty());
  EXPECT_EQ(port_->Counts().refused, 1);
  EXPECT_EQ(port_->TakeNotice(), "Not sent: packet over 256 bytes");
}

TEST_F(KissPortTest, UiFramesHeardBecomeMonitorLines) {
  Open();
  SetUp("KIVO");
  link_->Feed(KissOf("N0AAA-7>KIVO,RELAY,WIDE*:!4000.00N/07500.00W>mobile"));
  link_->Feed(KissOf("N0BBB>KIVO:>on another port", 1));
  // Not AX.25 at all, and an I frame: neither is monitored.
  link_->Feed(KissFrame("garbage that is no frame"));
  std::string iframe;
  ASSERT_TRUE(EncodeAx25({{"N0CCC", 0, false}, {"N0DDD", 0, false}, {}, 0x00, 0xF0, "connected"}, iframe));
  link_->Feed(KissFrame(iframe));
  link_->Feed(KissOf("N0EEE>KIVO:>last"));
  EXPECT_EQ(Host(), "N0AAA-7>KIVO,RELAY,WIDE*:!4000.00N/07500.00W>mobile\r\nN0EEE>KIVO:>last\r\n");
  EXPECT_EQ(port_->Counts().heard, 2);
  EXPECT_EQ(port_->Counts().corrupt, 1);
  EXPECT_EQ(port_->Counts().notUi, 1);

  // MONITOR OFF: frames heard are not shown.
  port_->Write("\x03MONITOR OFF\rCONV\r");
  Host();
  link_->Feed(KissOf("N0AAA>KIVO:>quiet"));
  EXPECT_EQ(Host(), "");
}

TEST_F(KissPortTest, ALostLinkIsNotedAndOpenedAgainWithoutLosingWhatWasSent) {
  Open();
  SetUp("KIVO VIA WIDE");
  link_->Feed(std::string(1, static_cast<char>(kFend)) + std::string(1, '\0') + "half a fra");
  link_->lost = true;
  EXPECT_EQ(port_->TakeNotice(), "KISS link lost, reconnecting");
  EXPECT_EQ(port_->TakeNotice(), "");
  EXPECT_FALSE(port_->Lost()) << "the program goes on writing to it";
  port_->Write(">while away\r");
  EXPECT_EQ(Host(), ">while away\r\n");
  EXPECT_EQ(port_->Queued(), 1u);

  // Attempts after 1, 3 and 7 seconds: the pause doubles.
  for (int i = 0; i < 80; ++i) {
    clock_.Advance(0.1);
    port_->Waiting();
  }
  EXPECT_EQ(attempts_.size(), 3u);
  if (attempts_.size() == 3u) {
    EXPECT_NEAR(attempts_[0], 1, 0.15);
    EXPECT_NEAR(attempts_[1], 3, 0.15);
    EXPECT_NEAR(attempts_[2], 7, 0.15);
  }
  links_.push_back(std::make_unique<ScriptedPort>("link 2"));
  clock_.Advance(8);
  port_->Waiting();
  ASSERT_TRUE(port_->Connected());
  EXPECT_EQ(port_->TakeNotice(), "KISS link back");
  EXPECT_EQ(FramesIn(link_->written), std::vector<std::string>{"N0KIS>KIVO,WIDE:>while away"});
  EXPECT_EQ(port_->Queued(), 0u);
  // The frame cut off by the loss is dropped, not joined to the next.
  link_->Feed("me" + KissOf("N0AAA>KIVO:>whole"));
  EXPECT_EQ(Host(), "N0AAA>KIVO:>whole\r\n");
  EXPECT_EQ(port_->Drops().unfinished, 1);
}

TEST_F(KissPortTest, ASerialLinkThatIsGoneStaysGone) {
  Open(0, false);
  link_->lost = true;
  EXPECT_EQ(port_->TakeNotice(), "KISS link lost");
  EXPECT_TRUE(port_->Lost());
}

TEST(KissDevice, DeviceTextsNameTheLinkAndThePort) {
  struct Case {
    const char* text;
    bool ok;
    const char* link;
    bool tcp;
    int port;
  } cases[] = {
      {"kiss:127.0.0.1:8001", true, "127.0.0.1:8001", true, 0},
      {"KISS:localhost:8001/3", true, "localhost:8001", true, 3},
      {"kiss:[::1]:8001/15", true, "[::1]:8001", true, 15},
      {"kiss:/dev/ttyUSB0", true, "/dev/ttyUSB0", false, 0},
      {"kiss:/dev/pts/3", true, "/dev/pts/3", false, 0},
      {"kiss:host:8001/16", false, "", false, 0},
      {"kiss:host:8001/", false, "", false, 0},
      {"kiss:host", false, "", false, 0},
      {"kiss:", false, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KissDevice d;
    std::string error;
    EXPECT_EQ(ParseKissDevice(c.text, d, &error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(d.link, c.link);
    EXPECT_EQ(d.tcp, c.tcp);
    EXPECT_EQ(d.port, c.port);
  }
  // Opening one whose far end is not there says why.
  FakeClock clock;
  SerialOpener opener;
  RegisterKissDevice(opener, clock);
  std::string error;
  EXPECT_FALSE(opener.Open("kiss:/nonexistent/tty", {}, &error));
  EXPECT_NE(error.find("/nonexistent/tty"), std::string::npos) << error;
}

TEST(KissChannel, TextModeAndKissStationsHearEachOther) {
  FakeClock clock;
  SimOptions options;
  options.echoDelay = 1;
  RadioChannel channel(clock, ParseTraffic("0.5\tN0TRF>KIVO:>from the file\n#LOOP 100\n"), options);
  TncSimulator& text = channel.Join();
  text.FromHost("\x03MYCALL N0TXT\rUNPROTO KIVO\rCONV\r");
  text.ToHost();
  KissStation kiss(channel);
  ASSERT_EQ(channel.Size(), 2u);

  kiss.FromClient(KissOf("N0KIS>KIVO,RELAY:>from kiss"));
  text.FromHost(">from text\r");
  clock.Advance(0.6);
  channel.Step();
  EXPECT_EQ(text.ToHost(), "N0KIS>KIVO,RELAY:>from kiss\r\n>from text\r\nN0TRF>KIVO:>from the file\r\n");
  EXPECT_EQ(FramesIn(kiss.ToClient()),
            (std::vector<std::string>{"N0TRF>KIVO:>from the file", "N0TXT>KIVO:>from text"}));
  // The KISS station's own frame comes back from the digipeater.
  clock.Advance(1);
  EXPECT_EQ(FramesIn(kiss.ToClient()), std::vector<std::string>{"N0KIS>KIVO,RELAY*:>from kiss"});
  // Traffic that is no AX.25 frame is not sent to a KISS client.
  channel.Send(channel.JoinOuter(), "KIVO DE N0HF/151415/plain text", "");
  EXPECT_TRUE(FramesIn(kiss.ToClient()).empty());
  EXPECT_EQ(kiss.Unsendable(), 1);
}

}  // namespace
}  // namespace kv
