// The test platform in a fresh station directory, with the helpers every
// fixture built on it shares: scripted keys, screen rows, station files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/platform/platform.h"
#include "tests/support/test_dir.h"

namespace kv::test {

class PlatformTest : public ::testing::Test {
 protected:
  explicit PlatformTest(std::string dirPrefix) : prefix_(std::move(dirPrefix)) {}
  void TearDown() override {
    tp_.reset();
    RemoveTestDir(dir_);
  }
  // A new platform with these display capabilities in a new directory.
  void BuildPlatform(ScreenCaps caps) {
    tp_.reset();
    dir_ = FreshTestDir(prefix_);
    tp_ = std::make_unique<TestPlatform>(dir_, caps);
  }
  TestPlatform& tp() { return *tp_; }
  const std::filesystem::path& dir() const { return dir_; }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp_->keyboard.PushScript(script, &error)) << error;
  }
  std::string Row(int row) { return tp_->screen.TextRow(row); }

 private:
  std::string prefix_;
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
};

}  // namespace kv::test
