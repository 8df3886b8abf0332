// Start-up of KIVO: tables, screen, configuration, map and ports.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Steps up to the screen layout (tables, graphics mode and its
// fall-backs, rows, pages, mouse, cursor sprite, defaults, the command
// line switch, the first screen). false with error set when the display
// accepts no graphics mode at all.
bool BeginStartUp(Kivo& k, const std::string& commandLine, std::string* error);
// The rest: configuration, map list, backup reload, map or position list,
// ports. Keys for the first-time questionnaire are read from the keyboard.
void FinishStartUp(Kivo& k);
// Both, for callers that need nothing in between.
bool StartUp(Kivo& k, const std::string& commandLine, std::string* error);

}  // namespace kv
