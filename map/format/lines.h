// Splitting file text into lines the way the map readers see them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/format/mapfile.h"

namespace kv::mapformat_detail {

// Lines end at CR LF, LF or a lone CR; the text ends at the DOS end-of-file
// byte 26. A last line without a line end counts; an empty tail does not.
std::vector<std::string_view> SplitLines(std::string_view text);

// Reads a whole file. NotFound when it is missing (its folder exists),
// OpenFailed when the folder is missing or the file cannot be read.
MapReadStatus SlurpFile(const std::filesystem::path& path, std::string& text);

// Records a problem, keeping the first few.
void AddProblem(std::vector<MapProblem>& problems, size_t& count, int line, std::string what);

// Strict readers for the parts of a line that must be numbers.
bool ParseInt(std::string_view s, long& value);  // blanks around, optional sign, digits
bool LooksNumeric(std::string_view s);           // a number starts here (after blanks)

// Text with CR, LF and byte 26 replaced by spaces, so it stays on one line.
std::string OneLine(std::string_view s);

}  // namespace kv::mapformat_detail
