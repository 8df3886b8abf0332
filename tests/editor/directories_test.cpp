// The file directories of the map editor: the map directory (D, and "?"
// of the load dialogue) and the history files of the track overlay.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/text.h"
#include "editor/name_pages.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

class DirectoryScenario : public EditorTest {
 protected:
  // The names shown on the page, column by column.
  std::vector<std::string> NamesShown() {
    std::vector<std::string> names;
    for (int row = 9; row < 43; ++row) {
      for (int col = 0; col < kNameColumns; ++col) {
        const std::string n = Trim(Mid(Row(row), col * kNameColumnWidth + 1, kNameColumnWidth));
        if (!n.empty()) names.push_back(n);
      }
    }
    return names;
  }
};

TEST_F(DirectoryScenario, TheMapDirectoryPagesThroughAllNames) {
  const int total = 2 * NamesPerPage(9) + 7;  // two full pages and a few more
  for (int i = 0; i < total; ++i) WriteFile("MAPS/M" + Right("000" + std::to_string(i), 3) + ".MAP", "");
  Open("small.map");
  std::map<std::string, int> seen;
  // Each run lists again and stops at the page that many Returns reach.
  for (int returns = 0; returns < 3; ++returns) {
    Run("D\r" + std::string(static_cast<size_t>(returns), '\r'));
    for (const std::string& n : NamesShown()) ++seen[n];
    if (returns < 2) {
      EXPECT_EQ(Trim(Row(43)), "HIT RETURN to continue") << returns;
    }
  }
  EXPECT_NE(Row(43).find(std::to_string(total + 1) + " files.  SPACE BAR for map..."), std::string::npos) << Row(43);
  EXPECT_EQ(seen.size(), static_cast<size_t>(total + 1));  // and small.map
  for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
  EXPECT_EQ(seen.count("M" + std::to_string(total - 1) + ".MAP"), 1u);
}

TEST_F(DirectoryScenario, TheTrackDirectoryListsTheMainProgramsHistoryFiles) {
  std::filesystem::create_directories(dir() / "HSTS");
  WriteFile("HSTS/TK221230.HST", "x\r\n");
  WriteFile("HSTS/TK221231.HST", "x\r\n");
  WriteFile("HSTS/NOTES.TXT", "x\r\n");
  WriteFile("KEPT.HST", "x\r\n");
  struct Case {
    const char* what;
    const char* typed;  // in the key notation: "\\\\" types one backslash
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"the default", "", {"KEPT.HST", "TK221230.HST", "TK221231.HST"}},
      {"the default typed out", "\\\\KIVO\\\\*.HST", {"KEPT.HST", "TK221230.HST", "TK221231.HST"}},
      {"the history directory", "HSTS\\\\*", {"TK221230.HST", "TK221231.HST"}},
      {"the station directory", "*.hst", {"KEPT.HST"}},
  };
  Open("small.map");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(std::string("{Alt-G}\r") + c.typed + "\r");
    const std::vector<std::string> shown = NamesShown();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), c.expected);
    EXPECT_EQ(shown.size(), c.expected.size());
  }
}

}  // namespace
}  // namespace kv::test
