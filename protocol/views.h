// Clamped read-only views of record columns for the decoder's hot paths:
// the same column rules as Mid and RTrim, without copying the text.
#pragma once

#include <string_view>

namespace kv {

// n characters from 1-based column col (all to the end when n < 0), clamped.
inline std::string_view MidView(std::string_view s, int col, int n = -1) {
  if (col < 1) {
    if (n >= 0) {
      n += col - 1;
      if (n <= 0) return {};
    }
    col = 1;
  }
  if (n == 0 || static_cast<size_t>(col) > s.size()) return {};
  return s.substr(static_cast<size_t>(col - 1), n < 0 ? std::string_view::npos : static_cast<size_t>(n));
}

inline std::string_view RTrimView(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// The last n characters (all when n exceeds the length).
inline std::string_view RightView(std::string_view s, int n) {
  if (n <= 0) return {};
  return static_cast<size_t>(n) >= s.size() ? s : s.substr(s.size() - static_cast<size_t>(n));
}

inline bool EndsWithView(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace kv
