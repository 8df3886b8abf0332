// Map lists: which map covers which area (MAPLIST.USA and the like).
//
// A hand-edited text file: default latitude, longitude and range on lines
// 1-3, line 4 with an optional symbol table, free text up to the line
// "* BEGIN *", then one entry per line: name, latitude, longitude, range,
// comment. Shared by KIVO, PLANKO and the map-set builder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/format/mapfile.h"

namespace kv {

struct MapListEntry {
  std::string name;     // as written, blanks around it removed ("*" first = suppressed)
  float lat = 0;
  float lon = 0;        // west positive
  float range = 0;      // miles from the centre to the edge
  std::string comment;  // the rest of the line after the fourth comma
  int line = 0;         // 1-based line of the file
};

struct MapList {
  float defaultLat = 0;
  float defaultLon = 0;
  float defaultRange = 0;  // as written; KIVO rounds it down to a power of two
  float line4Number = 0;   // read and carried, otherwise ignored
  std::string comments[4]; // the text after the first comma of lines 1-4
  std::vector<std::string> preamble;  // free lines between line 4 and "* BEGIN *"
  bool isDefaultList = false;  // "DEFAULT" at character 15 or later of line 1's comment
  std::string symbolTable;     // 17 characters when line 4 carries "!KIVO1<..."; else empty
  bool beginFound = false;     // the "* BEGIN *" line was there
  std::vector<MapListEntry> entries;
  size_t suppressed = 0;       // entries whose name begins with "*" (not kept unless asked)
  size_t skippedEntries = 0;   // active entries beyond maxEntries
  std::vector<MapProblem> problems;  // the first 50 invalid lines
  size_t badLines = 0;
};

struct MapListReadOptions {
  size_t maxEntries = 170;      // active entries kept
  size_t maxNameLength = 12;    // a longer name is reported and skipped (0: no limit)
  bool keepSuppressed = false;  // keep "*" entries too (the editor's list view)
};

// Reads a map list from text; never fails, invalid lines are reported and skipped.
MapList ParseMapList(std::string_view text, const MapListReadOptions& options = {});
// Reads the list at path; status tells a missing or unreadable file.
MapReadStatus ReadMapList(const std::filesystem::path& path, MapList& list,
                          const MapListReadOptions& options = {});

// The list's text form (the programs never write lists, but the map-set
// builder and tests do): the four head lines, the preamble, "* BEGIN *",
// the entries.
std::string FormatMapList(const MapList& list);
bool WriteMapList(const std::filesystem::path& path, const MapList& list);

// 2 raised to floor(log2(range) + 0.000001): 100 gives 64, 64 stays 64.
// A range that is not a positive number gives 0.
float PowerOfTwoRange(float range);

}  // namespace kv
