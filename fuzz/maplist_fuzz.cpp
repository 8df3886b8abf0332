// Map lists from any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/format/maplist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::MapListReadOptions kivo;
  kv::MapList l = kv::ParseMapList(text, kivo);
  if (l.entries.size() > kivo.maxEntries) std::abort();
  // These name rules hold for the default options only; the second reading below lifts the length
  // limit and keeps suppressed entries.
  for (const kv::MapListEntry& e : l.entries)
    if (e.name.empty() || e.name.size() > 12 || e.name[0] == '*') std::abort();
  if (!l.symbolTable.empty() && l.symbolTable.size() != 17) std::abort();
  (void)kv::PowerOfTwoRange(l.defaultRange);

  kv::MapListReadOptions view;
  view.keepSuppressed = true;
  view.maxNameLength = 0;
  kv::MapList all = kv::ParseMapList(text, view);
  // Written out and read again, the entries survive.
  kv::MapList back = kv::ParseMapList(kv::FormatMapList(all), view);
  // Only the number of entries is compared, not their contents. The first list may itself be cut
  // or filtered, so it is compared with the re-read list, not with the input.
  if (back.entries.size() != all.entries.size()) std::abort();
  return 0;
}
