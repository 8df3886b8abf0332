// The file directories (maps, track histories) as pages of names: five
// columns from a first row down to the row above the prompt, a key between
// pages.
#pragma once

#include <string>
#include <vector>

#include "editor/planko.h"

namespace kv {

constexpr int kNameColumns = 5;
constexpr int kNameColumnWidth = 16;  // 15 characters and a space

// Names a page from firstRow holds.
int NamesPerPage(int firstRow);
// Shows all names, a page at a time: after a full page with more to come,
// "HIT RETURN to continue" and a key, then the next page over the same
// rows. False when the program ended while it waited.
bool ShowNamePages(Planko& p, const std::vector<std::string>& names, int firstRow);

}  // namespace kv
