// The pointing devices in use: opening the port, the digitizer set-up and
// calibration, the serial mouse and its calibration, and what each does
// when it sends something.
#pragma once

#include "editor/planko.h"

namespace kv {

// Alt-O: "Select (D)igitizer or (P)oor-Man's-Mouse-Mode".
void DeviceDialogue(Planko& p);
// F9: the serial mouse on COM1 or COM2.
void MouseDialogue(Planko& p);
// Opens the serial mouse on COM1 or COM2; false with a message when the
// port cannot be opened.
bool OpenMouse(Planko& p, int com);
// The digitizer set-up: port, test, two reference points, the final screen.
void DigitizerSetup(Planko& p);
// A poor man's digitizer calibration step (Alt-A while steps are left).
void MouseCalibrationStep(Planko& p);
// Waits for a digitizer click and moves the cursor to it; false when a key
// ended the wait or the program is ending.
bool WaitDigitizerCursor(Planko& p);
// One pass of the main loop's device reading: a digitizer click or a
// mouse packet acted on. True when something was read.
bool PollDevices(Planko& p);
// The window's own mouse: a press of the left button adds a point at the
// place clicked, the right one finds the point nearest it.
void PollWindowMouse(Planko& p);

}  // namespace kv
