/*
 * Implements the column, trimming and number helpers for fixed-width records. Mid, Right and RTrim
 * copy what the clamped views in the header select, while SetMid writes columns back without
 * changing the record's length. Reading a number tries the exact short route of PlainDecimal first
 * and falls back to collecting characters for strtod. Writing goes through AppendNumText, which
 * NumText and NumTextTrim wrap. The functions keep no state between calls.
 */
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kv {

std::string Mid(std::string_view s, int col, int n) { return std::string(MidView(s, col, n)); }

std::string Mid(std::string_view s, Field f) { return std::string(MidView(s, f)); }

std::string Left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, std::min<size_t>(static_cast<size_t>(n), s.size())));
}

std::string Right(std::string_view s, int n) { return std::string(RightView(s, n)); }

void SetMid(std::string& record, int col, std::string_view text, int n) {
  if (n >= 0 && static_cast<size_t>(n) < text.size()) text = text.substr(0, static_cast<size_t>(n));
  // Text that starts before column 1 loses the characters that fall there. The cut to n came
  // first, so n counts them too: "ABCD" at column -1 with n = 3 becomes "ABC", two are skipped and
  // "C" lands in column 1.
  if (col < 1) {
    size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  size_t start = static_cast<size_t>(col - 1);
  if (start >= record.size()) return;
  const size_t len = std::min(text.size(), record.size() - start);
  // The record keeps its length: the columns are overwritten in place
  // (text may look into record itself).
  std::memmove(record.data() + start, text.data(), len);
}

void SetMid(std::string& record, Field f, std::string_view text) { SetMid(record, f.col, text, f.len); }

std::string Pad(std::string_view s, int width) {
  if (width <= 0) return {};
  std::string out(s.substr(0, std::min<size_t>(static_cast<size_t>(width), s.size())));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string Spaces(int n) { return Repeat(' ', n); }

std::string Repeat(char c, int n) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }

std::string LTrim(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> SplitWords(std::string_view s) {
  std::vector<std::string> words;
  std::string word;
  for (char c : s) {
    if (c == ' ' || c == ',' || c == '\t') {
      // An empty word is not stored, so a run of separators counts as one: "a,, b" gives "a" and
      // "b".
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper takes an unsigned char value; a plain char above 127 could be negative, which is
  // undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Val for the common case, read straight from the text: a number of at
// most 15 digits, not followed by an exponent. The digits as a whole
// number divided by the power of ten of the decimals are both exact in a
// double, and a division is correctly rounded, so the result is strtod's.
// nullopt for anything else (Val then collects the text for strtod).
std::optional<double> PlainDecimal(std::string_view s) {
  // Indexed by the number of decimals, which cannot pass 15 because the loop gives up at the 16th
  // digit.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  while (i < s.size() && Blank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t whole = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (Blank(c)) continue;
    if (c >= '0' && c <= '9') {
      // Leading zeros count too, so a long zero-padded number takes the slower route, and whole
      // stays far inside 64 bits.
      if (++digits > 15) return std::nullopt;
      whole = whole * 10 + (c - '0');
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) return std::nullopt;
  const double v = static_cast<double>(whole) / kPowers[decimals];
  return negative ? -v : v;
}

}  // namespace

double ValOfText(std::string_view s) {
  if (const std::optional<double> plain = PlainDecimal(s)) return *plain;
  // Collect the characters of a number, dropping blanks, then convert.
  std::string digits;
  size_t i = 0;
  while (i < s.size() && Blank(s[i])) ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
  bool seenDigit = false, seenPoint = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (Blank(c)) continue;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      digits += c;
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    // strtod does not know D as an exponent letter, so either letter is written as e.
    std::string exp = "e";
    size_t j = i + 1;
    while (j < s.size() && Blank(s[j])) ++j;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp += s[j++];
    bool expDigit = false;
    for (; j < s.size(); ++j) {
      if (Blank(s[j])) continue;
      if (!std::isdigit(static_cast<unsigned char>(s[j]))) break;
      exp += s[j];
      expDigit = true;
    }
    // A letter without digits after it is no exponent: "5 DEG" reads as 5.
    if (expDigit) digits += exp;
  }
  double v = std::strtod(digits.c_str(), nullptr);
  // An overflow such as "1E999" comes back as infinity and is read as 0.
  if (!std::isfinite(v)) return 0;
  return v;
}

void AppendNumText(std::string& out, double value) {
  // Single precision comes first: at most seven digits of the float are written, and a double too
  // small for it becomes 0 and prints as " 0".
  const float f = static_cast<float>(value);
  if (!std::isfinite(f)) {
    out += value < 0 ? "-0" : " 0";
    return;
  }
  if (f == 0) {
    out += " 0";
    return;
  }
  out += f < 0 ? '-' : ' ';
  // The digits of |f| rounded to 7 significant places, as printf's %.6e
  // gives them (d.dddddde[+-]XX), trailing zeros dropped:
  // |f| = 0.d1d2d3... x 10^exp10.
  char buf[32] = {};
  std::to_chars(buf, buf + sizeof buf - 1, std::fabs(static_cast<double>(f)), std::chars_format::scientific, 6);
  char digits[7];
  int nd = 0;
  digits[nd++] = buf[0];
  // buf[1] is the point and is skipped. For 12.5 buf holds "1.250000e+01": the digits become 125,
  // the exponent after the e is 1, and exp10 is 2, meaning 0.125 x 10^2.
  for (int k = 2; k < 8; ++k) digits[nd++] = buf[k];
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  const int exp10 = std::atoi(buf + 9) + 1;
  // Fixed form unless it needs more than 7 digit places.
  if (exp10 > 7 || (exp10 <= 0 && nd - exp10 > 7)) {
    const int e = exp10 - 1;
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(nd - 1));
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    out += ebuf;
  } else if (exp10 >= nd) {
    // A whole number: 1200 has digits 12 and exp10 4, so two zeros follow.
    out.append(digits, static_cast<size_t>(nd));
    out.append(static_cast<size_t>(exp10 - nd), '0');
  } else if (exp10 > 0) {
    out.append(digits, static_cast<size_t>(exp10));
    out += '.';
    out.append(digits + exp10, static_cast<size_t>(nd - exp10));
  } else {
    out += '.';
    // .05 has the digit 5 and exp10 -1: one zero stands between the point and the digit.
    out.append(static_cast<size_t>(-exp10), '0');
    out.append(digits, static_cast<size_t>(nd));
  }
}

std::string NumText(double value) {
  std::string out;
  AppendNumText(out, value);
  return out;
}

std::string NumTextTrim(double value) {
  std::string t = NumText(value);
  // NumText never gives an empty text, so t[0] exists.
  if (t[0] == ' ') t.erase(0, 1);
  return t;
}

}  // namespace kv
