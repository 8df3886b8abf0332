// The editor's questions on the prompt row (row 43) and its waits.
#pragma once

#include <string>

#include "editor/planko.h"

namespace kv {

// Asks on row 43 and returns the answer as typed.
std::string Ask(Planko& p, const std::string& question);
// Upper-cased.
std::string AskUpper(Planko& p, const std::string& question);
// A number (blank or garbage reads as 0).
double AskNumber(Planko& p, const std::string& question);
// A yes-or-no question whose default is yes: only "N" says no.
bool AskYes(Planko& p, const std::string& question);
// Waits for any key; false when the program is ending instead.
bool WaitKey(Planko& p);
// A refusal: the warning sound and a message on row 43.
void Refuse(Planko& p, const std::string& message);
// The message for an edit that was refused.
std::string RefusalText(EditResult result);

}  // namespace kv
