// Reading the reference and data files of the special reports.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;

// The lines of a station-directory text file (line ends dropped, each
// line cut to maxLine characters, at most maxLines lines). A missing file
// sets ErrorCode 53, shows the name in the notice field and returns false.
bool ReadReportFile(Kivo& k, const std::string& dosName, std::vector<std::string>& lines, int maxLines = 100000,
                    int maxLine = 256);

}  // namespace kv
