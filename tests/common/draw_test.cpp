// Pixel-level tests of the graphics primitives and the drawing strings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "common/platform/screen.h"

namespace kv {
namespace {

// Googletest builds a new fixture object for each test, so every test here starts with its own
// Screen in mode 9, whose page is 640 by 350, and pixels or pen positions cannot carry over. The
// helpers read the page being drawn on, not a fixed page number.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.SetMode(9)); }
  // Adds each comparison as 0 or 1 over the whole page, so an exact total also catches stray
  // pixels far from the shape under test.
  int Count(int colour) const {
    int n = 0;
    for (uint8_t v : s.Page(s.DrawPage())) n += v == colour;
    return n;
  }
  // A set makes two drawings comparable whatever order their pixels were written in. Pixels are
  // stored row by row, so (x, y) sits at y * 640 + x.
  std::set<std::pair<int, int>> PixelsOf(int colour) const {
    std::set<std::pair<int, int>> out;
    const auto& p = s.Page(s.DrawPage());
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < 640; ++x)
        if (p[size_t(y) * 640 + x] == colour) out.emplace(x, y);
    return out;
  }
  Screen s;
};

// Points off the page are dropped, so the count of colour 12 stays at 1 after three misses.
// Reading outside gives -1, which cannot be confused with colour 0.
TEST_F(Draw, PSetPointAndClipping) {
  s.PSet(3, 4, 12);
  EXPECT_EQ(s.Point(3, 4), 12);
  EXPECT_EQ(s.LastX(), 3);
  EXPECT_EQ(s.LastY(), 4);
  s.PSet(-1, 0, 12);
  s.PSet(640, 0, 12);
  s.PSet(0, 350, 12);
  EXPECT_EQ(Count(12), 1);
  EXPECT_EQ(s.Point(-1, 0), -1);
  EXPECT_EQ(s.Point(0, 350), -1);
  // 0x1E is 30, and keeping its low four bits gives 14.
  s.PSet(1, 1, 0x1E);  // colours wrap into 0..15
  EXPECT_EQ(s.Point(1, 1), 14);
}

// A connected line has one pixel for each step along its longer axis, both ends included. From
// (5,5) to (25,12) that is max(20, 7) + 1 = 21; the single point (7,7) gives 1. A higher count
// would mean doubled steps, a lower one gaps.
TEST_F(Draw, LinesHitBothEndsAndAreConnected) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 30, 10}, {10, 10, 10, 40}, {5, 5, 25, 12},
               {40, 30, 3, 2},   {7, 7, 7, 7},     {100, 50, 90, 90}};
  for (const Case& c : cases) {
    s.Cls();
    s.Line(c.x1, c.y1, c.x2, c.y2, 2);
    EXPECT_EQ(s.Point(c.x1, c.y1), 2);
    EXPECT_EQ(s.Point(c.x2, c.y2), 2);
    const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    EXPECT_EQ(Count(2), n) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(s.LastX(), c.x2);
    EXPECT_EQ(s.LastY(), c.y2);
  }
}

// With a slope of one half, each odd x falls exactly between two rows: x = 1 gives y = 0.5. The
// pixel sets match only if ties are settled the same way in both directions.
TEST_F(Draw, LineReversedCoversTheSamePixelsOnSymmetricSlopes) {
  s.Line(0, 0, 20, 10, 3);
  auto forward = PixelsOf(3);
  s.Cls();
  s.Line(20, 10, 0, 0, 3);
  EXPECT_EQ(PixelsOf(3), forward);
}

