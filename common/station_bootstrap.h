// The user's station directory, prepared from the bundled one.
#pragma once

#include <filesystem>
#include <string>

namespace kv {

// Where the bundled station directory is: the installed share directory,
// else the source tree's data/ folder.
std::filesystem::path BundledStationDir();
// Copies every bundled file that home lacks into home (creating it);
// never overwrites the user's files. Temporary files that a save killed
// half-way left in home are removed first. false with error set on failure.
bool PrepareStationDir(const std::filesystem::path& home, const std::filesystem::path& bundled,
                       std::string* error);

}  // namespace kv
