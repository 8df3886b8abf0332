// Start-up of KIVO: tables, screen, configuration, map and ports.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Puts the display into graphics mode (9, 8 or 2) and takes the screen
// geometry from it: HalfHeight, Aspect and RowHeight, MaxRows (43 when the
// display can show 43 rows), 25 rows in use, TwoPages, page 0 shown. false,
// with nothing changed, when the display refuses the mode.
bool SetUpDisplay(Kivo& k, int mode);
// SetUpDisplay at run time (OTHER SETUP, E): the projection and the rows
// laid out again for the new geometry, the map marked for redrawing.
bool SwitchScreenMode(Kivo& k, int mode);
// Steps up to the screen layout (tables, graphics mode and its
// fall-backs, rows, pages, mouse, cursor sprite, defaults, the command
// line switch, the first screen). false with error set when the display
// accepts no graphics mode at all.
bool BeginStartUp(Kivo& k, const std::string& commandLine, std::string* error);
// The rest: configuration, map list, backup reload, map or position list,
// ports. Keys for the first-time questionnaire are read from the keyboard.
// false when a fault (no map list, no first map) ends the program before
// its loop: EndFault tells why; no port is open then.
bool FinishStartUp(Kivo& k);
// Both, for callers that need nothing in between; false with error set
// when either stops.
bool StartUp(Kivo& k, const std::string& commandLine, std::string* error);

}  // namespace kv
