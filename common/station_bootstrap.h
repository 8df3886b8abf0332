// The user's station directory, prepared from the bundled one.
#pragma once

#include <filesystem>
#include <string>

namespace kv {

// Where the bundled station directory is: the installed share directory,
// else the source tree's data/ folder.
std::filesystem::path BundledStationDir();
// Completes home (creating it) with every bundled file it lacks; never
// overwrites the user's files. The maps and the reference tables are
// linked to the bundle's (read from there until the operator saves one of
// their own; an untouched copy from an older start becomes a link), the
// rest is copied. Temporary files that a save killed half-way left in home
// are removed first. false with error set on failure.
bool PrepareStationDir(const std::filesystem::path& home, const std::filesystem::path& bundled,
                       std::string* error);

}  // namespace kv
