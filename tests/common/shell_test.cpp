/*
 * Runs real programs through the system shell object and checks the exit codes it passes back,
 * with -1 where nothing could be started. One test covers argument lists, the other an interactive
 * shell in a chosen directory.
 */
#include "common/platform/shell.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SystemShell, RunPassesArgumentsWithoutAShell) {
  auto shell = MakeSystemShell();
  EXPECT_EQ(shell->Run({"true"}), 0);
  EXPECT_EQ(shell->Run({"sh", "-c", "exit 3"}), 3);
  // A name full of shell syntax is one argument, never a command line.
  auto out = std::filesystem::temp_directory_path() / ("kivo_shell_" + std::to_string(getpid()));
  // Had a shell parsed this, touch would have made a shorter name and the result would be 9.
  EXPECT_EQ(shell->Run({"touch", out.string() + "; exit 9"}), 0);
  EXPECT_TRUE(std::filesystem::exists(out.string() + "; exit 9"));
  std::filesystem::remove(out.string() + "; exit 9");
  EXPECT_EQ(shell->Run({"/no/such/program"}), -1);
  EXPECT_EQ(shell->Run({}), -1);
}

TEST(SystemShell, InteractiveRunsTheUsersShellInTheDirectory) {
  auto dir = std::filesystem::temp_directory_path() / ("kivo_shell_dir_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A stand-in "shell" that records where it was started.
  auto fake = dir / "fakesh";
  std::ofstream(fake) << "#!/bin/sh\npwd > where.txt\nexit 4\n";
  // Without execute permission the script could not be started.
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  const char* old = getenv("SHELL");
  // Copied before setenv, which may invalidate old; afterwards old only tells whether SHELL was
  // set.
  std::string saved = old ? old : "";
  setenv("SHELL", fake.c_str(), 1);
  auto shell = MakeSystemShell();
  EXPECT_EQ(shell->Interactive(dir.string()), 4);
  std::ifstream in(dir / "where.txt");
  std::string where;
  std::getline(in, where);
  // The temporary directory may be reached through symbolic links, so both paths are resolved
  // before comparing.
  EXPECT_EQ(std::filesystem::canonical(where), std::filesystem::canonical(dir));
  EXPECT_EQ(shell->Interactive((dir / "missing").string()), -1);
  if (old) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv
