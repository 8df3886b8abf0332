// The console every part of both programs talks to the operator through:
// the message fields of the top row, the status lines, prompts, delays
// and alert sounds, over the screen state they share.
#pragma once

#include <string>

#include "common/platform/platform.h"

namespace kv {

// The screen state the operator routines work with, and the platform they
// reach it through. One console belongs to each program object.
struct Console {
  explicit Console(Platform& platform) : io(platform) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Platform& io;

  // Screen geometry, set at start-up.
  int ScreenMode = 9;       // 9, 8 or 2
  int MaxRows = 25;         // 43 when the display can show 43 rows
  int Rows = 25;            // text rows in use
  float RowHeight = 14;     // pixels per text row
  float HalfHeight = 175;   // vertical screen centre
  float Aspect = 1;         // 1 on 350 lines, 0.5714286 on 200
  bool TwoPages = true;
  int VisiblePage = 0;
  bool Dozing = false;      // the screen is blanked: no fields, no sounds

  bool BeepsOff = false;    // only alert 1 sounds, briefly
  std::string KeyCode;      // the upper-cased key being dispatched (also a prompt's answer)

  bool QuitRequested = false;  // the program leaves its main loop
  double EndEpoch = 0;         // --run-for: stop at this clock epoch (0 = never)
};

void Beep(Console& c, int code);
void StatusField(Console& c, const std::string& text, int colour);
void NoticeField(Console& c, const std::string& text, int colour);
void BottomLine(Console& c, const std::string& text, int colour);
void InputRow(Console& c);
// Asks question on the input row and reads a typed, upper-cased answer
// (only shows the question when answer is "X" on entry).
void AskLine(Console& c, std::string& answer, const std::string& question);
// One key (upper-cased) for at most 20 s; Enter and a time-out give "".
// The key is also left in KeyCode.
std::string MenuPrompt(Console& c, const std::string& prompt);
void Delay(Console& c, double seconds);
void TextPage(Console& c);
// The status row (row Rows): a decoded packet's line or a prompt.
void StatusRow(Console& c, const std::string& text, int colour);

// Pixel y of the top of text row r (1-based) for the current RowHeight.
int RowTop(const Console& c, int row);
// Frames text row r across the full width in colour.
void FrameRow(Console& c, int row, int colour);
// True when the program must end now: a quit was asked for, the window
// closed or the --run-for time is up. Waiting routines return early then.
bool StopRequested(Console& c);
// One waiting step of every prompt and delay: pump the window, let the
// clock move on a little.
void WaitStep(Console& c, double seconds = 0.02);

}  // namespace kv
