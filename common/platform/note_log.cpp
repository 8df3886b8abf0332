/*
 * Writes each note as one line stamped with the program clock and flushes it at once; control
 * characters are escaped, so a note cannot spread over several lines.
 */
#include "common/platform/note_log.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <ostream>

#include "common/platform/clock.h"

namespace kv {

std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as ffffffe9; unsigned,
    // it gives \xe9.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string EpochText(double epoch) {
  // The program's epoch counts local wall time as if it were UTC.
  const std::time_t t = static_cast<std::time_t>(std::floor(epoch));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

void StreamNoteLog::Note(const std::string& text) {
  out_ << EpochText(clock_.EpochSeconds()) << ' ' << program_ << ": " << EscapeControls(text) << '\n';
  out_.flush();
}

}  // namespace kv
