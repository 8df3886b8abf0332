// The symbol set: one-character codes drawn as small vector pictures at a
// station's screen point, the symbol chart and the symbol picker.
#pragma once

#include <string>
#include <vector>

#include "common/platform/screen.h"
#include "map/plot_state.h"

namespace kv {

struct Kivo;

// What the drawing of a symbol depends on besides its arguments.
struct SymbolStyle {
  float aspect = 1;         // the display's pixel aspect (Console::Aspect)
  bool wxSymbols = false;   // weather phenomenon symbols in place of letters
  float viewRange = 64;     // sizes the milepost and the area codes c, q, ?
  bool tinted = false;      // the tinted map background (the codes c, q, ? in 4)
};

// Draws symbol code (its first character) at (x, y) in colour. course
// and speed rotate the aircraft; for the area object "l" they carry the far
// corner's y and x, colour carries type + 10 x colour and extra the
// corridor width in pixels.
void DrawSymbol(Kivo& k, const std::string& code, float course, float speed, float x, float y,
                int colour, float extra = 0);
// The same on a bare screen, for callers and tests without a program.
void DrawSymbolOn(Screen& screen, const SymbolStyle& style, const std::string& code, float course,
                  float speed, float x, float y, int colour, float extra = 0);
SymbolStyle SymbolStyleOf(const Kivo& k);

// The reach of a code's symbol: a symbol's fills look at the pixels under
// it; the rest of its drawing does not.
// False for the codes whose picture depends on more than the code, the
// colour and the course (the area object and codes sized by the range or
// placed on the text grid): their reach is the whole page.
bool SymbolMeasurable(char code);
// Finds it by drawing the symbol on scratch, a screen in the mode of the
// one it is meant for (scratch's drawing page is overwritten).
SymbolReach MeasureSymbol(Screen& scratch, const SymbolStyle& style, char code, float course, int colour);

// The turning prefix of the rotated symbols: "TA" + the whole degrees of
// -course, "TA0" when the course is negative or above 360. upright adds
// 180 for courses beyond 180 (a picture that must not stand on its head).
std::string RotationPrefix(float course, bool upright = false);

// Loads the symbol drawing strings at start-up.
void LoadSymbolStrings(Kivo& k);
// The whole code set, drawn in yellow in code order on a cleared screen.
void SymbolChart(Kivo& k);

// Runs the symbol menus; the chosen code, or "" when no key was given.
std::string SymbolPicker(Kivo& k);

// Tables.
constexpr int kGlyphCount = 22;
constexpr int kGlyphPlus = 10;
constexpr int kGlyphCross = 21;
// Drawing string of glyph index (0-9 digits, 10 plus, 11-20 A-J, 21
// cross); "" out of range.
const char* GlyphString(int index);

struct SymbolMenuItem {
  char key;
  std::string code;  // the code chosen, when sub < 0
  int sub;           // the menu this key opens, or -1
};
struct SymbolMenu {
  std::string prompt;
  std::vector<SymbolMenuItem> items;
};
// Menu 0 is the top "SYMBOLS" menu.
const std::vector<SymbolMenu>& SymbolMenus();

// The station symbols of SSID 1 to 15 for stations that send none.
inline constexpr const char* kSsidSymbols = "aBfbYX's>SOjRkv";

}  // namespace kv
