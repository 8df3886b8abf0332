/*
 * Lays a list of names out in fixed columns and waits for a key between pages. ShowNamePages takes
 * its page size from NamesPerPage, so both agree on the rows above the prompt.
 */
#include "editor/name_pages.h"

#include <algorithm>

#include "common/text.h"
#include "editor/draw.h"
#include "editor/prompts.h"

namespace kv {

int NamesPerPage(int firstRow) { return std::max(0, kPromptRow - 1 - firstRow) * kNameColumns; }

bool ShowNamePages(Planko& p, const std::vector<std::string>& names, int firstRow) {
  const size_t perPage = static_cast<size_t>(NamesPerPage(firstRow));
  if (perPage == 0) return true;
  for (size_t first = 0; first < names.size(); first += perPage) {
    if (first > 0) {
      Prompt(p, "HIT RETURN to continue");
      if (!WaitKey(p)) return false;
    }
    // Blanks the rows first, since a short last page would leave old names below it.
    for (int r = firstRow; r < kPromptRow; ++r) At(p, r, 1, Spaces(80));
    for (size_t i = first; i < names.size() && i < first + perPage; ++i) {
      const int slot = static_cast<int>(i - first);
      // Slot 7 falls in the second row and third column, at screen column 33.
      At(p, firstRow + slot / kNameColumns, 1 + slot % kNameColumns * kNameColumnWidth,
         Left(names[i], kNameColumnWidth - 1));
    }
  }
  return true;
}

}  // namespace kv
