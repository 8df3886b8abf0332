// A program object on the test platform, in a temporary station directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/platform/platform.h"
#include "common/program.h"
#include "tests/support/test_dir.h"

namespace kv::test {

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override { Build({}); }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    RemoveTestDir(dir_);
  }
  // Rebuilds the platform with other display capabilities.
  void Build(ScreenCaps caps) {
    k_.reset();
    tp_.reset();
    dir_ = FreshTestDir("kivo_exec");
    tp_ = std::make_unique<TestPlatform>(dir_, caps);
    k_ = std::make_unique<Kivo>(tp_->platform);
  }
  Kivo& k() { return *k_; }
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
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Kivo> k_;
};

}  // namespace kv::test
