// The operator routines every subsystem talks through: the message fields
// of the top row, the status lines, prompts, delays and alert sounds.
#pragma once

#include <string>

namespace kv {

struct Kivo;

void Beep(Kivo& k, int code);
void StatusField(Kivo& k, const std::string& text, int colour);
void NoticeField(Kivo& k, const std::string& text, int colour);
void BottomLine(Kivo& k, const std::string& text, int colour);
void InputRow(Kivo& k);
// Asks question on the input row and reads a typed, upper-cased answer
// (only shows the question when answer is "X" on entry).
void AskLine(Kivo& k, std::string& answer, const std::string& question);
// One key (upper-cased) for at most 20 s; Enter and a time-out give "".
std::string MenuPrompt(Kivo& k, const std::string& prompt);
void Delay(Kivo& k, double seconds);
void TncDelay(Kivo& k, double seconds);
void ModeLine(Kivo& k);
void FlagLine(Kivo& k);
// The texts the two status lines show for the current settings.
std::string ModeLineText(const Kivo& k);
std::string FlagLineText(const Kivo& k);
void TextPage(Kivo& k);
// The status row (row Rows): a decoded packet's line or a prompt.
void StatusRow(Kivo& k, const std::string& text, int colour);

// Pixel y of the top of text row r (1-based) for the current RowHeight.
int RowTop(const Kivo& k, int row);
// Frames text row r across the full width in colour.
void FrameRow(Kivo& k, int row, int colour);
// True when the program must end now: the Q command, the window closed or
// the --run-for time is up. Waiting routines return early when it is.
bool StopRequested(Kivo& k);
// One waiting step of every prompt and delay: pump the window, let the
// clock move on a little.
void WaitStep(Kivo& k, double seconds = 0.02);

}  // namespace kv