// Bit 15 belongs to the first pixel and the mask repeats after 16. 0xF0F0 therefore gives four
// pixels on and four off, and 0x8001 lights only pixels 0 and 15.
TEST_F(Draw, LinePatternMostSignificantBitFirst) {
  s.Line(0, 0, 31, 0, 5, 0xF0F0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(s.Point(x, 0), (x % 8) < 4 ? 5 : 0) << x;
  s.Cls();
  s.Line(0, 0, 15, 0, 5, 0x8001);
  EXPECT_EQ(Count(5), 2);
  EXPECT_EQ(s.Point(0, 0), 5);
  EXPECT_EQ(s.Point(15, 0), 5);
  s.Cls();
  s.Line(0, 0, 15, 0, 5, 0x00FF);  // the dashed pattern of area corridors
  EXPECT_EQ(s.Point(7, 0), 0);
  EXPECT_EQ(s.Point(8, 0), 5);
}

// Clipped pixels still use up pattern bits. If the pattern restarted at the page edge, x = 1 would
// be lit; x = 5 is pixel 8 of the line, the first of the second lit group.
TEST_F(Draw, PatternKeepsItsPhaseWhenTheLineStartsOffThePage) {
  s.Line(-3, 0, 12, 0, 5, 0xF0F0);
  // Pixel i of the line is at x = i - 3; pixel 3 (x 0) is bit 3: on; pixel 4 (x 1) off.
  EXPECT_EQ(s.Point(0, 0), 5);
  EXPECT_EQ(s.Point(1, 0), 0);
  EXPECT_EQ(s.Point(5, 0), 5);
}

// The span is 4,000,000,000, more than a 32-bit int can hold, so end-point differences need wider
// arithmetic, and stepping through the part off the page would take billions of turns.
TEST_F(Draw, HugeLinesClipWithoutLooping) {
  s.Line(-2000000000, 175, 2000000000, 175, 6);
  EXPECT_EQ(Count(6), 640);
  s.Line(320, -2000000000, 320, 2000000000, 7);
  EXPECT_EQ(Count(7), 350);
  EXPECT_EQ(Count(6), 639);  // the crossing pixel is the vertical line's
}

TEST_F(Draw, BoxAndFillBox) {
  s.Box(10, 10, 20, 15, 4);
  // The box is 11 wide and 6 high: two full rows of 11, plus two sides with the 4 rows left
  // between them.
  EXPECT_EQ(Count(4), 2 * 11 + 2 * 4);
  EXPECT_EQ(s.Point(15, 12), 0);
  EXPECT_EQ(s.Point(20, 15), 4);
  // The filled area covers x 25..30 and y 20..30, which is 6 by 11. The last point is still the
  // second corner as passed, not the sorted one.
  s.FillBox(30, 30, 25, 20, 9);  // corners in either order
  EXPECT_EQ(Count(9), 6 * 11);
  EXPECT_EQ(s.LastX(), 25);
  EXPECT_EQ(s.LastY(), 20);
  // Only x 630..639 and y 340..349 lie on the page.
  s.FillBox(630, 340, 700, 400, 1);  // clipped at the page edges
  EXPECT_EQ(Count(1), 10 * 10);
  s.Cls();
  // With both corners in one row, the top and bottom edges fall on the same pixels. Pixel 1 stays
  // dark only if no edge lays the pattern down with a shifted phase.
  s.Box(0, 0, 15, 0, 3, 0xAAAA);
  EXPECT_EQ(s.Point(0, 0), 3);
  EXPECT_EQ(s.Point(1, 0), 0);
}

// The default aspect is 4/3 * height / width: 4/3 * 350/640 = 0.7291667, and 4/3 * 200/640 =
// 0.4166667 in mode 8. It scales the y radius, while the x radius stays at 40. The pen is left at
// the centre, not on the outline.
TEST_F(Draw, DefaultAspectMakesRoundCirclesOn43) {
  EXPECT_NEAR(s.DefaultAspect(), 0.7291667, 1e-6);
  s.Circle(320, 175, 40, 15);
  EXPECT_EQ(s.Point(360, 175), 15);
  EXPECT_EQ(s.Point(280, 175), 15);
  EXPECT_EQ(s.Point(320, 175 - 29), 15);  // 40 x 0.729 = 29.2
  EXPECT_EQ(s.Point(320, 175 + 29), 15);
  EXPECT_EQ(s.LastX(), 320);
  EXPECT_EQ(s.LastY(), 175);
  ASSERT_TRUE(s.SetMode(8));
  EXPECT_NEAR(s.DefaultAspect(), 0.4166667, 1e-6);
}

// Above 1 the aspect divides the x radius instead of scaling y: radius 20 with aspect 2 gives 20 /
// 2 = 10 across, so x = 110 is lit and 111 is not. At exactly 1 both radii are 20.
TEST_F(Draw, AspectAboveOneTakesRadiusAsTheYRadius) {
  s.Circle(100, 100, 20, 15, 0, 0, 2);
  EXPECT_EQ(s.Point(100, 80), 15);
  EXPECT_EQ(s.Point(100, 120), 15);
  EXPECT_EQ(s.Point(110, 100), 15);
  EXPECT_EQ(s.Point(111, 100), 0);
  s.Cls();
  s.Circle(100, 100, 20, 15, 0, 0, 1);
  EXPECT_EQ(s.Point(120, 100), 15);
  EXPECT_EQ(s.Point(100, 80), 15);
}

// Angles are in radians and grow counter-clockwise as seen on the screen, so pi/2 is the top of
// the circle although y grows downwards. Start and end both 0 mean the whole outline, as other
// tests here rely on.
TEST_F(Draw, ArcsRunCounterClockwiseAndWrapThroughZero) {
  // Upper half: 0 to pi.
  s.Circle(100, 100, 10, 15, 0, 3.14159, 1);
  EXPECT_EQ(s.Point(100, 90), 15);
  EXPECT_EQ(s.Point(100, 110), 0);
  s.Cls();
  // Lower half: from 3.2 round through 0 (end below start).
  s.Circle(100, 100, 10, 15, 3.2, 0, 1);
  EXPECT_EQ(s.Point(100, 110), 15);
  EXPECT_EQ(s.Point(100, 90), 0);
  s.Cls();
  // Negative angles draw the radius lines to the arc's ends.
  s.Circle(100, 100, 10, 15, -0.0001, -1.5708, 1);
  EXPECT_EQ(s.Point(105, 100), 15);  // on the radius to angle 0
  EXPECT_EQ(s.Point(100, 95), 15);   // on the radius to angle pi/2
  // This pixel lies between the centre and the left edge, where neither radius line runs.
  EXPECT_EQ(s.Point(93, 100), 0);
}

// The inside is filled up to the outline and the outside is then filled from the corner. If the
// first fill got out, the corner would already have the border colour 4, the second fill would do
// nothing, and the point above the circle would not be 2.
TEST_F(Draw, CircleOutlineIsClosedForFill) {
  for (double r : {1.0, 2.0, 3.0, 5.0, 8.0, 14.0, 41.0}) {
    s.Cls();
    s.Circle(200, 150, r, 4);
    s.Paint(200, 150, 4, 4);
    s.Paint(0, 0, 2, 4);  // the outside
    EXPECT_EQ(s.Point(200, 150), 4) << r;
    EXPECT_EQ(Count(0), 0) << "every pixel is inside, on, or outside: r " << r;
    EXPECT_EQ(s.Point(200, 150 - int(r) - 2), 2);
  }
}

// Small radii with extreme aspects are the hard cases: r 2 at aspect 0.25 has a y radius of 0.5,
// and at aspect 4 an x radius of 0.5, so the outline may close up on its own centre line. No pixel
// may be left at 0 even then.
TEST_F(Draw, EllipsesOfEveryAspectAreClosed) {
  for (double aspect : {0.25, 0.4166667, 0.75, 1.0, 2.0, 4.0}) {
    for (double r : {2.0, 7.0, 19.0}) {
      s.Cls();
      s.Circle(300, 170, r, 4, 0, 0, aspect);
      s.Paint(300, 170, 4, 4);
      s.Paint(0, 0, 2, 4);
      EXPECT_EQ(Count(0), 0) << "aspect " << aspect << " r " << r;
    }
  }
}

TEST_F(Draw, SurvivesAnyInput) {
  // Wild coordinates, colours and drawing strings: nothing may crash or
  // read outside the page (the sanitizer build checks the rest).
  const int wild[] = {INT32_MIN, -2000000000, -700, -1, 0, 1, 349, 350, 639, 640, 2000000000, INT32_MAX};
  for (int a : wild)
    for (int b : wild) {
      s.Line(a, b, b, a, a);
      s.Box(a, a, b, b, b, 0x1234);
      s.FillBox(a, b, 3, 3, 7);
      s.PSet(a, b, b);
      // The masks keep the start within 0..511 and 0..255, so the fill really runs on the page
      // while its colours stay wild.
      s.Paint(a & 511, b & 255, a, b);
      s.Put(a, b, s.Get(a, b, 5, 5));
      s.Locate(a, b);
      s.Print("x");
      s.SetLastPoint(a, b);
      // The pen has just been put at a wild position, so these relative moves are added to
      // coordinates at the limits of int.
      s.Draw("r5m+9,9");
    }
  // NaN and infinity matter because converting them, or values beyond the int range, to int is
  // undefined in C++; radii, angles and aspect have to be checked before any conversion.
  for (double v : {-1e300, -1e9, -1.0, 0.0, 1e-300, 0.5, 1e9, 1e300, double(NAN), double(INFINITY)}) {
    s.Circle(v, 100, 10, 3);
    s.Circle(100, 100, v, 3);
    s.Circle(100, 100, 10, 3, v, 1);
    s.Circle(100, 100, 10, 3, 1, -v);
    s.Circle(100, 100, 10, 3, 0, 0, v);
  }
  // A fixed seed makes the 400 strings the same on every run, so a failure can be repeated. The
  // \xff in the alphabet is negative where char is signed.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const std::string alphabet = "UDLREFGHMBNCTAPS+-,; 0123456789udlrx.=\xff";
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int len = int(next() % 40);
    for (int i = 0; i < len; ++i) text += alphabet[next() % alphabet.size()];
    s.Draw(text);
  }
  // These commands end before their argument or its second half, where a parser could read past
  // the end of the text.
  s.Draw("TA");
  s.Draw("M+");
  s.Draw("M5,");
  s.Draw("C");
  s.Draw("P1");
  EXPECT_EQ(s.Page(0).size(), size_t(640 * 350));
}

