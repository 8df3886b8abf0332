// The window's key translation, and the window's refusal without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "common/platform/display.h"
#include "common/platform/picture_fit.h"
#include "common/platform/display_sdl_keys.h"

namespace kv {
namespace {

// Keys that have no character of their own come back as two bytes, a zero and then a scan code.
// Those expectations need std::string with an explicit length of 2, because a plain literal would
// stop at the zero byte and compare as empty.
TEST(WindowKeys, KeyPressesBecomeProgramKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    // Empty means the key press gives nothing and any character arrives as a text event instead.
    std::string want;
  } cases[] = {
      {SDLK_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, 0, "\r"},
      {SDLK_ESCAPE, 0, "\x1b"},
      {SDLK_TAB, 0, "\t"},
      {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_F1, 0, std::string("\0;", 2)},
      {SDLK_F10, 0, std::string("\0D", 2)},
      {SDLK_F1, KMOD_LSHIFT, std::string("\0T", 2)},
      {SDLK_F10, KMOD_RSHIFT, std::string("\0]", 2)},
      {SDLK_UP, 0, std::string("\0H", 2)},
      {SDLK_LEFT, 0, std::string("\0K", 2)},
      {SDLK_PAGEUP, 0, std::string("\0I", 2)},
      {SDLK_PAGEUP, KMOD_LCTRL, std::string("\0\x84", 2)},
      {SDLK_PAGEDOWN, KMOD_RCTRL, std::string("\0v", 2)},
      {SDLK_HOME, 0, std::string("\0G", 2)},
      {SDLK_DELETE, 0, std::string("\0S", 2)},
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_x, KMOD_LALT, std::string("\0\x2d", 2)},
      {SDLK_a, 0, ""},  // arrives as text
      {SDLK_a, KMOD_LSHIFT, ""},
      {SDLK_1, KMOD_LCTRL, ""},
      {SDLK_KP_8, 0, std::string("\0H", 2)},
      {SDLK_KP_3, KMOD_CTRL, std::string("\0v", 2)},
      {SDLK_KP_8, KMOD_NUM, ""},  // Num Lock on: the digit comes as text
  };
  for (const Case& c : cases) EXPECT_EQ(sdlkeys::FromKeyDown(c.sym, c.mod), c.want) << c.sym;
}

// Text that arrives with Ctrl or Alt held is discarded, because FromKeyDown already turns such
// letters into keys: Ctrl-A gives \x01 there. Passing both on would enter one key press twice.
TEST(WindowKeys, TextBecomesCharacters) {
  EXPECT_EQ(sdlkeys::TextKeys("aB3 ?", 0), "aB3 ?");
  EXPECT_EQ(sdlkeys::TextKeys("q", KMOD_LCTRL), "");
  EXPECT_EQ(sdlkeys::TextKeys("q", KMOD_LALT), "");
  EXPECT_EQ(sdlkeys::TextKeys("\xc3\xa9x", 0), "x");  // non-ASCII is dropped
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  // Only the pointer to the name is kept, so the name must outlive the guard, as a string literal
  // does.
  explicit EnvGuard(const char* name) : name_(name) {
    // The value has to be copied before unsetenv, which may invalidate the pointer getenv
    // returned.
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  ~EnvGuard() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  const char* name_;
  // Stays empty when the variable was not set, and the destructor then writes nothing back. A
  // variable set to an empty text is still restored.
  std::optional<std::string> old_;
};

TEST(WindowDisplay, NoDisplayGivesNullAndAReason) {
  // The guards must exist before the window is made, so that all three variables are gone when SDL
  // looks for a display. A leftover SDL_VIDEODRIVER could select a driver that needs none.
  EnvGuard a("DISPLAY"), b("WAYLAND_DISPLAY"), c("SDL_VIDEODRIVER");
  std::string error;
  auto display = MakeWindowDisplay(0, "KIVO", &error);
  EXPECT_EQ(display, nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The picture in windows of any size: aspect kept, centred, sharp at whole
// factors (and just above them), smoothed between and below.
TEST(WindowPicture, FitsAnyWindowWithItsAspectKept) {
  struct Case {
    int outW, outH;
    PictureFit want;
  } cases[] = {
      {640, 350, {0, 0, 640, 350, false}},        // the picture's own size
      {1280, 700, {0, 0, 1280, 700, false}},      // a whole factor
      {1300, 720, {10, 10, 1280, 700, false}},    // just above one: sharp, letterboxed
      {1920, 1080, {0, 15, 1920, 1050, false}},   // full HD: width-bound, factor 3
      {1000, 700, {0, 76, 1000, 547, true}},      // between factors: smoothed, width-bound
      {2560, 800, {548, 0, 1463, 800, true}},     // a wide window: height-bound
      {320, 175, {0, 0, 320, 175, true}},         // below the picture's size
  };
  for (const Case& c : cases) {
    const PictureFit f = FitPicture(c.outW, c.outH, 640, 350);
    EXPECT_EQ(f.x, c.want.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.y, c.want.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.w, c.want.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.h, c.want.h) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.smooth, c.want.smooth) << c.outW << "x" << c.outH;
    // The aspect within a pixel's rounding.
    EXPECT_NEAR(double(f.w) / f.h, 640.0 / 350, 0.01) << c.outW << "x" << c.outH;
  }
  EXPECT_EQ(FitPicture(0, 0, 640, 350).w, 0);
}

}  // namespace
}  // namespace kv
