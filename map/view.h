// Cursor steps of the map screen's arrow and digit keys.
#pragma once

namespace kv {

struct Kivo;

// Moves the cursor by a step of the arrow keys (5 pixels) or the keypad
// digits (20 pixels); north, south, west or east.
void StepCursor(Kivo& k, float dLatPixels, float dLonPixels);

}  // namespace kv
