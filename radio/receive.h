// Serial line reception from the TNC and the second port.
#pragma once

#include <string>

namespace kv {

struct Kivo;
class Screen;
class SerialPort;

// Opens the TNC port and the second port with their settings.
void OpenPorts(Kivo& k);
// The main loop's test for the receive loop: the TNC port is in use and
// serves a TNC, and more than 9 bytes wait on it (so most lines are
// complete) or a complete line is already held.
bool TncInputDue(Kivo& k);
// The next TNC line (at most 1 s of waiting), also left in LineBuffer.
std::string ReadTncLine(Kivo& k);
// The same into a line the caller keeps, reusing its buffer.
void ReadTncLineInto(Kivo& k, std::string& line);
// One line from the second port without a leading control character.
std::string ReadAuxLine(Kivo& k);
// The terminal on the second port (COMM menu); false when no unit is
// configured there (the note saying so is then on the screen).
bool AuxTerminal(Kivo& k);
// Shows a unit's bytes at the cursor as a terminal does: a carriage return
// or a line feed (the pair counting once) starts a new line, and a long
// line wraps instead of running off the right edge. afterCr carries a
// carriage return at the end of one batch over to the next.
void ShowPortBytes(Screen& scr, const std::string& bytes, bool& afterCr);
// Adds a line to ViewRing at ViewPos (slots 0..12).
void AddToViewRing(Kivo& k, const std::string& line);
// Drops leading control characters except code 2 (STX).
void StripLeadingControls(std::string& line);

}  // namespace kv
