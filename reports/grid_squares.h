// Grid squares: Maidenhead locators as positions, the cursor's locator,
// the locator grid and the CAP search grid.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// A locator read from a text: the position text (empty when the locator
// is not valid), the comment (its symbol character first) and the
// precision code (8 six characters, 128 four characters, 0 invalid).
struct LocatorFix {
  std::string posText;
  std::string comment = "c";
  int precision = 0;
  std::string square;  // the four locator characters, for the CW announcement
  float lat = 0, lon = 0;
};
// Reads the locator of text from column base + 1 (the character before
// it, then two field letters, two digits and, for six characters, two
// sub-square letters and "]"), spreading stations of one square apart by
// their call. sixByFilter: the GDinTO filter takes six characters.
LocatorFix ReadLocator(const std::string& text, int base, const std::string& call, bool sixByFilter);
// A locator the operator typed ("[" + four or six characters): the point
// of the square itself, not spread by any call.
LocatorFix TypedLocator(const std::string& text);

// Converts the locator of a grid-square report (length code 9, 7 or 1:
// read from the destination at line column base + 2) into the 18-character
// position text and a comment; posText stays empty when it is not one.
void parseGdSq(Kivo& k, const std::string& line, int base, int code, std::string& posText,
               std::string& comment);

// The six-character locator of a position (degrees, west positive),
// e.g. "FN31pr".
std::string CursorLocator(float lat, float lon);
// Shows " Grid-SQ " + the cursor's locator at row 4.
void ShowCursorLocator(Kivo& k);
// MODES Grid-sq switched: the own records take the locator (on) or the
// report time stamp again (off).
void GridModeSwitch(Kivo& k, bool on);

// PLOTS CAP.
void PlotCapGrid(Kivo& k);
// PLOTS GridSq.
void PlotGridSquares(Kivo& k);
// Loads SYSTEM\CAPGRID.dat unless it is loaded; false when it is missing.
bool LoadCapGrid(Kivo& k);
// The sector of the CAP grid that holds a point, -1 when none does.
int CapSectorAt(const Kivo& k, float lat, float lon);

}  // namespace kv