// The top of the circle is at y = 100. Over the 320 pixels to either side the curve drops only 320
// * 320 / 2000000 = 0.05 of a row, so nearly the whole page width should be lit; 600 leaves some
// room.
TEST_F(Draw, HugeCircleCrossingThePageIsDrawnQuickly) {
  s.Circle(320, 1000000 + 100, 1000000, 5, 0, 0, 1);
  EXPECT_EQ(s.Point(320, 100), 5);
  EXPECT_GT(Count(5), 600);
}

// The border takes x 10 and 50 and y 10 and 40, leaving 39 by 29 pixels to fill.
TEST_F(Draw, PaintFillsInsideAndNeverLeaks) {
  s.Box(10, 10, 50, 40, 4);
  s.Paint(30, 25, 1, 4);
  EXPECT_EQ(Count(1), 39 * 29);
  EXPECT_EQ(s.Point(9, 9), 0);
  EXPECT_EQ(s.Point(51, 25), 0);
  EXPECT_EQ(s.LastX(), 30);
}

// The fill may spread only through the sides of pixels. The inside holds the points with |x-110| +
// |y-100| of at most 9, which is 181 pixels, so a count below 400 shows that the fill stayed in.
TEST_F(Draw, PaintDoesNotPassADiagonalGap) {
  // A diamond drawn with diagonal steps only: its border pixels touch at
  // corners, never at sides.
  s.Draw("bm100,100 c4 e10 f10 g10 h10");
  EXPECT_EQ(s.Point(101, 100), 0);
  s.Paint(110, 100, 2, 4);
  EXPECT_EQ(s.Point(110, 100), 2);
  EXPECT_EQ(s.Point(101, 100), 2);
  EXPECT_EQ(s.Point(110, 89), 0);
  EXPECT_EQ(s.Point(99, 100), 0);
  EXPECT_EQ(s.Point(104, 95), 0) << "just outside the upper-left side";
  EXPECT_EQ(s.Point(0, 0), 0);
  EXPECT_LT(Count(2), 20 * 20);
}

