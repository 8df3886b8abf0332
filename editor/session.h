// PLANKO's start-up and main loop.
#pragma once

#include "editor/planko.h"

namespace kv {

// Graphics 640x350 with two pages, 43 text rows, white on black, and the
// cursor image. False when the screen refuses them.
bool SetUpScreen(Planko& p);
// The start-up screens and dialogue (skipped when a map is already
// loaded), then the main loop until the operator quits or the run ends.
void RunEditor(Planko& p);
// One pass of the main loop: the devices, the window's mouse, one key.
// False when nothing was there to do.
bool EditorPass(Planko& p);

}  // namespace kv
