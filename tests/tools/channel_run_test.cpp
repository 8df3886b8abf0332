// End to end: the tncsim program as a shared channel and two kivo
// programs on it, each a station with its own directory and callsign.
// Each must show the other on its map, whether it has a text-mode TNC or
// a KISS TNC (kiss:). And the whole demo over a KISS port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/station_bootstrap.h"
#include "common/text.h"
#include "tests/support/free_port.h"
#include "tests/tools/kivo_process.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::MakeStation;
using test::ReadAll;
using test::Spawn;
using test::WorkDir;

// A tncsim program and the lines it prints first (its listening ports).
struct Simulator {
  Simulator(const std::vector<std::string>& args, int banners) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = Spawn(args, out[1]);
    close(out[1]);
    fd = out[0];
    for (int n = 0; n < banners; ++n) {
      std::string line;
      char c;
      while (read(fd, &c, 1) == 1 && c != '\n') line += c;
      lines.push_back(line);
    }
  }
  ~Simulator() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) close(fd);
  }
  pid_t pid = -1;
  int fd = -1;
  std::vector<std::string> lines;
};

std::string FreePort() { return std::to_string(FreeTcpPort()); }

// kivo programs, each with its device on COM1 and its own station
// directory under work; returns after they ended, with their screens.
std::vector<std::string> RunStations(const fs::path& work, const std::vector<std::pair<std::string, std::string>>& runs,
                                     const std::vector<std::string>& extra = {}) {
  const std::string bin = KIVO_BINARY_DIR;
  std::vector<pid_t> stations;
  for (const auto& [name, device] : runs) {
    std::vector<std::string> args = {bin + "/executive/kivo", "--headless", "--home", (work / name).string(), "--com1",
                                     device, "--clock-rate", "4", "--run-for", "40", "--screen-text",
                                     (work / (name + ".txt")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    stations.push_back(Spawn(args));
    EXPECT_GT(stations.back(), 0);
  }
  std::vector<std::string> screens;
  for (size_t i = 0; i < stations.size(); ++i) {
    int status = 0;
    EXPECT_EQ(waitpid(stations[i], &status, 0), stations[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    screens.push_back(ReadAll(work / (runs[i].first + ".txt")));
  }
  return screens;
}

TEST(ChannelRun, TwoKivoStationsSeeEachOther) {
  const fs::path work = WorkDir("channel-run");
  MakeStation(work / "a", "N0AAA", "3347.00N");
  MakeStation(work / "b", "N0BBB", "3352.00N");
  const std::string port = FreePort();
  Simulator sim({std::string(KIVO_BINARY_DIR) + "/tools/tncsim", "--channel", port, "--quiet"}, 1);
  ASSERT_EQ(sim.lines, std::vector<std::string>{"listening on 127.0.0.1:" + port});

  const auto screens = RunStations(work, {{"a", "tcp:127.0.0.1:" + port}, {"b", "tcp:127.0.0.1:" + port}});
  EXPECT_NE(screens[0].find("N0BBB"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("N0AAA"), std::string::npos) << screens[1];
  fs::remove_all(work);
}

TEST(ChannelRun, ATextModeAndAKissStationSeeEachOther) {
  const fs::path work = WorkDir("kiss-channel-run");
  MakeStation(work / "a", "N0AAA", "3347.00N");
  MakeStation(work / "b", "N0BBB", "3352.00N");
  const std::string text = FreePort(), kiss = FreePort();
  Simulator sim({std::string(KIVO_BINARY_DIR) + "/tools/tncsim", "--channel", text, "--channel-kiss", kiss, "--quiet"},
                2);
  ASSERT_EQ(sim.lines, (std::vector<std::string>{"listening on 127.0.0.1:" + text,
                                                 "listening on 127.0.0.1:" + kiss + " (KISS)"}));

  const auto screens = RunStations(work, {{"a", "tcp:127.0.0.1:" + text}, {"b", "kiss:127.0.0.1:" + kiss}});
  EXPECT_NE(screens[0].find("N0BBB"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("N0AAA"), std::string::npos) << screens[1];
  fs::remove_all(work);
}

TEST(ChannelRun, TheDemoOverAKissPort) {
  const fs::path work = WorkDir("kiss-demo-run");
  std::string error;
  ASSERT_TRUE(PrepareStationDir(work / "demo", BundledStationDir(), &error)) << error;
  const std::string port = FreePort();
  Simulator sim({std::string(KIVO_BINARY_DIR) + "/tools/tncsim", "--kiss", port, "--clock-rate", "4",
                 (work / "demo" / "SYSTEM" / "DEMOTRAF.TXT").string()},
                1);
  ASSERT_EQ(sim.lines, std::vector<std::string>{"listening on 127.0.0.1:" + port + " (KISS)"});

  const auto screens = RunStations(work, {{"demo", "kiss:127.0.0.1:" + port}}, {"--demo"});
  // The demo's stations are drawn, and the station's own frames reached
  // the simulator as UI frames.
  int labels = 0;
  for (const char* call : {"N0JASP", "N0KENN", "N0SMTN", "N0VANC-7", "N0LAGR", "N0BARN", "N0WXGW", "N0GRIF"}) {
    if (screens[0].find(call) != std::string::npos) ++labels;
  }
  EXPECT_GE(labels, 6) << screens[0];
  std::string printed;
  char buf[4096];
  fcntl(sim.fd, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(sim.fd, buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
  EXPECT_NE(printed.find("sent 1: N0DEMO>KIVO,RELAY:@"), std::string::npos) << printed;
  fs::remove_all(work);
}

}  // namespace
}  // namespace kv
