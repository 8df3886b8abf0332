// The simulator reached through the serial layer: the "sim:" device in
// process, and the pseudo-terminal the tncsim program offers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/platform/clock.h"
#include "common/platform/files.h"
#include "common/platform/serial.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/platform/tncsim/simulator.h"
#include "tools/tncsim/host_link.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Gives each test a station directory of its own and a simulator that runs on a fake clock, so
// playback moves with the clock and not with real time.
class SimDeviceTest : public ::testing::Test {
 protected:
  // The process id and the test name keep test runs that go on side by side out of each other's
  // files.
  static fs::path TestDir() {
    return fs::temp_directory_path() /
           ("kivo-simdev-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  void SetUp() override {
    fs::create_directories(dir_ / "System");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a port opens it.
    std::ofstream(dir_ / "System" / "Traffic.txt") << "#LOOP 20\n1\tN0AAAA>KIVO:!3345.00N/08423.00W-one\n"
                                                      "2\tN0BBBB>KIVO:>two\n";
    RegisterSimulatorDevice(opener_, clock_, files_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The order of these members matters: files_ is built from dir_, and opener_, which is handed
  // the clock and the files in SetUp, is destroyed before them.
  fs::path dir_ = TestDir();
  FakeClock clock_;
  StationDir files_{dir_};
  SerialOpener opener_;
};

TEST_F(SimDeviceTest, ComPortMappedToSimPlaysTheTrafficFile) {
  opener_.MapPort("COM1", "sim:SYSTEM\\TRAFFIC.TXT");  // the name resolves in any case
  std::string error;
  auto port = opener_.Open("COM1:", {}, &error);
  ASSERT_TRUE(port) << error;
  ASSERT_NE(SimulatorOf(*port), nullptr);
  port->Write("\x03" "MYCALL N0DEMO\r" "conv\r");
  // Takes the replies to the commands off the port, so that the next line read is the first one of
  // the playback.
  std::string reply = port->Read(1000);
  EXPECT_NE(reply.find("cmd:"), std::string::npos);
  bool complete = false;
  // The reader waits on the fake clock, so the playback advances under it.
  EXPECT_EQ(ReadPortLine(*port, clock_, 5, &complete), "N0AAAA>KIVO:!3345.00N/08423.00W-one");
  EXPECT_TRUE(complete);
  port->Read(1);  // the line feed
  EXPECT_EQ(ReadPortLine(*port, clock_, 5, &complete), "N0BBBB>KIVO:>two");

  // After conv a typed line is no longer a command but goes out as a frame, under the call set
  // with MYCALL.
  port->Write("!3347.00N/08423.00W-own\r");
  EXPECT_EQ(SimulatorOf(*port)->Frames().back().source, "N0DEMO");
  EXPECT_TRUE(port->Dsr());
}

TEST_F(SimDeviceTest, MissingTrafficFileIsAnErrorAndBareSimIsASilentTnc) {
  std::string error;
  EXPECT_EQ(opener_.Open("sim:SYSTEM\\NOPE.TXT", {}, &error), nullptr);
  EXPECT_NE(error.find("NOPE.TXT"), std::string::npos);
  auto port = opener_.Open("sim:", {}, &error);
  ASSERT_TRUE(port) << error;
  port->Write("\x03");
  EXPECT_EQ(port->Read(100), "\r\ncmd:");
  // With no traffic file nothing may arrive, however far the clock moves.
  clock_.Advance(100);
  EXPECT_EQ(port->Waiting(), 0);
  // Another port is no simulator.
  ScriptedPort scripted;
  EXPECT_EQ(SimulatorOf(scripted), nullptr);
}

TEST_F(SimDeviceTest, NamesCannotLeaveTheStationDirectory) {
  // The file really exists, one level above the station directory, so the open cannot fail merely
  // because there is nothing to find.
  fs::path outside = dir_.parent_path() / ("kivo-simdev-outside-" + std::to_string(getpid()) + ".txt");
  std::ofstream(outside) << "1\tN0EVIL>KIVO:>x\n";
  std::string error;
  auto port = opener_.Open("sim:..\\" + outside.filename().string(), {}, &error);
  EXPECT_EQ(port, nullptr);
  EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
  fs::remove(outside);
}

TEST_F(SimDeviceTest, AFullReceiveBufferLosesTheNewestBytesAndSaysSoOnce) {
  std::string lines = "#LOOP 100\n";
  // Each frame has 73 characters, 13 before the x's and 60 of them, so fifty make 3650 bytes even
  // without line ends, far more than the buffer of 256.
  for (int i = 0; i < 50; ++i) lines += "1\tN0AAAA>KIVO:>" + std::string(60, 'x') + "\n";
  std::ofstream(dir_ / "System" / "Burst.txt") << lines;
  opener_.SetBufferSize(256);
  std::string error;
  auto port = opener_.Open("sim:system/burst.txt", {}, &error);
  ASSERT_TRUE(port) << error;
  // The literal is split because c is a hex digit: written in one piece, the escape would run on
  // into conv.
  port->Write("\x03" "conv\r");
  clock_.Advance(2);
  EXPECT_EQ(port->Waiting(), 256);
  EXPECT_TRUE(port->TakeOverflow());
  // Asking clears the mark, so one overflow is reported once.
  EXPECT_FALSE(port->TakeOverflow());
  // The prompt came first and is still there, which shows that the oldest bytes are kept.
  std::string got = port->Read(256);
  EXPECT_EQ(got.substr(0, 6), "\r\ncmd:");
}

// The program's tty backend against the simulator on a pseudo-terminal.
TEST(SimPty, RoundTripThroughTheTtyBackend) {
  PtyPair pty;
  std::string error;
  ASSERT_TRUE(OpenPtyPair(pty, &error)) << error;
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 100\n1\tN0AAAA>KIVO:>heard\n"));
  auto port = OpenTtyPort(pty.slavePath, {}, 8192, &error);
  ASSERT_TRUE(port) << error;
  std::string pending;
  // Simulator and reader share this thread, so nothing is answered until PumpDescriptor runs. Each
  // round pumps and then reads, and the pieces are gathered because a reply may come in parts. The
  // limit of 200 rounds turns a missing reply into a failed check instead of a hang.
  auto exchange = [&](const std::string& until) {
    std::string got;
    for (int i = 0; i < 200 && got.find(until) == std::string::npos; ++i) {
      PumpDescriptor(pty.master, sim, pending, 10);
      got += port->Read(4096);
    }
    return got;
  };
  port->Write("\x03");
  EXPECT_NE(exchange("cmd:").find("cmd:"), std::string::npos);
  port->Write("MYCALL N0DEMO\rUN KIVO VIA RELAY\rconv\r");
  EXPECT_NE(exchange("conv").find("conv"), std::string::npos);
  // The clock moves only now, so the heard frame cannot slip into an earlier exchange and be used
  // up there.
  clock.Advance(2);
  EXPECT_NE(exchange("heard").find("N0AAAA>KIVO:>heard"), std::string::npos);
  port->Write(">from the station\r");
  // Waits for the frame to reach the simulator, not for a reply on the port.
  for (int i = 0; i < 200 && sim.Frames().empty(); ++i) PumpDescriptor(pty.master, sim, pending, 10);
  ASSERT_EQ(sim.Frames().size(), 1u);
  // The destination and the path come from the UN command: KIVO VIA RELAY turns into KIVO,RELAY.
  EXPECT_EQ(sim.Frames()[0].MonitorLine(), "N0DEMO>KIVO,RELAY:>from the station");
  // The port is closed before the terminal pair it was opened on.
  port.reset();
  ClosePtyPair(pty);
}

}  // namespace
}  // namespace kv
