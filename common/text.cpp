#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv {

std::string Mid(std::string_view s, int col, int n) { return std::string(MidView(s, col, n)); }

std::string Mid(std::string_view s, Field f) { return std::string(MidView(s, f)); }

std::string Left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, std::min<size_t>(static_cast<size_t>(n), s.size())));
}

std::string Right(std::string_view s, int n) { return std::string(RightView(s, n)); }

int Instr(std::string_view s, std::string_view find, int from) {
  if (from < 1) from = 1;
  if (static_cast<size_t>(from) > s.size() + 1) return 0;
  size_t pos = s.find(find, static_cast<size_t>(from - 1));
  if (pos == std::string_view::npos) return 0;
  return static_cast<int>(pos) + 1;
}

void SetMid(std::string& record, int col, std::string_view text, int n) {
  if (n >= 0 && static_cast<size_t>(n) < text.size()) text = text.substr(0, static_cast<size_t>(n));
  if (col < 1) {
    size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  size_t start = static_cast<size_t>(col - 1);
  if (start >= record.size()) return;
  size_t len = std::min(text.size(), record.size() - start);
  record.replace(start, len, text.substr(0, len));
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
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

double Val(std::string_view s) {
  // Collect the characters of a number, dropping blanks, then convert.
  std::string digits;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (i < s.size() && blank(s[i])) ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
  bool seenDigit = false, seenPoint = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (blank(c)) continue;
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
    std::string exp = "e";
    size_t j = i + 1;
    while (j < s.size() && blank(s[j])) ++j;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp += s[j++];
    bool expDigit = false;
    for (; j < s.size(); ++j) {
      if (blank(s[j])) continue;
      if (!std::isdigit(static_cast<unsigned char>(s[j]))) break;
      exp += s[j];
      expDigit = true;
    }
    if (expDigit) digits += exp;
  }
  double v = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(v)) return 0;
  return v;
}

namespace {

// Digits and decimal exponent of |value| rounded to at most 7 significant
// digits as a 32-bit float holds it: value = 0.d1d2d3... x 10^exp10.
void SignificantDigits(double value, std::string& digits, int& exp10) {
  // The same text as printf's %.6e, without its format parsing.
  char buf[32] = {};
  std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 6);
  // buf: d.dddddde[+-]XX
  std::string mant;
  mant += buf[0];
  for (int k = 2; k < 8; ++k) mant += buf[k];
  int e = std::atoi(buf + 9);
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  digits = mant;
  exp10 = e + 1;
}

}  // namespace

std::string NumText(double value) {
  float f = static_cast<float>(value);
  if (!std::isfinite(f)) return value < 0 ? "-0" : " 0";
  if (f == 0) return " 0";
  std::string sign = f < 0 ? "-" : " ";
  std::string digits;
  int exp10 = 0;
  SignificantDigits(static_cast<double>(f), digits, exp10);
  int nd = static_cast<int>(digits.size());
  std::string fixed;
  if (exp10 > 7) {
    fixed.clear();  // needs more than 7 digits before the point: exponent form
  } else if (exp10 >= nd) {
    fixed = digits + Repeat('0', exp10 - nd);
  } else if (exp10 > 0) {
    fixed = digits.substr(0, static_cast<size_t>(exp10)) + "." + digits.substr(static_cast<size_t>(exp10));
  } else {
    fixed = "." + Repeat('0', -exp10) + digits;
  }
  // Fixed form wins unless it would hold more than 7 digit places.
  bool fixedFits = !fixed.empty() && (exp10 > 0 ? true : (nd - exp10) <= 7);
  if (fixedFits) return sign + fixed;
  // Exponent form: d.ddddddE+XX
  int e = exp10 - 1;
  std::string expo = digits.substr(0, 1);
  if (nd > 1) expo += "." + digits.substr(1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  expo += ebuf;
  return sign + expo;
}

std::string NumTextTrim(double value) {
  std::string t = NumText(value);
  return t[0] == ' ' ? t.substr(1) : t;
}

int CharCode(std::string_view s, int col) {
  if (col < 1 || static_cast<size_t>(col) > s.size()) return 0;
  return static_cast<unsigned char>(s[static_cast<size_t>(col - 1)]);
}

}  // namespace kv
