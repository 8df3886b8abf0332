// Text helpers for fixed-width records and 1-based columns.
//
// Every record of the program is a fixed-width text addressed by 1-based
// column, and the decoder slices arbitrary radio text the same way. These
// helpers are modelled on the classic string functions but are clamped:
// asking for columns past either end gives fewer characters (or none),
// never an out-of-range read.
#pragma once

#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A column range of a fixed-width record: len columns from the 1-based
// column col. A negative len runs to the end of the text, as the column
// helpers below read and write it.
struct Field {
  int col;
  int len;
  // The last column of the range.
  constexpr int Last() const { return col + len - 1; }
};
// The columns from the first of a to the last of b.
constexpr Field Through(Field a, Field b) { return {a.col, b.col + b.len - a.col}; }
// The columns from the first of f to the end of the text.
constexpr Field Onward(Field f) { return {f.col, -1}; }
// The columns of inner counted from the first column of outer, for a text
// that holds only the outer range (a position text cut from a record).
constexpr Field Within(Field inner, Field outer) { return {inner.col - outer.col + 1, inner.len}; }

// Read-only views with the column rules of Mid, RTrim and Right, for hot
// paths that only compare columns and need no copy. A view lives only as
// long as the text it looks into.
inline std::string_view MidView(std::string_view s, int col, int n = -1) {
  if (col < 1) {
    if (n >= 0) {
      n += col - 1;  // columns before 1 hold nothing
      if (n <= 0) return {};
    }
    col = 1;
  }
  if (n == 0 || static_cast<size_t>(col) > s.size()) return {};
  return s.substr(static_cast<size_t>(col - 1), n < 0 ? std::string_view::npos : static_cast<size_t>(n));
}
inline std::string_view MidView(std::string_view s, Field f) { return MidView(s, f.col, f.len); }
inline std::string_view RTrimView(std::string_view s) {
  // Records are mostly padding: it is skipped eight columns at a time.
  constexpr size_t kStep = 8;
  size_t end = s.size();
  while (end >= kStep && std::memcmp(s.data() + end - kStep, "        ", kStep) == 0) end -= kStep;
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}
inline std::string_view RightView(std::string_view s, int n) {
  if (n <= 0) return {};
  return static_cast<size_t>(n) >= s.size() ? s : s.substr(s.size() - static_cast<size_t>(n));
}
inline std::string_view LeftView(std::string_view s, int n) {
  return n <= 0 ? std::string_view() : s.substr(0, static_cast<size_t>(n));
}
// Without leading and trailing spaces, as Trim.
inline std::string_view TrimView(std::string_view s) {
  const size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return s.substr(start, s.find_last_not_of(' ') - start + 1);
}
inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// Whether Upper(s) == upper, without making the upper-case copy.
inline bool EqualsAsUpper(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const unsigned char u = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    if (u != static_cast<unsigned char>(upper[i])) return false;
  }
  return true;
}
inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Appends text padded with spaces or cut to exactly width characters, as
// Pad, into a buffer the caller keeps (no new string).
inline void AppendPadded(std::string& out, std::string_view s, int width) {
  if (width <= 0) return;
  const size_t w = static_cast<size_t>(width);
  const size_t n = s.size() < w ? s.size() : w;
  out.append(s.data(), n);
  out.append(w - n, ' ');
}
// out becomes Pad(s, width), keeping its storage. s must not look into out.
inline void AssignPadded(std::string& out, std::string_view s, int width) {
  out.clear();
  AppendPadded(out, s, width);
}

// n characters from 1-based column col (all to the end when n < 0).
std::string Mid(std::string_view s, int col, int n = -1);
// The columns of field f (clamped like Mid).
std::string Mid(std::string_view s, Field f);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);