// Only the border colour stops a fill. The line in colour 2 cuts the box in two at row 10, so
// (10,2) is reached from (5,15) only if pixels already in the fill colour are crossed.
TEST_F(Draw, PaintOverOtherColoursAndThroughFillColour) {
  s.Box(0, 0, 20, 20, 4);
  s.Line(1, 10, 19, 10, 2);  // a line of the fill colour inside
  s.PSet(5, 5, 9);
  s.Paint(5, 15, 2, 4);
  EXPECT_EQ(s.Point(5, 5), 2);
  EXPECT_EQ(s.Point(10, 2), 2);
  s.Paint(300, 300, 2, 0);  // starting on the border does nothing
  EXPECT_EQ(s.Point(300, 300), 0);
  s.Paint(-5, 0, 2, 4);  // off the page
}

// Walls stand at every second x and leave one pixel open, by turns at the bottom and at the top,
// so the fill must run up and down through corridors one pixel wide.
TEST_F(Draw, PaintLargeAreaNeedsNoRecursion) {
  // A comb makes the fill turn back on itself many times.
  for (int x = 2; x < 638; x += 2) s.Line(x, (x / 2) % 2 ? 0 : 1, x, (x / 2) % 2 ? 348 : 349, 4);
  s.Paint(1, 175, 3, 4);
  EXPECT_GT(Count(3), 300 * 340);
  s.Cls();
  // With no pixel of colour 15 on the page, the page edges are the only border.
  s.Paint(320, 175, 3, 15);
  EXPECT_EQ(Count(3), 640 * 350);
}

