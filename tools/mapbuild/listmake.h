// Building a map list from map files.
//
// KIVO walks the list in order and keeps the last entry whose area holds
// the whole view, so a list must put every area before the smaller areas
// inside it: ordered by range, largest first, the last entry that holds a
// view is the smallest map that does, which is the most detailed one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "map/format/maplist.h"

namespace kv::mapbuild {

// KIVO's table has 170 entries, but it warns "Too many MAPS in MAPLIST.map
// file" once a list has more than 167 active ones, so a list stops there.
constexpr size_t kMaxListEntries = 167;
constexpr size_t kMaxMapName = 12;

// Larger areas first; equal ranges keep their order.
void OrderForSelection(std::vector<MapListEntry>& entries);

// KIVO's choice for a view (latitude, longitude west positive, range in
// miles): the 0-based index of the last entry whose area holds the view,
// 0 when none does.
size_t SelectEntry(const std::vector<MapListEntry>& entries, double viewLat, double viewLon, double viewRange);

// A list entry for a map file: its file name and the centre and range of
// its header. False with a message when the file cannot be read or its
// name does not fit KIVO's 12 characters.
bool EntryForMap(const std::filesystem::path& mapPath, MapListEntry& entry, std::string& error);

// The list: default centre (latitude, longitude west positive) and range,
// marked as the distributed default list when asked, the entries ordered.
MapList MakeMapList(std::vector<MapListEntry> entries, float defaultLat, float defaultLon, float defaultRange,
                    bool markDefault, const std::string& title);

}  // namespace kv::mapbuild
