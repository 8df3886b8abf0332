// The gpsd source end to end: Debian's gpsd, fed by gpsfake with a small
// NMEA log, read through a "gpsd:HOST:PORT" port as the GPS on its own
// port; then gpsd goes away (noted, retried) and comes back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "common/platform/gpsd_port.h"
#include "common/platform/serial.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"
#include "tests/support/free_port.h"

extern char** environ;

namespace kv::test {
namespace {

// Whether something accepts connections on the local port (real time,
// bounded only against a hang).
bool WaitForListener(int port) {
  for (int i = 0; i < 2400; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool HaveGpsfake() { return std::system("command -v gpsfake >/dev/null 2>&1 && command -v gpsd >/dev/null 2>&1") == 0; }

// gpsfake (and the gpsd it starts) in a process group of its own, ended
// with the test.
class Gpsfake {
 public:
  Gpsfake(const std::string& log, int port) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const std::string p = std::to_string(port);
    const char* argv[] = {"gpsfake", "-q", "-P", p.c_str(), "-c", "0.1", log.c_str(), nullptr};
    if (posix_spawnp(&pid_, "gpsfake", nullptr, &attr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
  }
  ~Gpsfake() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

class GpsdTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    if (!HaveGpsfake()) GTEST_SKIP() << "gpsd and gpsfake are not installed (scripts/deps.sh installs them)";
    k().cfg.SinglePortGps = false;
    k().cfg.GpsOnAux = true;
    log_ = (dir() / "fix.nmea").string();
    std::ofstream out(log_, std::ios::binary);
    for (int i = 0; i < 4; ++i)
      out << Nmea("GPGGA,154500,3953.120,N,10502.440,W,1,07,1.1,1612.0,M,-21.5,M,,") << "\r\n"
          << Nmea("GPVTG,045.0,T,,M,012.3,N,22.8,K") << "\r\n";
    port_ = FreeTcpPort();
    wall_ = MakeSystemClock();
  }
  // Waits (real time, bounded; gpsfake starts slowly on a loaded machine)
  // until the port holds at least n bytes. The bound only ends a test that
  // hangs; it is not a guess of how long the wait takes.
  bool WaitForBytes(SerialPort& p, int n, int seconds = 45) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (p.Waiting() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // One GPS read of the main loop, the read interval passed.
  void ReadGps() {
    tp().clock.Advance(k().cfg.GpsReadInterval + 1);
    GpsPortStep(k());
    Wait(3);
  }
  std::string log_;
  int port_ = 0;
  std::unique_ptr<Clock> wall_;
};

TEST_F(GpsdTest, SentencesFromGpsdMakeTheOwnPositionAndALostLinkIsRetried) {
  auto fake = std::make_unique<Gpsfake>(log_, port_);
  ASSERT_TRUE(fake->Running());
  const std::string device = "gpsd:127.0.0.1:" + std::to_string(port_);
  k().radio.Aux = OpenGpsdPort(device, *wall_, 8192);
  SerialPort& gps = *k().radio.Aux;
  EXPECT_EQ(gps.Device(), device);
  ASSERT_TRUE(WaitForBytes(gps, 300)) << "nothing from gpsd";
  // Only whole NMEA sentences arrive, none of gpsd's own JSON.
  const std::string head = gps.Read(200);
  EXPECT_EQ(head.find('{'), std::string::npos) << head;
  // Whole GGA and VTG pairs waiting (at most the 500 bytes a read keeps).
  ASSERT_TRUE(WaitForBytes(gps, 400)) << "gpsd stopped sending";
  ReadGps();
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@011545z3953.12N/10502.44W-045/012/KIVO/good GGA FIX/A=005288");

  // gpsd goes away: the port is lost, and the screen says so.
  fake->Stop();
  for (int i = 0; i < 600 && !gps.Lost(); ++i) {
    gps.Waiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gps.Lost());
  GpsPortStep(k());
  EXPECT_NE(tp().screen.TextRow(1).find("GPS LINK LOST"), std::string::npos);

  // It comes back: the port connects again by itself.
  gps.Read(gps.Waiting());
  k().st.PList[0] = Pad(Mid(OwnRecord(), 1, 25) + "0000.00N/00000.00W-", 80);
  fake = std::make_unique<Gpsfake>(log_, port_);
  ASSERT_TRUE(WaitForListener(port_)) << "gpsd did not start again";
  ASSERT_TRUE(WaitForBytes(gps, 300, 120)) << "no reconnection";
  EXPECT_FALSE(gps.Lost());
  GpsPortStep(k());  // within the read interval: only the notice
  EXPECT_NE(tp().screen.TextRow(1).find("GPS LINK BACK"), std::string::npos);
  ReadGps();
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "3953.12N/10502.44W");
}

TEST_F(GpsdTest, NoGpsdIsALostPortThatKeepsTrying) {
  auto gps = OpenGpsdPort("gpsd:127.0.0.1:" + std::to_string(port_), *wall_, 8192);
  EXPECT_TRUE(gps->Lost());
  EXPECT_EQ(gps->Waiting(), 0);
  Gpsfake fake(log_, port_);
  // gpsd may take long to come up on a busy machine; once it listens, the
  // port's next try (at most 30 s apart) connects.
  ASSERT_TRUE(WaitForListener(port_)) << "gpsd did not start";
  ASSERT_TRUE(WaitForBytes(*gps, 100, 120)) << "no connection after gpsd started";
  EXPECT_FALSE(gps->Lost());
}

}  // namespace
}  // namespace kv::test