// In this mode each nonzero colour is stored as 15 and 0 stays 0. The fill stops at the box
// because border 3 and the box's colour 9 both turn into 15.
TEST_F(Draw, Mode2DrawsEveryColourAsWhite) {
  ASSERT_TRUE(s.SetMode(2));
  s.PSet(1, 1, 4);
  s.Line(0, 5, 10, 5, 1);
  s.Box(20, 20, 30, 30, 9);
  s.Paint(25, 25, 12, 3);  // border 3 is white too
  EXPECT_EQ(s.Point(1, 1), 15);
  EXPECT_EQ(s.Point(5, 5), 15);
  EXPECT_EQ(s.Point(25, 25), 15);
  EXPECT_EQ(s.Point(31, 25), 0);
  s.PSet(1, 1, 0);
  EXPECT_EQ(s.Point(1, 1), 0);
}

// Xor is its own inverse, a ^ b ^ b = a, so a second Put at the same place erases the sprite.
// Without a mode argument, Put behaves as Xor too.
TEST_F(Draw, GetPutXorTwiceRestores) {
  for (int i = 0; i < 40; ++i) s.Line(i * 7 % 100, i * 3 % 60, i * 11 % 90, i * 13 % 70, i % 16);
  const auto before = s.Page(0);
  s.FillBox(0, 0, 9, 9, 13);
  s.Line(0, 0, 9, 9, 6);
  const PixelBlock sprite = s.Get(0, 0, 9, 9);
  // Both corners belong to the block: 0..9 is 10 pixels.
  EXPECT_EQ(sprite.width, 10);
  EXPECT_EQ(sprite.height, 10);
  const auto withSprite = s.Page(0);
  s.Put(40, 30, sprite);
  EXPECT_NE(s.Page(0), withSprite);
  s.Put(40, 30, sprite);
  EXPECT_EQ(s.Page(0), withSprite);
  // Partly off the page as well.
  s.Put(635, 345, sprite, PutMode::Xor);
  s.Put(635, 345, sprite, PutMode::Xor);
  // At -5 only the sprite's last five columns and rows are on the page. Both calls must clip
  // alike, or pixels would be left changed.
  s.Put(-5, -5, sprite, PutMode::Xor);
  s.Put(-5, -5, sprite, PutMode::Xor);
  EXPECT_EQ(s.Page(0), withSprite);
  (void)before;
}

