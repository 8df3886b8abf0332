// The window refuses, with a reason, when the desktop cannot be reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/platform/display.h"

namespace kv {
namespace {

// Sets (or with nullptr unsets) an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The window is opened in a child process that ends with _Exit: the video
// and desktop-bus libraries SDL loads keep memory to the end of a process,
// which the leak checker would otherwise blame on the test.
TEST(WindowDisplayOpen, AnUnreachableDisplayIsRefusedNotReplacedByAnInvisibleOne) {
  // No X server listens on this display; SDL would fall back to a back-end
  // that draws off screen, and the program would run with no window at all.
  ScopedEnv x11("DISPLAY", ":987654"), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  EXPECT_EXIT(
      {
        std::string error;
        auto display = MakeWindowDisplay(1, "KIVO", &error);
        const bool refused = display == nullptr && error.find("--headless") != std::string::npos &&
                             error.find(":987654") != std::string::npos;
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowDisplayOpen, AnExplicitBackEndIsTakenAsAsked) {
  // SDL_VIDEODRIVER chooses the back-end outright, the off-screen one too.
  ScopedEnv x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", "offscreen");
  EXPECT_EXIT(
      {
        std::string error;
        auto display = MakeWindowDisplay(1, "KIVO", &error);
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(display != nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
