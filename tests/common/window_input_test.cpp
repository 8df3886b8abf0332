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

TEST(WindowKeyEvents, ShiftedArrowsAreTheKeypadDigits) {
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_UP, KMOD_LSHIFT), "8");
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_DOWN, KMOD_RSHIFT), "2");
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_LEFT, KMOD_LSHIFT), "4");
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_RIGHT, KMOD_LSHIFT), "6");
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_UP, KMOD_LSHIFT | KMOD_LCTRL), key::Up);
  // The keypad: Shift with Num Lock gives the cursor key (no text comes);
  // Shift without it types the digit as text.
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT), key::Up);
  EXPECT_EQ(sdlkeys::FromKeyDown(SDLK_KP_9, KMOD_NUM | KMOD_LSHIFT), key::PgUp);
  sdlkeys::KeyEvents ev;
  EXPECT_EQ(ev.Down(SDLK_KP_8, KMOD_LSHIFT), "");
  EXPECT_EQ(ev.Text("8"), "8");
}

TEST(WindowButtons, AClickWhosePressAndReleaseComeTogetherIsSeen) {
  sdlkeys::ButtonHold b;
  b.Tick(1000);
  b.Press(2, 1000);
  b.Release(2, 1001);
  EXPECT_EQ(b.Shown(), 2);  // the right button is seen down
  b.Tick(1010);
  EXPECT_EQ(b.Shown(), 2);  // still, as a short click by hand
  b.Tick(1000 + sdlkeys::ButtonHold::kMinDownMs);
  EXPECT_EQ(b.Shown(), 0);
}

TEST(WindowButtons, ALongPressReleasesAtOnceAndButtonsAreApart) {
  sdlkeys::ButtonHold b;
  b.Tick(0);
  b.Press(1, 0);
  EXPECT_EQ(b.Shown(), 1);
  b.Tick(50);
  b.Press(2, 50);
  EXPECT_EQ(b.Shown(), 3);
  b.Tick(500);
  b.Release(1, 500);
  EXPECT_EQ(b.Shown(), 2);  // left let go; right held
  b.Tick(600);
  b.Release(2, 600);
  EXPECT_EQ(b.Shown(), 0);
  // A release without its press changes nothing.
  b.Tick(700);
  b.Release(1, 700);
  EXPECT_EQ(b.Shown(), 0);
}

TEST(WindowButtons, AReleaseSoonAfterAShownPressWaitsItsTime) {
  sdlkeys::ButtonHold b;
  b.Tick(0);
  b.Press(1, 0);
  EXPECT_EQ(b.Shown(), 1);
  b.Tick(5);
  b.Release(1, 5);
  EXPECT_EQ(b.Shown(), 1);
  b.Tick(99);
  EXPECT_EQ(b.Shown(), 1);
  b.Tick(100);
  EXPECT_EQ(b.Shown(), 0);
}

}  // namespace
}  // namespace kv
