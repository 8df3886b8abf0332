#include "executive/setup_menu.h"

namespace kv {

std::string SetupMenu(Kivo&) { return {}; }

}  // namespace kv
