/*
 * Turns the text of a traffic file into timed monitor lines that can be played in a loop.
 * LoadTraffic checks the size of the file, reads it whole and hands the text to ParseTraffic,
 * which sorts the entries by time and settles the length of one pass. A malformed line raises a
 * counter and parsing goes on, while a file that cannot be read fails the whole load.
 */
#include "tools/tncsim/traffic.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv {

namespace {

// A whole decimal number (digits, one optional point), nothing else.
bool ParseSeconds(std::string_view s, double& value) {
  // The length limit comes before the scan, and an empty field is no number. Since just digits and
  // a point pass, signs, exponents and "inf" never reach strtod.
  if (s.empty() || s.size() > 20) return false;
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (points > 1 || digits == 0) return false;
  value = std::strtod(std::string(s).c_str(), nullptr);
  return std::isfinite(value);
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "#LOOP 7200" (any case, blanks allowed); false for other comments.
bool ParseLoopDirective(std::string_view line, double& loop) {
  line.remove_prefix(1);
  line = TrimBlanks(line);
  if (line.size() < 4) return false;
  std::string word(line.substr(0, 4));
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (word != "LOOP") return false;
  return ParseSeconds(TrimBlanks(line.substr(4)), loop);
}

}  // namespace

Traffic ParseTraffic(std::string_view text) {
  Traffic traffic;
  double declaredLoop = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty()) continue;
    if (line.front() == '#') {
      double loop = 0;
      // The last valid directive wins; a malformed one is ignored without counting as skipped.
      if (ParseLoopDirective(line, loop)) declaredLoop = loop;
      continue;
    }
    size_t tab = line.find('\t');
    double at = 0;
    if (tab == std::string_view::npos || !ParseSeconds(TrimBlanks(line.substr(0, tab)), at)) {
      ++traffic.skipped;
      continue;
    }
    std::string_view monitor = line.substr(tab + 1);
    if (monitor.empty() || monitor.size() > kMaxTrafficLine || monitor.find('\r') != std::string_view::npos) {
      ++traffic.skipped;
      continue;
    }
    traffic.lines.push_back({at, std::string(monitor)});
  }
  // Lines with equal times keep their order in the file, which a plain sort would not promise.
  std::stable_sort(traffic.lines.begin(), traffic.lines.end(),
                   [](const TrafficLine& a, const TrafficLine& b) { return a.at < b.at; });
  if (!traffic.lines.empty()) {
    double last = traffic.lines.back().at;
    // The pass must outlast the last line. With the last line at 50, "#LOOP 60" gives 60, but
    // "#LOOP 40" is overruled and gives 51.
    traffic.loop = declaredLoop > last ? declaredLoop : last + 1;
  }
  return traffic;
}

bool LoadTraffic(const std::filesystem::path& path, Traffic& traffic, std::string* error) {
  constexpr std::uintmax_t kMaxFile = 64u << 20;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "cannot read the traffic file " + path.string();
    return false;
  }
  if (size > kMaxFile) {
    if (error) *error = "traffic file too large: " + path.string();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the traffic file " + path.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Traffic is assigned at this point alone, so a failed load leaves the caller's old contents
  // untouched.
  traffic = ParseTraffic(text.str());
  return true;
}

}  // namespace kv
