// The view keys of the map screen: zoom, re-centre, stored views, fit,
// cursor steps, perspective.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Handles one upper-cased key of the map screen when it is a view key:
// PgUp/PgDn (x2, /2), Ctrl-PgUp/Ctrl-PgDn (x8, /8), Home (re-centre on the
// cursor), End (start view), 1 3 5 7 9 (stored views), F9 (fit all
// stations), F3/F4 (altitude or border scale), the arrows and keypad
// digits 8 2 4 6 (cursor steps), Esc (cursor to the centre) and Y
// (perspective). false for any other key.
bool MapViewKey(Kivo& k, const std::string& key);

// Moves the cursor by a step of the arrow keys (5 pixels) or the keypad
// digits (20 pixels); north, south, west or east.
void StepCursor(Kivo& k, float dLatPixels, float dLonPixels);

}  // namespace kv
