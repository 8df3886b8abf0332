// Symbol drawing: rotation rules, glyph symbols, weather symbols, the
// chart and the picker.
#include <string>
#include <vector>

#include "map/symbols.h"
#include "plot_fixture.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

constexpr int kX = 320, kY = 175;

class SymbolTest : public PlotTest {
 protected:
  std::vector<uint8_t> Draw(const std::string& code, float course, bool wx = false, int colour = kLightRed) {
    screen().Cls();
    SymbolStyle style;
    style.wxSymbols = wx;
    style.viewRange = k().map.ViewRange;
    DrawSymbolOn(screen(), style, code, course, 0, kX, kY, colour);
    return screen().Page(0);
  }
};

TEST_F(SymbolTest, RotationPrefix) {
  const struct {
    float course;
    bool upright;
    const char* prefix;
  } cases[] = {
      {0, false, "TA0"},   {90, false, "TA-90"},  {270, false, "TA-270"}, {360, false, "TA-360"},
      {400, false, "TA0"}, {-10, false, "TA0"},   {270, true, "TA-90"},   {90, true, "TA-90"},
      {180, true, "TA-180"}, {45.5f, false, "TA-46"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RotationPrefix(c.course, c.upright), c.prefix) << c.course << " upright " << c.upright;
}

TEST_F(SymbolTest, VehiclesAreNotRotatedAircraftAre) {
  for (const char* vehicle : {">", "k", "P", "U", "b"})
    EXPECT_EQ(Draw(vehicle, 270), Draw(vehicle, 0)) << vehicle;
  for (const char* aircraft : {"'", "^"}) {
    EXPECT_NE(Draw(aircraft, 90), Draw(aircraft, 0)) << aircraft;
    // A course outside 0..360 draws the unturned picture.
    EXPECT_EQ(Draw(aircraft, 400), Draw(aircraft, 0)) << aircraft;
  }
  // The nose points along the course: up at 0, right (east) at 90.
  Draw("'", 0);
  EXPECT_EQ(screen().Point(kX, kY - 6), kLightRed);
  EXPECT_EQ(screen().Point(kX + 6, kY), kBlack);
  Draw("'", 90);
  EXPECT_EQ(screen().Point(kX + 6, kY), kLightRed);
  EXPECT_EQ(screen().Point(kX, kY - 6), kBlack);
}

TEST_F(SymbolTest, AircraftFillIsClosedAtEveryCourse) {
  for (const char* aircraft : {"'", "^"})
    for (int course = 0; course < 360; course += 15) {
      Draw(aircraft, static_cast<float>(course));
      EXPECT_EQ(Lit(0, 0, 639, kY - 20), 0) << aircraft << " " << course;
      EXPECT_EQ(Lit(0, kY + 20, 639, 349), 0) << aircraft << " " << course;
      EXPECT_GT(Count(kX - 12, kY - 12, kX + 12, kY + 12, kLightRed), 20) << aircraft << " " << course;
    }
}

TEST_F(SymbolTest, NumberedObjectIsAFilledBoxWithABlackDigit) {
  Draw("3", 0);
  // The box (x-4, y-4)-(x+5, y+3) is the colour but for the glyph's black.
  const int red = Count(kX - 4, kY - 4, kX + 5, kY + 3, kLightRed);
  const int black = Count(kX - 4, kY - 4, kX + 5, kY + 3, kBlack);
  EXPECT_EQ(red + black, 80);
  EXPECT_GT(black, 8);
  EXPECT_GT(red, 20);
  EXPECT_EQ(LitAll(), red);
  // Another digit gives another picture.
  const auto three = screen().Page(0);
  EXPECT_NE(Draw("8", 0), three);
}

TEST_F(SymbolTest, LetteredSymbolIsAFilledCircleWithABlackLetter) {
  Draw("C", 0);
  EXPECT_GT(Count(kX - 6, kY - 6, kX + 6, kY + 6, kLightRed), 30);
  EXPECT_GT(Count(kX - 3, kY - 3, kX + 3, kY + 3, kBlack), 4);
  EXPECT_EQ(Lit(0, 0, 639, kY - 8), 0);
  EXPECT_NE(Draw("C", 0), Draw("D", 0));
}

TEST_F(SymbolTest, WeatherSymbolsReplaceLettersButNotAllOfThem) {
  // "J" is the lightning glyph with weather symbols on, a letter without.
  EXPECT_NE(Draw("J", 0, true), Draw("J", 0, false));
  Draw("J", 0, true);
  EXPECT_EQ(Count(kX - 8, kY - 8, kX + 8, kY + 8, kBlack) + Count(kX - 8, kY - 8, kX + 8, kY + 8, kLightRed),
            17 * 17);
  EXPECT_LT(Count(kX - 8, kY - 8, kX + 8, kY + 8, kLightRed), 30);  // a thin bolt, not a filled disc
  // "A" and "C" are no weather phenomena: the same letters either way.
  EXPECT_EQ(Draw("A", 0, true), Draw("A", 0, false));
  EXPECT_EQ(Draw("C", 0, true), Draw("C", 0, false));
  // Weather on changes the rain, the thunderstorm, the snow and "S".
  for (const char* code : {"\"", "T", "*", "S", "B", "D"})
    EXPECT_NE(Draw(code, 0, true), Draw(code, 0, false)) << code;
  // Other codes are the same either way.
  for (const char* code : {"_", ">", "-", "(", "K"}) EXPECT_EQ(Draw(code, 0, true), Draw(code, 0, false)) << code;
}

TEST_F(SymbolTest, CloudOutlineAndBareDots) {
  Draw("(", 0);
  // The two straight lines of the cloud's base.
  EXPECT_EQ(screen().Point(kX - 26, kY + 2), kLightRed);
  EXPECT_EQ(screen().Point(kX + 11, kY + 2), kLightRed);
  EXPECT_EQ(screen().Point(kX + 30, kY), kLightRed);
  EXPECT_GT(Lit(kX - 30, kY - 14, kX + 32, kY - 3), 30);  // the arcs above
  for (const char* code : {"`", "|"}) {
    Draw(code, 0);
    EXPECT_EQ(LitAll(), 1) << code;
    EXPECT_EQ(screen().Point(kX, kY), kLightRed) << code;
  }
}

// Every code stays near its point and every fill stays inside its
// outline, with weather symbols on and off.
TEST_F(SymbolTest, EverySymbolStaysNearItsPoint) {
  for (bool wx : {false, true})
    for (int c = 33; c <= 125; ++c) {
      const std::string code(1, static_cast<char>(c));
      if (code == "l") continue;  // area objects span their own corners
      Draw(code, 0, wx);
      const int all = LitAll();
      EXPECT_GT(all, 0) << code;
      EXPECT_EQ(all, Lit(kX - 45, kY - 45, kX + 45, kY + 45)) << code << " wx " << wx;
    }
}

TEST_F(SymbolTest, FilledShapesAreFilled) {
  // Inside points of shapes said to be filled carry the colour.
  const struct {
    const char* code;
    int dx, dy;
  } cases[] = {
      {"-", -1, 0}, {"_", 2, 2}, {"#", 0, -2}, {"[", 2, 2}, {"&", 2, 0}, {"/", 1, 1}, {"'", 0, 3},
      {"^", 0, 3},  {"Z", 1, -1}, {"\\", 0, 2}, {"W", 2, 2}, {"U", 0, 1}, {">", 0, 1}, {"!", 4, 0},
  };
  for (const auto& c : cases) {
    Draw(c.code, 0);
    EXPECT_EQ(screen().Point(kX + c.dx, kY + c.dy), kLightRed) << c.code;
  }
  // Shapes that are only outlines stay open inside.
  for (const char* code : {"]", "x", "o"}) {
    Draw(code, 0);
    EXPECT_EQ(screen().Point(kX + 2, kY + 1), kBlack) << code;
  }
}

TEST_F(SymbolTest, AreaObjects) {
  const struct {
    int kind;
    int lit;  // the pixel (x+5, y) inside the shape is lit: filled kinds
  } cases[] = {{0 + 10 * kLightRed, kBlack},
               {5 + 10 * kLightRed, kLightRed},
               {4 + 10 * kLightGreen, kBlack},
               {9 + 10 * kLightGreen, kLightGreen}};
  for (const auto& c : cases) {
    screen().Cls();
    SymbolStyle style;
    // Far corner 20 px right and 20 px up.
    DrawSymbolOn(screen(), style, "l", kY - 20, kX + 20, kX, kY, c.kind);
    EXPECT_EQ(screen().Point(kX + 5, kY - 5), c.lit) << c.kind;
    EXPECT_GT(LitAll(), 40) << c.kind;
  }
  // A corridor (type 1) with a width gets two dashed sides.
  screen().Cls();
  DrawSymbolOn(screen(), SymbolStyle{}, "l", kY, kX + 100, kX, kY, 1 + 10 * kYellow, 10);
  EXPECT_EQ(screen().Point(kX + 50, kY), kYellow);
  EXPECT_GT(Count(kX, kY - 11, kX + 100, kY - 9, kYellow), 20);
  EXPECT_LT(Count(kX, kY - 11, kX + 100, kY - 9, kYellow), 90);
  EXPECT_GT(Count(kX, kY + 9, kX + 100, kY + 11, kYellow), 20);
}

// The area codes c, q and ? scale with the view range and turn dark red
// on the tinted background.
TEST_F(SymbolTest, AreaCodesTakeDarkRedOnTheTintedBackground) {
  const struct {
    const char* code;
    float range;
  } cases[] = {{"c", 512}, {"q", 128}, {"?", 16}};
  for (const auto& c : cases)
    for (bool tinted : {false, true}) {
      screen().Cls();
      SymbolStyle style;
      style.viewRange = c.range;
      style.tinted = tinted;
      DrawSymbolOn(screen(), style, c.code, 0, 0, kX, kY, kLightRed);
      const int outline = LitAll() - 1;  // less the point itself
      EXPECT_GT(outline, 20) << c.code;
      EXPECT_EQ(Count(0, 0, 639, 349, tinted ? kRed : kLightRed) - (tinted ? 0 : 1), outline)
          << c.code << " " << tinted;
    }
}

TEST_F(SymbolTest, ErrorSiteAfterDrawing) {
  DrawSymbol(k(), ">", 0, 0, kX, kY, kLightRed);
  EXPECT_EQ(k().exec.ErrorSite, "Finished Draw Symbol");
}

TEST_F(SymbolTest, SymbolChartMatchesGolden) {
  SymbolChart(k());
  EXPECT_EQ(screen().TextRow(1).substr(0, 15), "ASCII ORDER OF ");
  EXPECT_EQ(screen().TextRow(2).substr(0, 15), "KIVO  SYMBOLS: ");
  EXPECT_TRUE(MatchesGolden(screen(), 0, "map/symbols_data/expected/chart.png"));
}

TEST_F(SymbolTest, PickerMenus) {
  const struct {
    const char* keys;
    const char* code;
  } cases[] = {
      {"MVC", ">"}, {"MVLD", "D"}, {"MA", "'"},  {"WPR", "\""}, {"WP'", "I"}, {"WSH", "@"},
      {"WN", "W"},  {"WW", "_"},   {"D", "\\"},  {"F", ":"},    {"O5", "5"},  {"OA", "l"},
      {"PX", "%"},  {"BY", "y"},   {"SM", "m"},  {"WVS", "$"},  {"Q", ""},    {"MQ", ""},
      {"\r", ""},
  };
  for (const auto& c : cases) {
    tp().keyboard.Clear();
    for (const char* p = c.keys; *p; ++p) tp().keyboard.Push(std::string(1, *p));
    EXPECT_EQ(SymbolPicker(k()), c.code) << c.keys;
  }
  tp().keyboard.Clear();
  EXPECT_EQ(SymbolPicker(k()), "");  // no key at all: the prompt times out
}

}  // namespace
}  // namespace kv::test
