// A console on the test platform with the settings the status lines show:
// the operator routines need no program object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/platform/platform.h"
#include "common/settings.h"
#include "tests/support/test_dir.h"

namespace kv::test {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Build({}); }
  void TearDown() override {
    con_.reset();
    tp_.reset();
    RemoveTestDir(dir_);
  }
  // Rebuilds the platform with other display capabilities.
  void Build(ScreenCaps caps) {
    con_.reset();
    tp_.reset();
    dir_ = FreshTestDir("kivo_console");
    tp_ = std::make_unique<TestPlatform>(dir_, caps);
    con_ = std::make_unique<Console>(tp_->platform);
    cfg_ = Settings{};
  }
  Console& con() { return *con_; }
  Settings& cfg() { return cfg_; }
  TestPlatform& tp() { return *tp_; }

  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp_->keyboard.PushScript(script, &error)) << error;
  }
  std::string Row(int row) { return tp_->screen.TextRow(row); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Console> con_;
  Settings cfg_;
};

}  // namespace kv::test
