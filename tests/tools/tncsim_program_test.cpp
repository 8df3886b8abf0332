// The tncsim program on a pseudo-terminal, driven through the program's
// tty backend, as an operator would use it with kivo --com1 PATH.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/feed_port.h"
#include "common/platform/serial.h"
#include "tests/support/free_port.h"
#include "tools/tncsim/host_link.h"

extern char** environ;

namespace kv {
namespace {

namespace fs = std::filesystem;

// Starts tncsim with args, its standard output (stream 1) or standard error
// (stream 2) going to a pipe whose reading end is left in readEnd; the
// process id, 0 when it could not be started.
pid_t SpawnTncsim(const std::vector<std::string>& args, int stream, int& readEnd) {
  const std::string program = std::string(KIVO_BINARY_DIR) + "/tools/tncsim";
  int pipeEnds[2];
  if (!fs::exists(program) || pipe(pipeEnds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], stream);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  readEnd = pipeEnds[0];
  return pid;
}

// The next line the program writes to fd (its banner), without the line end.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST(TncsimProgram, ServesATrafficFileOnAPty) {
  const fs::path traffic = fs::temp_directory_path() / ("kivo-tncsim-program-" + std::to_string(getpid()) + ".txt");
  std::ofstream(traffic) << "#LOOP 100\n0.5\tN0AAAA>KIVO:>from the file\n";
  int out = -1;
  const pid_t pid = SpawnTncsim({"--pty", "--quiet", "--echo-delay", "0.2", traffic.string()}, 1, out);
  ASSERT_NE(pid, 0);
  // The first line of output is the device to open.
  const std::string path = ReadLine(out);
  close(out);
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

  std::string error;
  auto port = OpenTtyPort(path, {}, 8192, &error);
  ASSERT_TRUE(port) << error;
  std::string got;
  auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 2000 && got.find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      got += port->Read(4096);
    }
    return got;
  };
  port->Write("\x03");
  EXPECT_NE(waitFor("cmd:").find("cmd:"), std::string::npos);
  port->Write("MYCALL N0DEMO\rUN KIVO VIA RELAY\rconv\r>hello\r");
  // The frame comes back repeated by the simulated digipeater, and the
  // traffic file plays.
  EXPECT_NE(waitFor("N0DEMO>KIVO,RELAY*:>hello").find("N0DEMO>KIVO,RELAY*:>hello"), std::string::npos) << got;
  EXPECT_NE(waitFor("N0AAAA>KIVO:>from the file").find("N0AAAA>KIVO:>from the file"), std::string::npos) << got;

  port.reset();
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::remove(traffic);
}

// Reads from port until text has come (or so long has passed that it
// never will).
std::string WaitFor(SerialPort& port, std::string& got, const std::string& text) {
  for (int i = 0; i < 2000 && got.find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    got += port.Read(4096);
  }
  return got;
}

// Ends the program, which must exit cleanly; the rest of what it wrote to
// out.
std::string StopAndRead(pid_t pid, int out) {
  kill(pid, SIGTERM);
  std::string report;
  char c;
  while (read(out, &c, 1) == 1) report += c;
  close(out);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return report;
}

TEST(TncsimProgram, AChannelCarriesOneStationsFramesToTheOthers) {
  const int tcpPort = FreeTcpPort();
  const std::string portText = std::to_string(tcpPort);
  int out = -1;
  const pid_t pid = SpawnTncsim({"--channel", portText, "--echo-delay", "0.2"}, 1, out);
  ASSERT_NE(pid, 0);
  ASSERT_EQ(ReadLine(out), "listening on 127.0.0.1:" + portText);

  std::string error;
  auto a = OpenTcpPort("127.0.0.1:" + portText, 8192, &error);
  ASSERT_TRUE(a) << error;
  auto b = OpenTcpPort("127.0.0.1:" + portText, 8192, &error);
  ASSERT_TRUE(b) << error;
  std::string gotA, gotB;
  a->Write("\x03MYCALL N0AAA\rUN KIVO VIA RELAY\rconv\r");
  b->Write("\x03MYCALL N0BBB\rconv\r");
  WaitFor(*a, gotA, "conv");
  WaitFor(*b, gotB, "conv");
  a->Write("!4000.00N/07500.00W-from A\r");
  EXPECT_NE(WaitFor(*b, gotB, "N0AAA>KIVO,RELAY:!4000.00N/07500.00W-from A").find("N0AAA>KIVO,RELAY:"),
            std::string::npos)
      << gotB;
  EXPECT_NE(WaitFor(*a, gotA, "N0AAA>KIVO,RELAY*:").find("N0AAA>KIVO,RELAY*:!4000.00N"), std::string::npos) << gotA;

  // A station that leaves does not stop the channel.
  a.reset();
  auto c2 = OpenTcpPort("127.0.0.1:" + portText, 8192, &error);
  ASSERT_TRUE(c2) << error;
  std::string gotC;
  c2->Write("\x03MYCALL N0CCC\rconv\r>hello B\r");
  EXPECT_NE(WaitFor(*b, gotB, "N0CCC>CQ:>hello B").find("N0CCC>CQ:>hello B"), std::string::npos) << gotB;
  // The program reports what it carried.
  b.reset();
  c2.reset();
  const std::string report = StopAndRead(pid, out);
  EXPECT_NE(report.find("sent 1: N0AAA>KIVO,RELAY:!4000.00N/07500.00W-from A"), std::string::npos) << report;
}