// The block starts at (-2,-2), so index 0 lies off the page and reads 0, while index 3 * 4 + 3 =
// 15 is page pixel (1,1), inside the filled box.
TEST_F(Draw, PutPsetCopiesAndGetReadsOutsideAsZero) {
  s.FillBox(0, 0, 3, 3, 7);
  const PixelBlock b = s.Get(-2, -2, 1, 1);
  ASSERT_EQ(b.width, 4);
  EXPECT_EQ(b.pixels[0], 0);
  EXPECT_EQ(b.pixels[3 * 4 + 3], 7);
  s.Put(100, 100, b, PutMode::Pset);
  EXPECT_EQ(s.Point(100, 100), 0);
  EXPECT_EQ(s.Point(103, 103), 7);
  s.FillBox(200, 200, 210, 210, 5);
  s.Put(200, 200, b, PutMode::Pset);
  EXPECT_EQ(s.Point(200, 200), 0) << "Pset replaces, it does not mix";
  PixelBlock broken{5, 5, {1, 2}};
  s.Put(0, 0, broken);  // a block whose pixels do not fill it is ignored
  // A rectangle this large must be cut down before memory is reserved; the bound allows about
  // three page sizes each way, some two million pixels.
  const PixelBlock huge = s.Get(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_LE(huge.pixels.size(), size_t(3 * 640 + 1) * (3 * 350 + 1));
}

// Drawing strings: each command from a known pen, its end point and the
// pixels it must set.
struct TurtleCase {
  const char* commands;
  int startX, startY;
  int endX, endY;
  std::vector<std::pair<int, int>> lit;    // pixels drawn in the colour
  std::vector<std::pair<int, int>> unlit;  // pixels left alone
};

class DrawString : public ::testing::TestWithParam<TurtleCase> {};

// Each case has its own Screen because TA and C last beyond one string; with a shared one, the
// angle from "ta90r5" would turn the cases after it.
TEST_P(DrawString, EndPointAndPixels) {
  const TurtleCase& c = GetParam();
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.SetDrawColour(14);
  s.SetLastPoint(c.startX, c.startY);
  s.Draw(c.commands);
  EXPECT_EQ(s.LastX(), c.endX) << c.commands;
  EXPECT_EQ(s.LastY(), c.endY) << c.commands;
  for (auto [x, y] : c.lit) EXPECT_EQ(s.Point(x, y), 14) << c.commands << " at " << x << "," << y;
  for (auto [x, y] : c.unlit) EXPECT_EQ(s.Point(x, y), 0) << c.commands << " at " << x << "," << y;
}

// Letters work in either case and a missing count means 1. A sign on the first number of M makes
// the move relative: m-12,-3 from (50,50) ends at (38,47). B moves without drawing, and N returns
// the pen to its start. TA turns counter-clockwise, so ta90r5 goes up to y 45, and it also turns
// relative moves. Unknown letters and separators are passed over, and a bare M leaves the pen
// alone. The oversized count is held to 1000000.
INSTANTIATE_TEST_SUITE_P(
    Commands, DrawString,
    ::testing::Values(
        TurtleCase{"u5", 50, 50, 50, 45, {{50, 50}, {50, 47}, {50, 45}}, {{50, 44}}},
        TurtleCase{"D3", 50, 50, 50, 53, {{50, 51}, {50, 53}}, {{50, 54}}},
        TurtleCase{"l4", 50, 50, 46, 50, {{46, 50}, {48, 50}}, {{45, 50}}},
        TurtleCase{"r", 50, 50, 51, 50, {{50, 50}, {51, 50}}, {{52, 50}}},
        TurtleCase{"e2", 50, 50, 52, 48, {{51, 49}, {52, 48}}, {{51, 50}}},
        TurtleCase{"f2", 50, 50, 52, 52, {{51, 51}, {52, 52}}, {}},
        TurtleCase{"g2", 50, 50, 48, 52, {{49, 51}, {48, 52}}, {}},
        TurtleCase{"h2", 50, 50, 48, 48, {{49, 49}, {48, 48}}, {}},
        TurtleCase{"m60,55", 50, 50, 60, 55, {{50, 50}, {60, 55}}, {}},
        TurtleCase{"M+3,-6", 50, 50, 53, 44, {{53, 44}}, {}},
        TurtleCase{"m-12,-3", 50, 50, 38, 47, {{38, 47}}, {}},
        TurtleCase{"m-4,+9", 50, 50, 46, 59, {{46, 59}}, {}},
        TurtleCase{"bu5", 50, 50, 50, 45, {}, {{50, 50}, {50, 47}, {50, 45}}},
        TurtleCase{"bm+5,+2r", 50, 50, 56, 52, {{55, 52}, {56, 52}}, {{50, 50}}},
        TurtleCase{"nl4", 50, 50, 50, 50, {{46, 50}}, {}},
        TurtleCase{"nl4nr4nu4nd4", 50, 50, 50, 50, {{46, 50}, {54, 50}, {50, 46}, {50, 54}}, {}},
        TurtleCase{"ta90r5", 50, 50, 50, 45, {{50, 47}}, {{52, 50}}},
        TurtleCase{"TA-90 R5", 50, 50, 50, 55, {{50, 53}}, {}},
        TurtleCase{"ta180m+3,+1", 50, 50, 47, 49, {{47, 49}}, {}},
        TurtleCase{"ta90ta0r2", 50, 50, 52, 50, {{52, 50}}, {}},
        TurtleCase{"c0r3", 50, 50, 53, 50, {}, {{51, 50}}},
        TurtleCase{"r2;d2 , zz", 50, 50, 52, 52, {{52, 51}}, {}},
        TurtleCase{"", 50, 50, 50, 50, {}, {{50, 50}}},
        TurtleCase{"m", 50, 50, 50, 50, {}, {{50, 50}}},
        TurtleCase{"r99999999999999999", 0, 10, 1000000, 10, {{639, 10}}, {}}));

// Colour and angle set in one string still apply in the next: after c9ta90, r2 goes up from
// (102,100) to (102,98) in colour 9. Circle leaves the pen at its centre, Line at its second end.
TEST(DrawStringState, ColourAndAngleCarryOverAndPenFollowsPrimitives) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.Color(3);
  EXPECT_EQ(s.DrawColour(), 3);
  s.PSet(100, 100, 12);  // the pen starts at the last point referenced
  s.Draw("r2");
  EXPECT_EQ(s.Point(102, 100), 3);
  s.Draw("c9ta90");
  s.Draw("r2");
  EXPECT_EQ(s.Point(102, 98), 9);
  EXPECT_EQ(s.DrawAngle(), 90);
  s.Draw("TA0");
  s.Circle(200, 200, 5, 4);
  s.Draw("bm+1,0 r");
  EXPECT_EQ(s.LastX(), 202);
  EXPECT_EQ(s.Point(202, 200), 9);
  s.Line(10, 10, 20, 30, 1);
  s.Draw("bd");
  EXPECT_EQ(s.LastY(), 31);
}

// From (100,104) the sides run to (93,104), up to the tip at (100,97), down to (107,104) and back.
// bu2 then puts the pen at (100,102), inside the shape, and P fills from there.
TEST(DrawStringState, PaintCommandAndFilledShape) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.SetLastPoint(100, 100);
  // The DF triangle, then a fill from inside it.
  s.Draw("c4bd4l7e7f7l7");
  s.Draw("bu2p4,4");
  EXPECT_EQ(s.Point(100, 102), 4);
  EXPECT_EQ(s.Point(100, 90), 0);
}

}  // namespace
}  // namespace kv
