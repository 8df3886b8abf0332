// Golden-image check for tests: a page of a Screen against a PNG kept
// under tests/<name>_data/expected/.
//
//   EXPECT_TRUE(kv::test::MatchesGolden(screen, 0, "map_data/expected/view.png"));
//
// A relative path is taken from the tests folder of the source tree. With
// KIVO_UPDATE_GOLDEN=1 in the environment the PNG is (re)written from the
// page instead and the check passes; scripts/update-golden.sh does that for
// every test binary.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/platform/png_file.h"
#include "common/platform/screen.h"

namespace kv::test {

inline std::filesystem::path GoldenPath(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p;
#ifdef KIVO_SOURCE_DIR
  return std::filesystem::path(KIVO_SOURCE_DIR) / "tests" / p;
#else
  // Without KIVO_SOURCE_DIR a relative path depends on the directory the test is run from.
  return p;
#endif
}

inline bool UpdatingGolden() {
  // getenv gives null for an unset variable, which must not reach std::string. Only the exact
  // value "1" switches to writing; "0" or "true" still compares.
  const char* v = std::getenv("KIVO_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

inline ::testing::AssertionResult MatchesGolden(const kv::Screen& screen, int page,
                                                const std::string& goldenPath) {
  const std::filesystem::path path = GoldenPath(goldenPath);
  const std::vector<uint8_t>& pixels = screen.Page(page);
  const int width = kv::kScreenWidth, height = screen.Height();
  if (UpdatingGolden()) {
    // The error code is not looked at here: if the folder cannot be made, the write below fails
    // and reports it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<uint32_t> palette;
    // Page bytes are palette indexes, so the PNG needs the 16 colours with it.
    for (int c = 0; c < 16; ++c) palette.push_back(kv::PaletteRgb(c));
    std::string error;
    if (!kv::WriteIndexedPng(path.string(), width, height, pixels.data(), palette, &error))
      return ::testing::AssertionFailure() << "cannot write golden image: " << error;
    return ::testing::AssertionSuccess() << "golden image written: " << path.string();
  }
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  std::string error;
  if (!kv::ReadPngRgb(path.string(), &w, &h, &rgb, &error))
    return ::testing::AssertionFailure()
           << error << " (run with KIVO_UPDATE_GOLDEN=1 to create it)";
  // The sizes must agree before the loop, which indexes the PNG's pixels with the page's width and
  // height and would read past the end of a smaller image.
  if (w != width || h != height)
    return ::testing::AssertionFailure() << path.string() << " is " << w << "x" << h << ", the page is "
                                         << width << "x" << height;
  int differing = 0, firstX = -1, firstY = -1;
  uint32_t want = 0, got = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Colours are compared, not indexes, so two palette entries with the same RGB value count as
      // equal.
      const uint32_t g = kv::PaletteRgb(pixels[size_t(y) * width + x]);
      const uint32_t e = rgb[size_t(y) * width + x];
      if (g != e) {
        // Only the first difference is kept, in reading order from the top left; the rest are just
        // counted.
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
          want = e;
          got = g;
        }
      }
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << std::hex << std::uppercase;
  // The counts and coordinates are printed in decimal, the two colours in hexadecimal.
  out << path.string() << ": " << std::dec << differing << " pixels differ; first at (" << firstX << ", "
      << firstY << "): expected #" << std::hex << want << ", got #" << got
      << " (KIVO_UPDATE_GOLDEN=1 rewrites it if the change is meant)";
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace kv::test
