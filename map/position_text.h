// The text form of a position: degrees and decimal minutes with
// hemisphere letters, as station records carry it.
#pragma once

#include <string>

namespace kv {

// The 18-character position text of a latitude (north positive) and a
// longitude (west positive): "DDMM.mmN/DDDMM.mmW". Minutes are cut, not
// rounded, to two decimals; short minutes are padded with blanks.
std::string PosText(float lat, float lon);
// Appends PosText(lat, lon) to out without making a string of its own.
void AppendPosText(std::string& out, float lat, float lon);
// Degrees (3 digits) and minutes (5 characters) of one coordinate, without sign.
std::string DegMin(float value);
// The whole number nearest x as 3 digits with leading zeros, sign dropped.
std::string Deg3(double x);
// Appends Deg3(x) to out.
void AppendDeg3(std::string& out, double x);

}  // namespace kv
