// The window's key and button events as the program receives them.
#include <gtest/gtest.h>

#include "common/platform/display_sdl_keys.h"

namespace kv {
namespace {

TEST(WindowKeyEvents, AnAltLetterGivesOnlyItsAltKey) {
  // The press comes with Alt held; its text is read after Alt was let go.
  sdlkeys::KeyEvents ev;
  EXPECT_EQ(ev.Down(SDLK_LALT, KMOD_LALT), "");
  EXPECT_EQ(ev.Down(SDLK_s, KMOD_LALT), key::Alt('s'));
  EXPECT_EQ(ev.Text("s"), "");
  ev.Other();  // the key releases
  EXPECT_EQ(ev.Down(SDLK_s, KMOD_RALT), key::Alt('s'));
  EXPECT_EQ(ev.Text("s"), "");
}

TEST(WindowKeyEvents, AKeypadCursorKeyDoesNotAlsoTypeItsDigit) {
  sdlkeys::KeyEvents ev;
  EXPECT_EQ(ev.Down(SDLK_KP_8, 0), key::Up);
  EXPECT_EQ(ev.Text("8"), "");
}

TEST(WindowKeyEvents, PlainTypingStillArrives) {
  sdlkeys::KeyEvents ev;
  EXPECT_EQ(ev.Down(SDLK_m, 0), "");
  EXPECT_EQ(ev.Text("m"), "m");
  ev.Other();
  EXPECT_EQ(ev.Down(SDLK_m, KMOD_LSHIFT), "");
  EXPECT_EQ(ev.Text("M"), "M");
  // An arrow, then text that is not its own (an input method's).
  EXPECT_EQ(ev.Down(SDLK_UP, 0), key::Up);
  ev.Other();
  EXPECT_EQ(ev.Text("q"), "q");
  // Ctrl held with a digit types nothing.
  EXPECT_EQ(ev.Down(SDLK_1, KMOD_LCTRL), "");
  EXPECT_EQ(ev.Text("1"), "");
}

}  // namespace
}  // namespace kv
