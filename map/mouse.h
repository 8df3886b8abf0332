// The mouse on the map: the pointer moves the cursor, the right button arms
// zoom (or acts as Home off the map), the left button picks the zoom band or
// acts as Enter, and as "P" in the map's top-left corner.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// One look at the mouse. Returns the key the click stands for ("\r", "P",
// the Home key) for the command loop, or "" when nothing is to be
// dispatched (no click, or a zoom handled here). On the map the cursor
// follows the pointer and is redrawn; moved tells whether it did.
std::string MapMouse(Kivo& k, bool* moved = nullptr);

// The range factor of a zoom click at screen x (1/32 .. 32).
float ZoomBandFactor(int x);

}  // namespace kv
