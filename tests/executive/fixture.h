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
#include "executive/program.h"

namespace kv::test {

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override { Build({}); }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Rebuilds the platform with other display capabilities.
  void Build(ScreenCaps caps) {
    k_.reset();
    tp_.reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("kivo_exec_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::create_directories(dir_);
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
