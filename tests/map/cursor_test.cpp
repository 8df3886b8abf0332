// The cursor mark, its read-out rows with the National Grid, and the
// typed position entry.
#include <string>

#include "map/cursor.h"
#include "map/position_text.h"
#include "plot_fixture.h"

namespace kv::test {
namespace {

class CursorTest : public PlotTest {
 protected:
  void TypeLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      for (const char* p = line; *p; ++p) tp().keyboard.Push(std::string(1, *p));
      tp().keyboard.Push("\r");
    }
  }
  std::string Row(int r) { return screen().TextRow(r); }
};

TEST_F(CursorTest, ReadoutRowsForPositions) {
  const struct {
    float lat, lon;
    const char* latRow;
    const char* lonRow;
  } cases[] = {
      {34.25f, 118.375f, " Lat  34 15   N", " Lon 118 22.5 W"},
      {-33.5f, -151.25f, " Lat  33 30   S", " Lon 151 15   E"},
      {39, 77, " Lat  39 00.00N", " Lon 077 00.00W"},
      {51.5f, 0.1f, " Lat  51 30   N", " Lon 000 06   W"},
  };
  for (const auto& c : cases) {
    const std::string text = PosText(c.lat, c.lon);
    EXPECT_EQ(LatitudeRow(text), c.latRow) << text;
    EXPECT_EQ(LongitudeRow(text), c.lonRow) << text;
  }
}

TEST_F(CursorTest, RangeRow) {
  const struct {
    float range;
    bool metric;
    const char* row;
  } cases[] = {
      {64, false, " Rng  64 Nmiles "},   {8192, false, " Rng8192 Nmiles "}, {0.125f, false, " Rng.125 Nmiles "},
      {2, false, " Rng   2 Nmiles "},    {64, true, " Rng 120 Kmetrs "},   {2, true, " Rng   4 Kmetrs "},
      {8192, true, " Rng5360 Kmetrs "},  // 15360: the last four characters
  };
  for (const auto& c : cases) EXPECT_EQ(RangeRow(c.range, c.metric), c.row) << c.range << " " << c.metric;
}

TEST_F(CursorTest, NationalGridReference) {
  // The survey's own worked example in Norfolk: E 651409.9, N 313177.3.
  const GridPoint g = NationalGrid(52.6575703, -1.7179215);
  EXPECT_EQ(g.easting, 6514);
  EXPECT_EQ(g.northing, 3132);
  const struct {
    float lat, lon;
    const char* row;
  } cases[] = {
      {52.6575703f, -1.7179215f, " NGR TG 514 132"},
      {48.9f, 0.1f, "               "},  // south of the grid's area
      {51.5f, 9.0f, "               "},  // west of it
      {60.5f, 1.0f, "               "},  // north of it
  };
  for (const auto& c : cases) EXPECT_EQ(GridRefText(c.lat, c.lon), c.row) << c.lat << " " << c.lon;
  // Places whose grid squares and kilometres are well known (within the
  // few hundred metres between the map data and the grid's own datum).
  const struct {
    float lat, lon;
    const char* letters;
    long eastKm, northKm;
  } places[] = {
      {51.5074f, 0.1278f, "TQ", 530, 180},   // central London
      {55.9533f, 3.1883f, "NT", 325, 674},   // Edinburgh
      {53.4808f, 2.2426f, "SJ", 384, 398},   // Manchester
      {50.0657f, 5.7132f, "SW", 134, 25},    // Land's End
  };
  for (const auto& p : places) {
    const std::string row = GridRefText(p.lat, p.lon);
    EXPECT_EQ(row.substr(0, 8), std::string(" NGR ") + p.letters + " ") << row;
    const GridPoint g = NationalGrid(p.lat, p.lon);
    EXPECT_NEAR(g.easting / 10.0, p.eastKm, 1.5) << p.letters;
    EXPECT_NEAR(g.northing / 10.0, p.northKm, 1.5) << p.letters;
    EXPECT_EQ(row.substr(8, 3), Right(std::to_string(g.easting), 3)) << row;
    EXPECT_EQ(row.substr(12, 3), Right(std::to_string(g.northing), 3)) << row;
  }
}

