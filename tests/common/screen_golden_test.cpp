// A reference picture of text and primitives, kept as a golden PNG, and the
// golden-image helper itself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/platform/screen.h"
#include "tests/support/golden.h"

namespace kv {
namespace {

// Compares drawn screens with stored PNG files. DrawReference paints one fixed picture of text,
// colour bars, lines, arcs and Draw strings, and two tests match it against a file each, in the
// default row layout and in 43 rows. The last test turns to MatchesGolden itself, with a picture
// it writes, alters and compares again. Any change to DrawReference changes what both stored
// pictures must hold.
void DrawReference(Screen& s) {
  s.Color(15, 1);
  s.Locate(1, 1);
  s.Print(" KIVO screen reference: ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ");
  s.Color(14, 0);
  s.Locate(2, 1);
  s.Print("0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \xC9\xCD\xBB\xB0\xB1\xB2\xDB\x03\x18\x19");
  // Bars start 38 pixels apart and span 34, so the last runs from x 580 to 614, inside the
  // 640-pixel width.
  for (int c = 0; c < 16; ++c) s.FillBox(10 + c * 38, 40, 44 + c * 38, 60, c);
  s.Box(5, 70, 634, 340, 7);
  s.Line(10, 80, 300, 200, 10);
  s.Line(10, 200, 300, 80, 12, 0xF0F0);
  s.Circle(450, 150, 60, 11);
  s.Circle(450, 150, 40, 13, 0.5, 2.5);
  s.Circle(450, 150, 20, 9, -4, -5.5);
  s.Circle(560, 150, 30, 14, 0, 0, 2);
  s.Circle(100, 280, 30, 4);
  s.Paint(100, 280, 4, 4);
  // The next Draw string opens with a relative move and needs a known start; the later ones place
  // themselves with bm.
  s.SetLastPoint(250, 280);
  s.Draw("c2 be2d3l6u4g2e5f5h2u7d2ngf");  // a house
  s.Draw("bm350,280 c6 ta30 u20 r20 d20 l20 ta0");
  s.Draw("bm450,280 c15 nl8nr8nu8nd8 ne6nf6ng6nh6");
}

TEST(ScreenGolden, ReferencePictureInMode9) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  DrawReference(s);
  EXPECT_TRUE(test::MatchesGolden(s, 0, "common_data/expected/reference_mode9.png"));
}

TEST(ScreenGolden, ReferencePictureIn43Rows) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  ASSERT_TRUE(s.SetTextRows(43));
  DrawReference(s);
  EXPECT_TRUE(test::MatchesGolden(s, 0, "common_data/expected/reference_43rows.png"));
}

TEST(ScreenGolden, HelperReportsTheFirstDifferingPixel) {
  if (test::UpdatingGolden()) GTEST_SKIP() << "compares against a picture it writes itself";
  const std::string path = (std::filesystem::temp_directory_path() / "kivo_golden_helper.png").string();
  Screen s;
  ASSERT_TRUE(s.SetMode(8));
  s.PSet(3, 2, 4);
  ASSERT_TRUE(s.WritePng(path, 0));
  EXPECT_TRUE(test::MatchesGolden(s, 0, path));
  // (7, 5) comes before (9, 9) in both x and y, so it is the first difference whichever way the
  // pixels are scanned.
  s.PSet(7, 5, 12);
  s.PSet(9, 9, 12);
  const ::testing::AssertionResult r = test::MatchesGolden(s, 0, path);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("2 pixels differ; first at (7, 5)"), std::string::npos)
      << r.message();
  ASSERT_TRUE(s.SetMode(9));  // a page of another size
  EXPECT_FALSE(test::MatchesGolden(s, 0, path));
  EXPECT_FALSE(test::MatchesGolden(s, 0, path + ".missing"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kv
