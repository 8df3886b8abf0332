// Screen-text fixtures: rows of the text shadow against a text file kept
// under tests/reports_data/expected/. With KIVO_UPDATE_GOLDEN=1 the file is
// written from the screen instead (scripts/update-golden.sh).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/platform/screen.h"
#include "common/text.h"
#include "tests/support/golden.h"

namespace kv::test {

// Rows first..last of the screen, trailing blanks removed, one a line.
inline std::string ScreenText(const Screen& screen, int first, int last) {
  std::string text;
  for (int r = first; r <= last; ++r) text += RTrim(screen.TextRow(r)) + "\n";
  return text;
}

inline ::testing::AssertionResult MatchesScreenText(const Screen& screen, int first, int last,
                                                    const std::string& name) {
  const std::filesystem::path path = GoldenPath("reports_data/expected/" + name);
  const std::string now = ScreenText(screen, first, last);
  if (UpdatingGolden()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << now;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << path << " is missing (run with KIVO_UPDATE_GOLDEN=1)";
  std::ostringstream want;
  want << in.rdbuf();
  if (want.str() == now) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << ":\n" << now;
}

}  // namespace kv::test
