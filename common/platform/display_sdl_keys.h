// How the window's keys and mouse buttons become the program's
// (display_sdl.cpp). Kept apart from the window so it can be tested
// without one.
#pragma once

#include <SDL.h>

#include <string>

#include "common/platform/keyboard.h"

namespace kv::sdlkeys {

// The key a key press gives, or "" when the press gives none (printable
// characters arrive as text input instead, see TextKeys).
inline std::string FromKeyDown(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;
  const bool shift = mod & KMOD_SHIFT;
  // Shifted arrows are the keypad's digits 8, 2, 4 and 6 (the program's
  // fast cursor steps), also on keyboards without a keypad.
  if (shift && !ctrl && !alt) {
    switch (sym) {
      case SDLK_UP: return "8";
      case SDLK_DOWN: return "2";
      case SDLK_LEFT: return "4";
      case SDLK_RIGHT: return "6";
      default: break;
    }
    // Shifted function keys have scan codes of their own.
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return key::ShiftF(static_cast<int>(sym - SDLK_F1) + 1);
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::Enter;
    case SDLK_ESCAPE: return key::Esc;
    case SDLK_TAB: return key::Tab;
    case SDLK_BACKSPACE: return key::Backspace;
    case SDLK_F1: return key::F1;
    case SDLK_F2: return key::F2;
    case SDLK_F3: return key::F3;
    case SDLK_F4: return key::F4;
    case SDLK_F5: return key::F5;
    case SDLK_F6: return key::F6;
    case SDLK_F7: return key::F7;
    case SDLK_F8: return key::F8;
    case SDLK_F9: return key::F9;
    case SDLK_F10: return key::F10;
    case SDLK_UP: return key::Up;
    case SDLK_DOWN: return key::Down;
    case SDLK_LEFT: return key::Left;
    case SDLK_RIGHT: return key::Right;
    case SDLK_PAGEUP: return ctrl ? key::CtrlPgUp : key::PgUp;
    case SDLK_PAGEDOWN: return ctrl ? key::CtrlPgDn : key::PgDn;
    case SDLK_HOME: return key::Home;
    case SDLK_END: return key::End;
    case SDLK_INSERT: return key::Ins;
    case SDLK_DELETE: return key::Del;
    default: break;
  }
  // The keypad without Num Lock is the cursor block, as on the PC; with it
  // the digits arrive as text. Shift turns either way round.
  if (!(mod & KMOD_NUM) == !shift) {
    switch (sym) {
      case SDLK_KP_8: return key::Up;
      case SDLK_KP_2: return key::Down;
      case SDLK_KP_4: return key::Left;
      case SDLK_KP_6: return key::Right;
      case SDLK_KP_9: return ctrl ? key::CtrlPgUp : key::PgUp;
      case SDLK_KP_3: return ctrl ? key::CtrlPgDn : key::PgDn;
      case SDLK_KP_7: return key::Home;
      case SDLK_KP_1: return key::End;
      case SDLK_KP_0: return key::Ins;
      case SDLK_KP_PERIOD: return key::Del;
      default: break;
    }
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const char letter = char('a' + (sym - SDLK_a));
    if (alt && !ctrl) return key::Alt(letter);
    if (ctrl && !alt) return key::Ctrl(letter);
  }
  return "";
}

// The keys of a text-input event: its printable ASCII characters, one key
// each. Text typed with Ctrl or the left Alt held is dropped, because the
// key press already gave the control character or the Alt key.
inline std::string TextKeys(const char* utf8, Uint16 mod) {
  std::string out;
  if (mod & (KMOD_CTRL | KMOD_LALT)) return out;
  for (const char* p = utf8; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 32 && c < 127) out += char(c);
  }
  return out;
}

// The window's key events in the order they come: a key press is followed
// at once by the text it types, if any. A press that gave a key of its own
// (an Alt or Ctrl letter, a cursor key) drops that text, so one press never
// gives two keys. The text is judged by the modifiers of its own press,
// which may have been let go by the time the events are read.
class KeyEvents {
 public:
  std::string Down(SDL_Keycode sym, Uint16 mod) {
    std::string k = FromKeyDown(sym, mod);
    mod_ = mod;
    pressGaveKey_ = !k.empty();
    return k;
  }
  std::string Text(const char* utf8) {
    std::string out = pressGaveKey_ ? std::string() : TextKeys(utf8, mod_);
    pressGaveKey_ = false;
    return out;
  }
  // Any other event: text after it is not the last press's.
  void Other() {
    mod_ = 0;
    pressGaveKey_ = false;
  }

 private:
  Uint16 mod_ = 0;
  bool pressGaveKey_ = false;
};

// The mouse buttons the program sees (bit 0 left, bit 1 right). The
// program looks at the buttons once a pass, so a click whose press and
// release arrive together, or within a few milliseconds, would never be
// seen down: a released button stays down until it has been shown down
// for at least one batch of events and kMinDownMs have passed since its
// press, as a short click by hand.
class ButtonHold {
 public:
  static constexpr Uint32 kMinDownMs = 100;

  // Call before each batch of events, with the time now.
  void Tick(Uint32 now) {
    for (int i = 0; i < 2; ++i) {
      const int bit = 1 << i;
      if ((late_ & bit) && (shown_ & bit) && now - since_[i] >= kMinDownMs) {
        down_ &= ~bit;
        late_ &= ~bit;
      }
    }
  }
  void Press(int bit, Uint32 when) {
    down_ |= bit;
    late_ &= ~bit;
    since_[bit == 2 ? 1 : 0] = when;
  }
  void Release(int bit, Uint32 when) {
    if (!(down_ & bit)) return;
    if ((shown_ & bit) && when - since_[bit == 2 ? 1 : 0] >= kMinDownMs)
      down_ &= ~bit;
    else
      late_ |= bit;
  }
  // The buttons to show after a batch.
  int Shown() {
    shown_ = down_;
    return shown_;
  }

 private:
  int down_ = 0;   // down as the program is to see them
  int shown_ = 0;  // as last shown
  int late_ = 0;   // released, still held down
  Uint32 since_[2] = {0, 0};
};

}  // namespace kv::sdlkeys
