// The configuration file's 46 lines: one table of line descriptors that
// both the reader and the writer walk.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;

// Reads the configuration file into the settings; false when the file is
// missing or ends early (what was read before stays).
bool LoadConfigFile(Kivo& k);
// Writes the 46 lines to a file of the station directory; false on a
// write error.
bool WriteConfigFile(Kivo& k, const std::string& dosName);

// The items of one list line: comma-separated, texts in double quotes
// (quotes removed), blanks around items removed.
std::vector<std::string> SplitListLine(const std::string& line);

}  // namespace kv
