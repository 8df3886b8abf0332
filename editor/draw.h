// The map page: the full redraw, features, labels, the cursor, the map
// pointer and the status fields of the 43-row overlay.
#pragma once

#include <cstdint>
#include <string>

#include "editor/planko.h"

namespace kv {

constexpr uint16_t kSolid = 0xFFFF;
constexpr uint16_t kDashes = 61680;  // railroads
constexpr uint16_t kDotted = 52428;  // colourless features, the found feature

// The scale of the current view and map.
Scale CurrentScale(const Planko& p);
// The map page shown (and drawn on).
void ShowMapPage(Planko& p);
// The text page shown and cleared.
void ShowTextPage(Planko& p);
// Everything: frame, features, cursor, status, labels, border, pointer.
void Redraw(Planko& p);
// Redraw centred on a place.
void RedrawAt(Planko& p, float lat, float lon);
// Features from record `from` to the end; with colour >= 0 every line in
// that colour and pattern, up to record `to` (0: the end).
void DrawFeatures(Planko& p, int from, int colour = -1, uint16_t pattern = kSolid, int to = 0);
void DrawLabels(Planko& p);
// The cursor image at the cursor (the old one taken away first).
void DrawCursor(Planko& p);
void HideCursor(Planko& p);
// The map pointer's circle and rows 40 and 41; with autocenter a pointer
// near the edge recentres the map on it.
void ShowPointer(Planko& p);
// Rows 1-4 and 42: range, cursor, load line, counts; the cursor's map units.
void ShowStatus(Planko& p);
void ShowCursorFields(Planko& p);
// Text in white on black at a row and column of the page drawn on.
void At(Planko& p, int row, int col, const std::string& text);
// Row 43: prompts and messages.
void Prompt(Planko& p, const std::string& text);
// The cursor's map units.
long CursorMapX(const Planko& p);
long CursorMapY(const Planko& p);
// Degrees and minutes of a coordinate as the status rows show it, in at
// most `width` characters: the minutes lose their last decimal where
// three-digit degrees and a sign would not fit otherwise.
constexpr int kDegMinWidth = 9;
std::string DegMinText(double degrees, int width = kDegMinWidth);

}  // namespace kv