TEST_F(CursorTest, PlotCurDrawsTheMarkAndTheReadout) {
  k().map.CursorLat = 39;
  k().map.CursorLon = 77;
  k().exec.LastKeyTime = -100;
  const std::string text = PlotCur(k());
  EXPECT_EQ(text, PosText(39, 77));
  // A yellow ring around (320, 175) with its middle clear.
  EXPECT_GT(Count(316, 172, 324, 178, kYellow), 10);
  EXPECT_EQ(screen().Point(320, 175), kBlack);
  EXPECT_EQ(Row(1).substr(0, 16), " Rng  64 Nmiles ");
  EXPECT_EQ(Row(2).substr(0, 15), " Lat  39 00.00N");
  EXPECT_EQ(Row(3).substr(0, 15), " Lon 077 00.00W");
  EXPECT_EQ(Trim(Row(4)), "");
  EXPECT_FALSE(k().map.plot.ReadoutPending);
  EXPECT_EQ(k().exec.ErrorSite, "back in PlotCur");
  // Moving the cursor removes the old mark and draws the new one.
  k().map.CursorLon = 76.9f;
  PlotCur(k());
  EXPECT_EQ(Count(316, 172, 324, 178, kYellow), 0);
  const int x = static_cast<int>(k().map.plot.CursorX);
  EXPECT_GT(Count(x - 4, 172, x + 4, 178, kYellow), 10);
}

TEST_F(CursorTest, MarkOffTheMapIsNotDrawnButTheReadoutIs) {
  k().map.CursorLat = 30;  // far south
  k().map.CursorLon = 77;
  k().exec.LastKeyTime = -100;
  PlotCur(k());
  EXPECT_EQ(Count(0, 30, 639, 349, kYellow), 0);
  EXPECT_EQ(Row(2).substr(0, 15), " Lat  30 00.00N");
}

TEST_F(CursorTest, NationalGridRowOverBritain) {
  SetView(51.5f, 0.1f, 16);
  k().map.CursorLat = 51.5f;
  k().map.CursorLon = 0.1f;
  k().exec.LastKeyTime = -100;
  PlotCur(k());
  EXPECT_EQ(Row(4).substr(0, 8), " NGR TQ ");
  EXPECT_GT(Count(0, 42, 123, 56, kLightCyan), 100);  // its light cyan frame
}

TEST_F(CursorTest, ReadoutWaitsWhileKeysRepeat) {
  k().map.CursorLat = 39;
  k().map.CursorLon = 77;
  k().exec.LastKeyTime = tp().clock.Timer();
  PlotCur(k());
  EXPECT_TRUE(k().map.plot.ReadoutPending);
  EXPECT_EQ(Trim(Row(2)), "");
  EXPECT_GT(Count(316, 172, 324, 178, kYellow), 10);  // the mark moved anyway
  tp().clock.Advance(0.05);
  CompletePendingReadout(k());
  EXPECT_TRUE(k().map.plot.ReadoutPending);
  tp().clock.Advance(0.1);
  CompletePendingReadout(k());
  EXPECT_FALSE(k().map.plot.ReadoutPending);
  EXPECT_EQ(Row(2).substr(0, 15), " Lat  39 00.00N");
  EXPECT_GT(Count(316, 172, 324, 178, kYellow), 10);  // still one mark, not erased
}

TEST_F(CursorTest, PositionEntry) {
  const struct {
    std::initializer_list<const char*> answers;
    const char* result;
    bool accepted;
  } cases[] = {
      {{"3330.00S", ""}, "3330.00S/11822.50W", true},
      {{"4512.50", ""}, "4512.50N/11822.50W", true},     // no letter: hemisphere kept
      {{"45", ""}, "4500.00N/11822.50W", true},          // degrees only
      {{"", "07700.00E"}, "3415.00N/07700.00E", true},
      {{"", "077"}, "3415.00N/07700.00W", true},
      {{"", ""}, "3415.00N/11822.50W", true},
      {{"3415.00N/99999.99", ""}, "3415.00N/11822.50W", true},  // an overlong latitude stays in its half
      {{"", "20000.00W", "", ""}, "3415.00N/20000.00W", false},  // refused, then given up
      {{"", "20000.00W", "", "11800.00W"}, "3415.00N/11800.00W", true},
  };
  for (const auto& c : cases) {
    tp().keyboard.Clear();
    TypeLines(c.answers);
    std::string text = "3415.00N/11822.50W";
    EXPECT_EQ(PositionEntry(k(), text), c.accepted) << *c.answers.begin();
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(text.size(), 18u);
  }
  // The refusal shows its message on the input row.
  tp().keyboard.Clear();
  TypeLines({"", "20000.00W", "", ""});
  std::string text = "3415.00N/11822.50W";
  PositionEntry(k(), text);
  EXPECT_NE(Row(k().con.Rows - 2).find("BAD FORMAT! Pse include leading zeros..."), std::string::npos);
}

TEST_F(CursorTest, SpriteIsAYellowRing) {
  const PixelBlock b = MakeCursorSprite(screen());
  EXPECT_EQ(b.width, 9);
  EXPECT_EQ(b.height, 7);
  int yellow = 0;
  for (uint8_t p : b.pixels) yellow += p == 14;
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(b.pixels[3 * 9 + 4], 0);  // the middle is clear
}

}  // namespace
}  // namespace kv::test
