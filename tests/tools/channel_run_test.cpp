// End to end: the tncsim program as a shared channel and two kivo
// programs on it, each a station with its own directory and callsign.
// Each must show the other on its map.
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

extern char** environ;

namespace kv {
namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A station directory from the bundle with the demo configuration under
// another callsign and position.
void MakeStation(const fs::path& home, const std::string& call, const std::string& lat) {
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home, BundledStationDir(), &error)) << error;
  std::istringstream demo(ReadAll(home / "CFIG73c.DMO"));
  std::ofstream config(home / "CFIG73c.KIV", std::ios::binary);
  std::string line;
  for (int n = 1; std::getline(demo, line); ++n) {
    if (n <= 2) line = Pad(call, 10) + Mid(line, 11);
    if (n == 1) line = Left(line, 25) + lat + Mid(line, 33);
    config << line << "\n";
  }
}

TEST(ChannelRun, TwoKivoStationsSeeEachOther) {
  const std::string bin = KIVO_BINARY_DIR;
  const fs::path work = fs::temp_directory_path() / ("kivo-channel-run-" + std::to_string(getpid()));
  fs::remove_all(work);
  MakeStation(work / "a", "N0AAA", "3347.00N");
  MakeStation(work / "b", "N0BBB", "3352.00N");

  const std::string port = std::to_string(20000 + (getpid() + 7) % 20000);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t sim = Spawn({bin + "/tools/tncsim", "--channel", port, "--quiet"}, out[1]);
  ASSERT_GT(sim, 0);
  close(out[1]);
  std::string banner;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') banner += c;
  ASSERT_EQ(banner, "listening on 127.0.0.1:" + port);

  std::vector<pid_t> stations;
  for (const char* name : {"a", "b"}) {
    stations.push_back(Spawn({bin + "/executive/kivo", "--headless", "--home", (work / name).string(), "--com1",
                              "tcp:127.0.0.1:" + port, "--clock-rate", "4", "--run-for", "40", "--screen-text",
                              (work / (std::string(name) + ".txt")).string()}));
    ASSERT_GT(stations.back(), 0);
  }
  for (pid_t pid : stations) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  close(out[0]);

  const std::string screenA = ReadAll(work / "a.txt");
  const std::string screenB = ReadAll(work / "b.txt");
  EXPECT_NE(screenA.find("N0BBB"), std::string::npos) << screenA;
  EXPECT_NE(screenB.find("N0AAA"), std::string::npos) << screenB;
  fs::remove_all(work);
}

}  // namespace
}  // namespace kv