TEST(TncsimProgram, AFeedLogsTheLoginThenPlaysTheTrafficWithComments) {
  const fs::path traffic = fs::temp_directory_path() / ("kivo-tncsim-feed-" + std::to_string(getpid()) + ".txt");
  std::ofstream(traffic) << "#LOOP 100\n0.5\tN0AAAA>KIVO:>from the feed\n";
  const int tcpPort = FreeTcpPort();
  const std::string portText = std::to_string(tcpPort);
  int out = -1;
  // Fast, so that the comment of every 20 seconds comes soon.
  const pid_t pid = SpawnTncsim({"--feed", portText, "--clock-rate", "100", traffic.string()}, 1, out);
  ASSERT_NE(pid, 0);
  ASSERT_EQ(ReadLine(out), "listening on 127.0.0.1:" + portText + " (feed)");

  FakeClock clock;
  SerialOpener opener;
  RegisterFeedDevice(opener, clock);
  std::string error;
  auto port = opener.Open("feed:127.0.0.1:" + portText, {}, &error);
  ASSERT_TRUE(port) << error;
  port->SetLoginLine("user N0TEST filter r/40/-105/100");
  std::string got, notes;
  auto waitFor = [&](const std::string& text, std::string& in) {
    for (int i = 0; i < 1000 && in.find(text) == std::string::npos; ++i) {
      got += port->Read(4096);
      notes += port->TakeNotice() + "\n";
      if (in.find(text) == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return in.find(text) != std::string::npos;
  };
  EXPECT_TRUE(waitFor("N0AAAA>KIVO:>from the feed\r", got)) << got;
  EXPECT_TRUE(waitFor("# logresp N0TEST unverified", notes)) << notes;
  EXPECT_TRUE(waitFor("# tncsim feed ", notes)) << notes;
  EXPECT_EQ(got.find('#'), std::string::npos) << got;  // comments are no monitor lines

  port.reset();
  const std::string report = StopAndRead(pid, out);
  EXPECT_NE(report.find("login 1: user N0TEST filter r/40/-105/100"), std::string::npos) << report;
  fs::remove(traffic);
}

// Runs tncsim with args to its end; its standard error and exit status.
struct Ended {
  std::string err;
  int status = -1;
};
Ended RunToEnd(const std::vector<std::string>& args) {
  int err = -1;
  Ended e;
  const pid_t pid = SpawnTncsim(args, 2, err);
  if (pid == 0) return e;
  char c;
  while (read(err, &c, 1) == 1) e.err += c;
  close(err);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) e.status = WEXITSTATUS(status);
  return e;
}

TEST(TncsimProgram, TheSwitchedPortNeedsASerialDevice) {
  const fs::path gps = fs::temp_directory_path() / ("kivo-tncsim-gps-" + std::to_string(getpid()) + ".txt");
  std::ofstream(gps) << "0.5\t$GPGGA,1\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } const cases[] = {
      {{"--pty", "--gps", gps.string(), gps.string()}, 2, "--gps needs --tty"},
      {{"--tcp", "20001", "--gps", gps.string(), gps.string()}, 2, "--gps needs --tty"},
      {{"--tty", "/dev/null", "--gps", "/nonexistent/gps.txt", gps.string()}, 1, "gps.txt"},
      {{"--tty", "/dev/null", gps.string()}, 1, "not a terminal"},
      {{"--tty", "/dev/null", "--baud", "1234", gps.string()}, 1, "no such bit rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const Ended e = RunToEnd(c.args);
    EXPECT_EQ(e.status, c.status);
    EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
  }
  fs::remove(gps);
}

// On a device without modem lines (here a pty) the host's DTR reads as
// high: the switched port is the TNC, and the GPS stays silent.
TEST(TncsimProgram, ASwitchedPortWithoutModemLinesIsTheTnc) {
  const std::string stem = fs::temp_directory_path() / ("kivo-tncsim-tty-" + std::to_string(getpid()));
  std::ofstream(stem + "-traffic.txt") << "#LOOP 100\n0.5\tN0AAAA>KIVO:>from the file\n";
  std::ofstream(stem + "-gps.txt") << "#LOOP 1\n0.1\t$GPGGA,from the gps\n";
  PtyPair host;
  std::string error;
  ASSERT_TRUE(OpenPtyPair(host, &error)) << error;
  const std::string gpsFile = stem + "-gps.txt", trafficFile = stem + "-traffic.txt";
  int out = -1;
  const pid_t pid = SpawnTncsim({"--quiet", "--tty", host.slavePath, "--gps", gpsFile, trafficFile}, 1, out);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(ReadLine(out), "serving on " + host.slavePath + " (switched: GPS while DTR is low)");
  close(out);

  std::string got;
  auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 2000 && got.find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      char buf[4096];
      const ssize_t n = read(host.master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got.find(text) != std::string::npos;
  };
  EXPECT_TRUE(waitFor("N0AAAA>KIVO:>from the file")) << got;
  ASSERT_EQ(write(host.master, "\x03", 1), 1);
  EXPECT_TRUE(waitFor("cmd:")) << got;
  EXPECT_EQ(got.find("$GPGGA"), std::string::npos) << got;

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ClosePtyPair(host);
  fs::remove(gpsFile);
  fs::remove(trafficFile);
}

}  // namespace
}  // namespace kv
