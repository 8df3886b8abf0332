// The cursor mark on the map and its read-out in the top-left corner:
// range, latitude, longitude and, over Great Britain, the National Grid.
#pragma once

#include <string>

#include "common/platform/screen.h"

namespace kv {

struct Kivo;

// Redraws the cursor mark and, unless keys are arriving quickly, the
// read-out; text receives the cursor's 18-character position text.
void PlotCur(Kivo& k, std::string& text);
std::string PlotCur(Kivo& k);
// From the main loop: completes a read-out left pending by PlotCur once
// keys have paused (more than 0.1 s since the last key).
void CompletePendingReadout(Kivo& k);

// The 9 x 7 cursor sprite (a yellow circle of radius 4) for the mode of
// screen, put by exclusive or.
PixelBlock MakeCursorSprite(const Screen& screen);

// Read-out rows 1-3 for a range and an 18-character position text.
std::string RangeRow(float viewRange, bool metric);
std::string LatitudeRow(const std::string& text);
std::string LongitudeRow(const std::string& text);

// National Grid easting and northing (units of 100 m) of a position
// (latitude north, longitude west positive).
struct GridPoint {
  long easting = 0;
  long northing = 0;
};
GridPoint NationalGrid(double lat, double lon);
// The read-out row 4 for the cursor position: " NGR TQ 300 800", or 15
// blanks outside Great Britain.
std::string GridRefText(float lat, float lon);
// Writes GridRefText at row 4 with its frame.
void GridRef(Kivo& k);

// Lets the operator retype the latitude and the longitude of an
// 18-character position text (changed in place). false when the operator
// gave no answer to either question while the text was not acceptable.
bool PositionEntry(Kivo& k, std::string& text);

}  // namespace kv
