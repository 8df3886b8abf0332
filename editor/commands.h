// The editor's commands: one key, upper-cased, dispatched to its action.
#pragma once

#include <string>

#include "editor/planko.h"

namespace kv {

// Acts on one key. Q ends the program through the console's quit request.
void Dispatch(Planko& p, const std::string& key);

// Shared by the keys, the digitizer and the mice.
void MoveCursor(Planko& p, double lat, double lon);
// Alt-A: a point at the cursor after the map pointer.
void AddPointAtCursor(Planko& p);
// The help screen (first H) and the intro screen (second H, and start-up).
void ShowHelpScreen(Planko& p);
void ShowIntroScreen(Planko& p);
// Back to the map page, redrawn unless it still holds the picture.
void BackToMap(Planko& p);

}  // namespace kv
