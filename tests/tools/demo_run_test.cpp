// The demo end to end: the program started on the bundled station
// directory with the simulator on COM1, run for two minutes of fake clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/console.h"
#include "common/platform/platform.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/platform/tncsim/simulator.h"
#include "common/program.h"
#include "common/station_bootstrap.h"
#include "common/text.h"
#include "executive/main_loop.h"
#include "executive/startup.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home_);
    std::string error;
    ASSERT_TRUE(PrepareStationDir(home_, BundledStationDir(), &error)) << error;
  }
  void TearDown() override { fs::remove_all(home_); }

  fs::path home_ = fs::temp_directory_path() / ("kivo-demo-run-" + std::to_string(getpid()));
};

TEST_F(DemoRun, StationsFromTheSimulatorShowOnTheMap) {
  TestPlatform tp(home_);
  RegisterSimulatorDevice(tp.serial, tp.clock, tp.files);
  tp.serial.MapPort("COM1:", "sim:SYSTEM\\DEMOTRAF.TXT");
  Kivo k(tp.platform);
  std::string error;
  ASSERT_TRUE(StartUp(k, "/DMO", &error)) << error;
  ASSERT_TRUE(k.radio.Tnc);
  TncSimulator* sim = SimulatorOf(*k.radio.Tnc);
  ASSERT_NE(sim, nullptr);

  // Two minutes of traffic, no key pressed: each station is drawn on the
  // map as its report arrives.
  const double end = tp.clock.EpochSeconds() + 120;
  while (tp.clock.EpochSeconds() < end && !k.con.QuitRequested) {
    MainLoopPass(k);
    WaitStep(k.con, 0.01);
  }

  std::string screen;
  for (int row = 1; row <= k.con.Rows; ++row) screen += tp.screen.TextRow(tp.screen.ShownPage(), row) + "\n";
  ASSERT_FALSE(k.con.QuitRequested) << screen;
  EXPECT_EQ(k.exec.PageName, page::Map);
  // Many of the demo's stations are in the position table by now.
  EXPECT_GT(sim->Played(), 50);
  int found = 0;
  for (const char* call : {"N0SMTN", "N0KENN", "N0MARI", "N0DECA", "N0VANC-7", "N0JEEP-5", "HAMFEST", "N0WXCB"}) {
    for (int i = 1; i <= k.st.PCount; ++i) {
      if (Left(k.st.PList[static_cast<size_t>(i)], 10) == Pad(call, 10)) {
        ++found;
        break;
      }
    }
  }
  EXPECT_EQ(found, 8);
  EXPECT_GT(k.st.PCount, 20);

  // The map shows them: their callsign labels are on the screen.
  int labels = 0;
  for (const char* call : {"N0JASP", "N0ROME", "N0CART", "N0CARL", "N0LAGR", "N0BARN", "N0MADI", "N0GAIN"}) {
    if (screen.find(call) != std::string::npos) ++labels;
  }
  EXPECT_GE(labels, 6) << screen;
}

}  // namespace
}  // namespace kv