// 1-based position of find in s at or after column from; 0 when absent.
// An empty find is found at from when from lies within s (or just past it).
inline int Instr(std::string_view s, std::string_view find, int from = 1) {
  if (from < 1) from = 1;
  if (static_cast<size_t>(from) > s.size() + 1) return 0;
  // Most searches are for one character: a plain memchr.
  const size_t at = static_cast<size_t>(from - 1);
  const size_t pos = find.size() == 1 ? s.find(find[0], at) : s.find(find, at);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// Overwrite record from 1-based column col with text (at most n characters
// of it when n >= 0). The record keeps its length: text running past the
// end is cut, and a column past the end writes nothing.
void SetMid(std::string& record, int col, std::string_view text, int n = -1);
// Overwrite field f of record with text: at most f.len characters of it
// (all of it for a field running to the end), the rest of the field and
// of the record untouched.
void SetMid(std::string& record, Field f, std::string_view text);

// text padded with spaces or cut to exactly width characters.
std::string Pad(std::string_view s, int width);
std::string Spaces(int n);
std::string Repeat(char c, int n);

std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
// Without leading and trailing spaces and tabs (a view into s).
std::string_view TrimBlanks(std::string_view s);
// The words of s, separated by any run of spaces, tabs and commas.
std::vector<std::string> SplitWords(std::string_view s);
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// Lenient number reading: leading blanks skipped, then an optional sign,
// digits, a decimal point and an exponent (E or D); blanks between digits
// are ignored. Reading stops at the first other character; a text with no
// number at its start reads as 0.
double ValOfText(std::string_view s);
// The fields of the records are mostly plain digits with at most a point
// ("22", "035", "4012.34"): those are read here, the rest by ValOfText.
// This is the narrowest case of ValOfText's own plain-decimal reading (no
// blanks, no sign), kept inline because a replot reads it for every station.
inline double Val(std::string_view s) {
  if (s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9') return (s[0] - '0') * 10 + (s[1] - '0');
  if (s.empty() || s.size() > 9) return ValOfText(s);
  static constexpr double kTenths[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  int64_t whole = 0;
  size_t point = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      whole = whole * 10 + (c - '0');
    } else if (c == '.' && point == s.size() && i > 0) {
      point = i;
    } else {
      return ValOfText(s);
    }
  }
  const size_t decimals = point == s.size() ? 0 : s.size() - point - 1;
  return decimals ? static_cast<double>(whole) / kTenths[decimals] : static_cast<double>(whole);
}

// Number text as records, packets and files carry it: a sign position
// (space for zero or positive, "-" for negative), the shortest decimal form
// with at most 7 significant digits, no "0" before the point (".5"), and
// exponent form ("1E+07") where fixed form would need more digits.
std::string NumText(double value);
// The same without the sign position for non-negative values ("12", "-3").
std::string NumTextTrim(double value);
// Appends NumText(value) to out without making a string of its own.
void AppendNumText(std::string& out, double value);

// Character code of column col, 0 when the column lies outside s.
inline int CharCode(std::string_view s, int col) {
  if (col < 1 || static_cast<size_t>(col) > s.size()) return 0;
  return static_cast<unsigned char>(s[static_cast<size_t>(col - 1)]);
}

// A short text that is nearly always one of a few string literals (a
// decoder tag, the error site) and now and then composed text. A literal
// is kept as a view of itself, so setting one copies nothing; composed
// text goes into storage the object keeps. Only a constant expression
// converts to a Literal, so no view of a temporary can be kept.
class TagText {
 public:
  struct Literal {
    consteval Literal(const char* text) : text(text) {}
    std::string_view text;
  };
  TagText() = default;
  TagText(Literal l) : literal_(l.text), isLiteral_(true) {}
  TagText& operator=(Literal l) {
    literal_ = l.text;
    isLiteral_ = true;
    return *this;
  }
  void Assign(std::string_view text) {
    owned_.assign(text);
    isLiteral_ = false;
  }
  // The two texts one after the other, without a string made for them.
  void Assign(std::string_view first, std::string_view second) {
    owned_.assign(first);
    owned_.append(second);
    isLiteral_ = false;
  }
  void clear() { *this = ""; }
  std::string_view view() const { return isLiteral_ ? literal_ : std::string_view(owned_); }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }
  friend bool operator==(const TagText& a, std::string_view b) { return a.view() == b; }

 private:
  std::string_view literal_;
  std::string owned_;
  bool isLiteral_ = true;
};

}  // namespace kv
