// The map list as the editor shows it: the list pages (M) and the
// all-maps view (O), the rectangles of every map the list holds.
#pragma once

#include <string>
#include <vector>

#include "editor/planko.h"

namespace kv {

constexpr size_t kMaxEditorListEntries = 300;
constexpr size_t kListWarnActive = 149;  // KIVO holds 150 active maps at most
constexpr int kListPageEntries = 19;

// Entries whose name does not begin with "*".
size_t ActiveEntries(const MapList& list);
// One line of the list pages (name, latitude, longitude, range, comment at
// their columns).
std::string ListLine(const MapListEntry& e);
// The rectangle colour of a map of this range.
int AllMapsColour(float range);

// M and O; F3 and F4 while the all-maps view is on; Space ends it.
void MapListCommand(Planko& p);
void AllMapsCommand(Planko& p);
void AllMapsRange(Planko& p, bool smaller);
void EndAllMaps(Planko& p);
// The rectangles, after every redraw while the view is on.
void DrawAllMaps(Planko& p);

}  // namespace kv
