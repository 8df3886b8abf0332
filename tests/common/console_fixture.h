// A console on the test platform with the settings the status lines show:
// the operator routines need no program object.
#pragma once

#include <memory>

#include "common/console.h"
#include "common/settings.h"
#include "tests/support/platform_fixture.h"

namespace kv::test {

class ConsoleTest : public PlatformTest {
 protected:
  ConsoleTest() : PlatformTest("kivo_console") {}
  void SetUp() override { Build({}); }
  void TearDown() override {
    con_.reset();
    PlatformTest::TearDown();
  }
  // Rebuilds the platform with other display capabilities.
  void Build(ScreenCaps caps) {
    con_.reset();
    BuildPlatform(caps);
    con_ = std::make_unique<Console>(tp().platform);
    cfg_ = Settings{};
  }
  Console& con() { return *con_; }
  Settings& cfg() { return cfg_; }

 private:
  std::unique_ptr<Console> con_;
  Settings cfg_;
};

}  // namespace kv::test
