// The set-up menu (Alt-S).
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Alt-S; its answer ("SAVE", "DoPos" ...).
std::string SetupMenu(Kivo& k);

}  // namespace kv
