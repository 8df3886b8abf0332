// The console every part of both programs talks to the operator through:
// the message fields of the top row, the status lines, prompts, delays
// and alert sounds, over the screen state they share.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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

  bool BeepsOff = false;    // only Alert::Warning sounds, briefly
  std::string KeyCode;      // the upper-cased key being dispatched (also a prompt's answer)

  // Links found down: the mode line marks them until they are back.
  bool TncLinkDown = false;
  bool AuxLinkDown = false;

  bool QuitRequested = false;  // the program leaves its main loop
  // A program that asks before it ends (PLANKO, for an unsaved map): a
  // closed window or a signal then stops what is going on without ending,
  // and the main loop takes it up (TakeUpEndAsk). Requests taken up so far.
  bool AskBeforeEnd = false;
  int EndAsksTakenUp = 0;
  double EndEpoch = 0;         // --run-for: stop at this clock epoch (0 = never)
  // Why the program ends for a fault ("" for an ordinary end); it is told
  // on the error output and the exit status is not 0.
  std::string EndFault;
  // The shown page as it stood when the end came, before the end sequence
  // drew its notes on it (a waiting prompt still there), and its rows: what
  // the end-of-run screenshot and screen text show.
  std::optional<Screen> EndScreen;
  int EndRows = 25;
};

// The alert sounds by what they announce; each value is the code of its
// tones. A sound that serves several purposes is named by its main one.
enum class Alert {
  // A refusal or a warning: a port conflict, a full message buffer, an own
  // object that may not be deleted, a failed write, logging off, a bad
  // answer. Also the GPS clock lock and a meteor-scatter transmission. The
  // only sound left when beeps are switched off.
  Warning = 1,
  // A file saved, opened or closed, the track history flushed. Also the
  // path warnings, the message screen and message entry, and the beacon
  // enabled after a connect.
  Done = 2,
  Error = 3,         // the error handler: a file not found, a run-time error
  Acked = 4,         // an own message acknowledged; also acks that may not get back
  Ping = 5,          // a ping received
  NewStatus = 6,     // a station's new status text
  Message = 7,       // an incoming message
  Bulletin = 8,      // an unread bulletin waiting
  Connected = 9,     // the TNC reports a connection
  Digipeated = 10,   // an own packet heard digipeated (Space mode)
  Spare = 11,        // not played by the program; kept with its tones
  Rejected = 12,     // an own message rejected
  Sending = 13,      // a command being sent to the TNC
  StationAlarm = 14, // the station alarm, on every housekeeping pass
};

// Plays alert sound code (1-14, see Alert); any other code plays nothing.
void Beep(Console& c, int code);
void Beep(Console& c, Alert alert);
void StatusField(Console& c, const std::string& text, int colour);
void NoticeField(Console& c, const std::string& text, int colour);
// The line above the input row: text (its first 80 characters) on a
// cleared row, framed in colour. The parts form belongs to callers that
// would otherwise join the text into a new string.
void BottomLine(Console& c, std::string_view text, int colour);
void BottomLine(Console& c, std::initializer_list<std::string_view> parts, int colour);
void InputRow(Console& c);
// Asks question on the input row and reads a typed, upper-cased answer
// (only shows the question when answer is "X" on entry).
void AskLine(Console& c, std::string& answer, const std::string& question);
// Reads a typed answer at the screen cursor, echoed there, until Enter
// (Backspace takes back, other control and extended keys are ignored);
// returned as typed.
std::string ReadAnswer(Console& c);
// One key (upper-cased) for at most 20 s; Enter and a time-out give "".
// The key is also left in KeyCode.
std::string MenuPrompt(Console& c, const std::string& prompt);
void Delay(Console& c, double seconds);
void TextPage(Console& c);
// A note for whoever watches the station from outside (standard error of
// a station server): one line with the time. Dozing or not.
void LogNote(Console& c, const std::string& text);
// The status row (row Rows): a decoded packet's line or a prompt.
void StatusRow(Console& c, const std::string& text, int colour);

// Pixel y of the top of text row r (1-based) for the current RowHeight.
int RowTop(const Console& c, int row);
// The row blanked and text printed from column col, as printing 80
// spaces and then the text would leave it, each cell drawn once.
void ClearRowAndPrint(Console& c, int row, int col, std::string_view text);
// The same for the parts printed one after the other.
void ClearRowAndPrint(Console& c, int row, int col, std::initializer_list<std::string_view> parts);
// Frames text row r across the full width in colour.
void FrameRow(Console& c, int row, int colour);
// True when the program must end now: a quit was asked for, the window
// closed, the --run-for time is up or the process was asked to end (a
// signal). Waiting routines return early then.
bool StopRequested(Console& c);
// A closed window or an end signal not yet taken up: true once for each,
// for a program that asks before it ends. While it asks, StopRequested
// holds only on a further request (which then ends the program at once).
bool TakeUpEndAsk(Console& c);
// Keeps the screen as it stands as the end-of-run picture.
void TakeEndScreen(Console& c);
// Asks the program to end (its quit command, the diagnostic screen): the
// end-of-run picture is taken unless an earlier step of this end took it.
void RequestEnd(Console& c);
// The program ends for a fault, why as told on the error output.
void EndForFault(Console& c, const std::string& why);
// One waiting step of every prompt and delay: pump the window, let the
// clock move on a little.
void WaitStep(Console& c, double seconds = 0.02);

}  // namespace kv
