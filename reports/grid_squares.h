// Grid squares: locators as positions and the grid plots.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Converts the locator of a grid-square report (length code 9, 7 or 1:
// read from the destination at line column base + 2) into the 18-character
// position text and a comment; posText stays empty when it is not one.
void parseGdSq(Kivo& k, const std::string& line, int base, int code, std::string& posText,
               std::string& comment);
// PLOTS CAP.
void PlotCapGrid(Kivo& k);
// PLOTS GridSq.
void PlotGridSquares(Kivo& k);

}  // namespace kv
