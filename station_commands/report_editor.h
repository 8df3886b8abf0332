// The report editor: a station's or object's symbol, course and speed (or
// area shape), comment and time, asked question by question on the input
// row, and the final confirmation.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Edits a copy of the 80-character record; the record takes the copy
// only when the operator confirms. Returns "Y" then, else the last key
// given ("N", or "" after the questions timed out).
std::string EditReport(Kivo& k, std::string& record);
// " POS: " + the record's first 74 characters on the bottom line, framed.
void ShowPos(Kivo& k, const std::string& record);

}  // namespace kv
