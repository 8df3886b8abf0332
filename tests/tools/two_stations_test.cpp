// Two stations on one simulated radio channel: each hears the other's
// position report and puts it in its table, whether both have a text-mode
// TNC or one of them a KISS TNC behind a kiss: port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/platform/kiss_port.h"
#include "common/platform/platform.h"
#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/kiss_station.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/main_loop.h"
#include "radio/receive.h"
#include "stations/tables.h"
#include "tests/support/test_dir.h"

namespace kv::test {
namespace {

// A text-mode TNC on the channel.
std::unique_ptr<SerialPort> TextTnc(FakeClock&, RadioChannel& channel) { return OpenChannelPort(channel, "channel"); }

// A KISS TNC on the channel behind a kiss: port.
std::unique_ptr<SerialPort> KissTnc(FakeClock& clock, RadioChannel& channel) {
  return std::make_unique<KissPort>("kiss:channel", clock, OpenKissChannelPort(channel, "kiss link"), nullptr, 0, 8192);
}

using TncMaker = std::unique_ptr<SerialPort> (*)(FakeClock&, RadioChannel&);

// One station: its own directory and screen, the clock of the channel.
struct Station {
  Station(const std::string& call, const std::string& position, FakeClock& clock, RadioChannel& channel,
          TncMaker tnc = TextTnc)
      : dir(FreshTestDir("kivo_two_" + call)),
        tp(dir),
        platform{tp.screen, tp.display, tp.keyboard, tp.mouse, tp.serial, clock, tp.speaker, tp.files, tp.shell},
        k(platform) {
    std::filesystem::create_directories(dir / "SYSTEM");
    std::ofstream(dir / "SYSTEM" / "initTAPR.tnc") << "MONITOR ON\n";
    CreateTables(k);
    k.cfg.Callsign = Pad(call, 9);
    k.st.PList[0] = Pad(Pad(call, 10) + "011200 @011200z" + position + "-000/000Home", 80);
    k.st.LList[0] = Pad(Pad(call, 10) + "011200 >Station " + call, 120);
    TimeStamp(k);
    tp.serial.MapPort("COM1:", "channel");
    tp.serial.Offer("channel", tnc(clock, channel));
    OpenPorts(k);
  }
  ~Station() { RemoveTestDir(dir); }
  std::string Heard(const std::string& call) {
    FindP(k, Pad(call, 10));
    return k.st.PM > 0 ? k.st.PList[static_cast<size_t>(k.st.PM)] : std::string();
  }
  std::filesystem::path dir;
  TestPlatform tp;
  Platform platform;
  Kivo k;
};

// Sixty seconds of both main loops: each station's position report must
// reach the other's table, and its own come back through the digipeater.
void EachHearsTheOther(TncMaker second) {
  FakeClock clock;
  RadioChannel channel(clock, Traffic{});
  Station a("N0AAA", "4000.00N/07500.00W", clock, channel);
  Station b("N0BBB", "4100.00N/07600.00W", clock, channel, second);
  ASSERT_EQ(channel.Size(), 2u);
  ASSERT_TRUE(b.k.radio.Tnc);
  EXPECT_EQ(b.k.radio.Tnc->Device(), second == KissTnc ? "kiss:channel" : "channel");

  const double end = clock.EpochSeconds() + 60;
  while (clock.EpochSeconds() < end) {
    MainLoopPass(a.k);
    MainLoopPass(b.k);
    clock.Advance(0.05);
  }
  EXPECT_EQ(Mid(b.Heard("N0AAA"), 26, 18), "4000.00N/07500.00W");
  EXPECT_EQ(Mid(a.Heard("N0BBB"), 26, 18), "4100.00N/07600.00W");
  // Each also heard its own report come back through the digipeater.
  EXPECT_GT(a.k.proto.OwnHeardTime, 0);
  EXPECT_GT(b.k.proto.OwnHeardTime, 0);
  EXPECT_GE(channel.Carried(), 4);  // a beacon and a position each at least
}

TEST(TwoStations, EachPositionReportAppearsInTheOtherTable) { EachHearsTheOther(TextTnc); }

TEST(TwoStations, ATextModeAndAKissStationHearEachOther) { EachHearsTheOther(KissTnc); }

}  // namespace
}  // namespace kv::test
