// A program object on the test platform, in a temporary station directory.
#pragma once

#include <memory>

#include "common/program.h"
#include "tests/support/platform_fixture.h"

namespace kv::test {

class ExecTest : public PlatformTest {
 protected:
  ExecTest() : PlatformTest("kivo_exec") {}
  void SetUp() override { Build({}); }
  void TearDown() override {
    k_.reset();
    PlatformTest::TearDown();
  }
  // Rebuilds the platform with other display capabilities.
  void Build(ScreenCaps caps) {
    k_.reset();
    BuildPlatform(caps);
    k_ = std::make_unique<Kivo>(tp().platform);
  }
  Kivo& k() { return *k_; }

 private:
  std::unique_ptr<Kivo> k_;
};

}  // namespace kv::test
