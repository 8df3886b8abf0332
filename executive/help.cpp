#include "executive/help.h"

namespace kv {

void HelpMenu(Kivo&) {}
void ScrollHelp(Kivo&, int) {}
void TextViewer(Kivo&, const std::string&, int) {}

}  // namespace kv
