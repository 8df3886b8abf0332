// End to end: the tncsim program as a shared channel and two kivo
// programs on it, each a station with its own directory and callsign.
// Each must have the other in its station table, whether it has a
// text-mode TNC or a KISS TNC (kiss:). And the whole demo over a KISS port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/station_bootstrap.h"
#include "common/text.h"
#include "stations/record_layout.h"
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
  // Blocks until the given number of lines has been read, so the ports are open before a station
  // is started. The number must match what the program prints: one too many would wait on a
  // program that stays up.
  Simulator(const std::vector<std::string>& args, int banners) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = Spawn(args, out[1]);
    // With the test's write end closed, read sees the end of the pipe if the program exits early;
    // the banner then comes out empty instead of the test hanging.
    close(out[1]);
    fd = out[0];
    for (int n = 0; n < banners; ++n) {
      std::string line;
      // One byte at a time, so that nothing after the last banner is consumed and later output
      // stays in the pipe for the test to read.
      char c;
      while (read(fd, &c, 1) == 1 && c != '\n') line += c;
      lines.push_back(line);
    }
  }
  ~Simulator() {
    // The check matters: kill with -1 would signal every process the user may signal. Waiting
    // afterwards reaps the child.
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

// The station tables of running kivo programs, read from their web views.
using Tables = std::vector<std::string>;

// kivo programs, each with its device on COM1, its own station directory
// under work and a web view; they run until done says their tables (each
// /stations.json as text) show what they should, and are ended then. The
// wait is for that event: the bound on it only stops a broken test.
Tables RunStations(const fs::path& work, const std::vector<std::pair<std::string, std::string>>& runs,
                   const std::function<bool(const Tables&)>& done, const std::vector<std::string>& extra = {}) {
  const std::string bin = KIVO_BINARY_DIR;
  std::vector<pid_t> stations;
  std::vector<std::unique_ptr<httplib::Client>> views;
  for (const auto& [name, device] : runs) {
    const int web = FreeTcpPort();
    std::vector<std::string> args = {bin + "/executive/kivo", "--headless", "--home", (work / name).string(), "--com1",
                                     device, "--clock-rate", "4", "--run-for", "900", "--web",
                                     "127.0.0.1:" + std::to_string(web), "--web-token", "channel-run"};
    args.insert(args.end(), extra.begin(), extra.end());
    stations.push_back(Spawn(args));
    EXPECT_GT(stations.back(), 0);
    views.push_back(std::make_unique<httplib::Client>("127.0.0.1", web));
    views.back()->set_connection_timeout(2);
  }
  Tables tables(runs.size());
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  while (std::chrono::steady_clock::now() < giveUp) {
    for (size_t i = 0; i < views.size(); ++i) {
      if (auto r = views[i]->Get("/stations.json"); r && r->status == 200) tables[i] = r->body;
    }
    if (done(tables)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (pid_t pid : stations) {
    if (pid <= 0) continue;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return tables;
}

bool Lists(const std::string& table, const std::string& call) {
  return table.find("\"call\":\"" + call + "\"") != std::string::npos;
}

TEST(ChannelRun, TwoKivoStationsSeeEachOther) {
  const fs::path work = WorkDir("channel-run");
  MakeStation(work / "a", "N0AAA", "3347.00N");
  MakeStation(work / "b", "N0BBB", "3352.00N");
  const std::string port = FreePort();
  Simulator sim({std::string(KIVO_BINARY_DIR) + "/tools/tncsim", "--channel", port, "--quiet"}, 1);
  ASSERT_EQ(sim.lines, std::vector<std::string>{"listening on 127.0.0.1:" + port});

  const auto seen = [](const Tables& t) { return Lists(t[0], "N0BBB") && Lists(t[1], "N0AAA"); };
  const Tables tables = RunStations(work, {{"a", "tcp:127.0.0.1:" + port}, {"b", "tcp:127.0.0.1:" + port}}, seen);
  EXPECT_TRUE(Lists(tables[0], "N0BBB")) << tables[0];
  EXPECT_TRUE(Lists(tables[1], "N0AAA")) << tables[1];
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

  const auto seen = [](const Tables& t) { return Lists(t[0], "N0BBB") && Lists(t[1], "N0AAA"); };
  const Tables tables =
      RunStations(work, {{"a", "tcp:127.0.0.1:" + text}, {"b", "kiss:127.0.0.1:" + kiss}}, seen);
  EXPECT_TRUE(Lists(tables[0], "N0BBB")) << tables[0];
  EXPECT_TRUE(Lists(tables[1], "N0AAA")) << tables[1];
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

  // The demo's stations reach the table, and the station's own frames
  // reach the simulator as UI frames.
  const auto demoCalls = {"N0JASP", "N0KENN", "N0SMTN", "N0VANC-7", "N0LAGR", "N0BARN", "N0WXGW", "N0GRIF"};
  auto heard = [&](const std::string& table) {
    int n = 0;
    for (const char* call : demoCalls) n += Lists(table, call);
    return n;
  };
  std::string printed;
  fcntl(sim.fd, F_SETFL, O_NONBLOCK);
  const std::string ownFrame = "sent 1: N0DEMO>KIVO,RELAY:@";
  auto done = [&](const Tables& t) {
    char buf[4096];
    for (ssize_t n; (n = read(sim.fd, buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
    return heard(t[0]) >= 6 && printed.find(ownFrame) != std::string::npos;
  };
  const Tables tables = RunStations(work, {{"demo", "kiss:127.0.0.1:" + port}}, done, {"--demo"});
  EXPECT_GE(heard(tables[0]), 6) << tables[0];
  EXPECT_NE(printed.find(ownFrame), std::string::npos) << printed;
  fs::remove_all(work);
}

}  // namespace
}  // namespace kv
