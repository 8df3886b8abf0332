// Traffic files: the monitor lines a simulated TNC plays, with their timing.
//
// One line of the file is "SECONDS<TAB>monitor line": the seconds from the
// start of the file (a decimal number, not negative) and the line as the
// TNC would deliver it. Blank lines and lines starting with "#" are
// comments; "#LOOP SECONDS" sets the length of one pass of the file (by
// default the last line's time plus one second). Lines that do not follow
// the form are counted and skipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TrafficLine {
  double at = 0;     // seconds from the start of the file
  std::string text;  // the monitor line, without its line end
};

struct Traffic {
  std::vector<TrafficLine> lines;  // in time order
  double loop = 0;                 // seconds of one pass; > 0 when lines exist
  int skipped = 0;                 // malformed lines that were left out
};

// Longest monitor line kept; a longer one is skipped as malformed.
constexpr size_t kMaxTrafficLine = 1024;

Traffic ParseTraffic(std::string_view text);
// false with error set when the file cannot be read (or is too large).
bool LoadTraffic(const std::filesystem::path& path, Traffic& traffic, std::string* error);

}  // namespace kv
