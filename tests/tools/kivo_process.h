// The built programs run as processes of their own: spawned with the
// signals at their defaults (a test run in the background may ignore
// Ctrl-C, and a child would inherit that), and station directories for
// them made from the bundle.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/station_bootstrap.h"
#include "common/text.h"
#include "stations/record_layout.h"

extern char** environ;

namespace kv::test {

// The program args[0] with its arguments; its standard output and error
// on the descriptors given (-1: the test's own). -1 when it cannot start.
inline pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1, int stderrFd = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A station directory from the bundle with the demo configuration under
// another callsign and position.
inline void MakeStation(const std::filesystem::path& home, const std::string& call, const std::string& lat) {
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home, BundledStationDir(), &error)) << error;
  std::istringstream demo(ReadAll(home / "CFIG73c.DMO"));
  std::ofstream config(home / "CFIG73c.KIV", std::ios::binary);
  std::string line;
  for (int n = 1; std::getline(demo, line); ++n) {
    if (n <= 2) SetMid(line, plist::Call, Pad(call, plist::Call.len));
    if (n == 1) SetMid(line, plist::Latitude, lat);
    config << line << "\n";
  }
}

// A work directory of its own for the test, empty.
inline std::filesystem::path WorkDir(const std::string& name) {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("kivo-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(work);
  return work;
}

inline std::string KivoProgram() { return std::string(KIVO_BINARY_DIR) + "/executive/kivo"; }

}  // namespace kv::test
