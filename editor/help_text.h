// The intro and help screens' lines, one a row.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Under the title " PLANKO HELP SCREEN Ver 1.6".
const std::vector<std::string>& HelpLines();
// The version notes and the ways of building maps.
const std::vector<std::string>& IntroLines();

}  // namespace kv
