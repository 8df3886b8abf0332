/*
 * Loads a file as raw bytes, cuts the text into lines and checks the numbers in them, for readers
 * that collect problems instead of stopping at the first.
 */
#include "map/format/lines.h"

#include <fstream>
#include <system_error>

namespace kv::mapformat_detail {

// The lines are views into text, which must outlive them. An empty line inside the text is kept:
// "a", CR LF, LF, "b" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

MapReadStatus SlurpFile(const std::filesystem::path& path, std::string& text) {
  std::error_code ec;
  auto parent = path.parent_path();
  // Tested before the file itself, so that a missing folder is not reported as NotFound.
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return MapReadStatus::OpenFailed;
  auto st = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(st)) return MapReadStatus::NotFound;
  if (!std::filesystem::is_regular_file(st)) return MapReadStatus::OpenFailed;
  std::ifstream in(path, std::ios::binary);
  if (!in) return MapReadStatus::OpenFailed;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return MapReadStatus::OpenFailed;
  return MapReadStatus::Ok;
}

void AddProblem(std::vector<MapProblem>& problems, size_t& count, int line, std::string what) {
  // Counts on past the 50 problems kept, so the caller still learns the total.
  ++count;
  if (problems.size() < 50) problems.push_back({line, std::move(what)});
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool ParseInt(std::string_view s, long& value) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  size_t digits = 0;
  long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Stops growing at seven digits, so long input cannot overflow: 12345678 gives 1234567. The
    // remaining digits are still checked, and value is left untouched when the text is refused.
    if (v < 1000000) v = v * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (digits == 0 || i != s.size()) return false;
  value = neg ? -v : v;
  return true;
}

// Looks only at the start: "-.5x" passes, a lone "." does not.
bool LooksNumeric(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
  return out;
}

}  // namespace kv::mapformat_detail
