// The editor on the test platform: a fresh station directory with MAPS,
// the screen set up, fixture maps from tests/editor/data, typed keys.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/map_files.h"
#include "editor/planko.h"
#include "editor/session.h"
#include "tests/support/platform_fixture.h"

namespace kv::test {

inline std::filesystem::path EditorData() { return std::filesystem::path(KIVO_SOURCE_DIR) / "tests/editor/data"; }

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Lines joined as a map file has them, CR LF after each.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class EditorTest : public PlatformTest {
 protected:
  EditorTest() : PlatformTest("editor") {}
  void SetUp() override {
    BuildPlatform(ScreenCaps{});
    std::filesystem::create_directories(dir() / "MAPS");
    p_ = std::make_unique<Planko>(tp().platform);
    ASSERT_TRUE(SetUpScreen(*p_));
  }
  void TearDown() override {
    p_.reset();
    PlatformTest::TearDown();
  }
  Planko& p() { return *p_; }

  // A fixture map copied into MAPS and loaded.
  void Open(const std::string& fixture) {
    WriteFile("MAPS/" + fixture, ReadAll(EditorData() / fixture));
    ASSERT_EQ(LoadMap(p(), dir() / "MAPS" / fixture, fixture), MapReadStatus::Ok);
  }
  // Runs the editor on the loaded map with these keys typed; the run ends
  // on Q or 30 program seconds after the last key.
  void Run(const std::string& keys) {
    Keys(keys);
    p().con.QuitRequested = false;  // a run before ended at its time limit
    p().con.EndEpoch = tp().clock.EpochSeconds() + 30;
    RunEditor(p());
  }
  // Types keys into the running editor (after Run) and makes main-loop
  // passes until nothing is left to do.
  void Pump(const std::string& keys = "") {
    Keys(keys);
    p().con.QuitRequested = false;
    p().con.EndEpoch = tp().clock.EpochSeconds() + 30;
    for (int i = 0; i < 1000 && EditorPass(p()); ++i) {
    }
  }
  std::string Saved(const std::string& name) { return ReadFile("MAPS/" + name); }

 private:
  std::unique_ptr<Planko> p_;
};

}  // namespace kv::test
