// Single-port switching against the simulator's switched port: the TNC
// while DTR is high, a GPS playing NMEA sentences while it is low; the
// program's passes run on the fake clock.
#include <fstream>
#include <sstream>
#include <vector>

#include "common/platform/tncsim/sim_device.h"
#include "radio/receive.h"
#include "radio/single_port.h"
#include "stations/tables.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

class HspSwitchTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    k().cfg.HspSwitching = true;
    k().cfg.GpsReadInterval = 10;
    RegisterSimulatorDevice(tp().serial, tp().clock, tp().files);
  }
  // Opens the switched port with a GPS that plays these timed lines.
  void OpenPort(const std::string& gpsLines) {
    std::ofstream(dir() / "GPS.TXT") << gpsLines;
    std::string error;
    k().radio.Tnc = tp().serial.Open("sim:;GPS.TXT", SerialSettings{}, &error);
    ASSERT_TRUE(k().radio.Tnc) << error;
    k().radio.TncDtr = true;
    k().radio.LastGpsReadTime = tp().clock.Timer();
  }
  // Runs the program's port steps for the given seconds, noting each
  // change of the switch (seconds from the start, to GPS or not).
  void Run(double seconds) {
    const double start = tp().clock.Timer();
    while (tp().clock.Timer() - start < seconds) {
      DeferredTrackedUpdate(k());
      if (TncInputDue(k())) ReceiveTnc(k());
      GpsPortStep(k());
      if (k().radio.TncDtr != lastDtr_) {
        lastDtr_ = k().radio.TncDtr;
        changes.push_back({tp().clock.Timer() - start, !lastDtr_});
        if (!lastDtr_) notices.push_back(tp().screen.TextRow(1));
      }
      if (k().radio.TncDtr) lastNotice = tp().screen.TextRow(1);
      tp().clock.Advance(0.05);
    }
  }
  struct Change {
    double at;
    bool toGps;
  };
  std::vector<Change> changes;
  std::vector<std::string> notices;
  std::string lastNotice;
  bool lastDtr_ = true;
};

const std::string kFix = "0.0\t" + Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                         "\n0.3\t" + Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") + "\n#LOOP 1\n";

TEST_F(HspSwitchTest, TheSwitchFetchesAFixEveryReadInterval) {
  OpenPort(kFix);
  Run(25);
  ASSERT_EQ(changes.size(), 4u);
  for (size_t i = 0; i < changes.size(); i += 2) {
    EXPECT_TRUE(changes[i].toGps);
    EXPECT_FALSE(changes[i + 1].toGps);
    // The GPS answered before the time-out.
    EXPECT_LT(changes[i + 1].at - changes[i].at, 2.2);
  }
  EXPECT_NEAR(changes[0].at, 10, 0.1);
  EXPECT_GT(changes[2].at - changes[1].at, 10);
  EXPECT_LT(changes[2].at - changes[1].at, 10.2);
  EXPECT_NE(notices[0].find(" Toggling for NMEA"), std::string::npos);
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@011235z4807.03N/01131.00E-054/005/KIVO/good GGA FIX/A=001789");
}

TEST_F(HspSwitchTest, ASilentGpsTimesOut) {
  OpenPort("0.0\t" + Nmea("GPGSV,1,1,00") + "\n#LOOP 1\n");
  Run(13);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NEAR(changes[1].at - changes[0].at, 2.2, 0.1);
  EXPECT_NE(tp().screen.TextRow(1).find(" HSP PORT TIME OUT"), std::string::npos);
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4000.00N/10500.00W");
}

TEST_F(HspSwitchTest, TheReadIntervalSetsThePace) {
  k().cfg.GpsReadInterval = 4;
  OpenPort("0.0\t" + Nmea("GPGSV,1,1,00") + "\n#LOOP 1\n");
  Run(20);
  // Each cycle: the interval, then the 2.2 s time-out.
  ASSERT_GE(changes.size(), 6u);
  EXPECT_NEAR(changes[2].at - changes[1].at, 4, 0.1);
}

TEST_F(HspSwitchTest, WithGpsInputOffTheSwitchStaysAtTheTnc) {
  k().cfg.GpsInputOff = true;
  OpenPort(kFix);
  Run(25);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(k().radio.Tnc->Dtr());
}

// The bundled sample GPS drives the switch as a receiver would: the first
// read brings a complete fix, and the station is where the drive starts.
TEST_F(HspSwitchTest, TheBundledSampleGpsGivesCompleteFixes) {
  std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/data/SYSTEM/GPSUNIT.TXT", std::ios::binary);
  ASSERT_TRUE(in);
  std::ostringstream sample;
  sample << in.rdbuf();
  OpenPort(sample.str());
  Run(25);
  ASSERT_GE(changes.size(), 4u);
  for (size_t i = 0; i + 1 < changes.size(); i += 2) EXPECT_LT(changes[i + 1].at - changes[i].at, 2.2);
  EXPECT_EQ(Mid(OwnRecord(), plist::Position).substr(0, 8), "3344.94N");
  EXPECT_NE(OwnRecord().find("-090/025/KIVO/good GGA FIX/A=001023"), std::string::npos) << OwnRecord();
}

// A display that notes, at every wait, whether the screen shows a text
// and where the switch stood then.
class TerminalWatcher : public Display {
 public:
  TerminalWatcher(Kivo*& kivo) : kivo_(kivo) {}
  void Idle(Screen& screen, Keyboard&, FedMouse&) override {
    if (!kivo_) return;
    std::string all;
    for (int r = 1; r <= 25; ++r) all += screen.TextRow(r) + "\n";
    if (all.find("$GPGGA") != std::string::npos) (kivo_->radio.TncDtr ? gpsWithTnc : gpsWithGps) = true;
    if (all.find("cmd:") != std::string::npos) (kivo_->radio.TncDtr ? cmdWithTnc : cmdWithGps) = true;
  }
  int CloseRequests() const override { return 0; }
  bool gpsWithGps = false, gpsWithTnc = false, cmdWithGps = false, cmdWithTnc = false;

 private:
  Kivo*& kivo_;
};

// The terminal entered for the GPS shows the GPS's sentences; F8 gives
// the port to the TNC, whose answer to the terminal's set-up waited for it.
TEST_F(HspSwitchTest, TheHspTerminalShowsTheDeviceTheSwitchConnects) {
  Kivo* watched = nullptr;
  TerminalWatcher watcher(watched);
  Platform p{tp().screen, watcher, tp().keyboard, tp().mouse, tp().serial,
             tp().clock,  tp().speaker, tp().files, tp().shell};
  Kivo kivo(p);
  CreateTables(kivo);
  kivo.cfg.HspSwitching = kivo.cfg.SinglePortGps = true;
  std::ofstream(dir() / "GPS.TXT") << kFix;
  std::string error;
  kivo.radio.Tnc = tp().serial.Open("sim:;GPS.TXT", SerialSettings{}, &error);
  ASSERT_TRUE(kivo.radio.Tnc) << error;
  watched = &kivo;
  ASSERT_TRUE(tp().keyboard.PushScript("{wait 2}{F8}{wait 2}\\e"));
  HspTerminal(kivo);
  watched = nullptr;
  EXPECT_TRUE(watcher.gpsWithGps);
  EXPECT_FALSE(watcher.cmdWithGps);  // the TNC kept its answer while the GPS had the port
  EXPECT_TRUE(watcher.cmdWithTnc);
  EXPECT_TRUE(kivo.radio.TncDtr);
  EXPECT_TRUE(kivo.radio.Tnc->Dtr());
}

}  // namespace
}  // namespace kv::test
