// The map list pages (M) and the all-maps view (O).
#include "editor/map_list_view.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "editor/draw.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

TEST(MapListView, ALineHoldsItsColumns) {
  MapListEntry e{"BALTO", 39.2899f, 76.6123f, 32, "   Baltimore metro, " + std::string(50, 'x'), 0};
  const std::string line = ListLine(e);
  EXPECT_EQ(line.substr(0, 35), "BALTO         39.28  76.61   32    ");
  // The comment loses its leading blanks and is cut where the line reaches 78 characters: 35 for
  // the columns, 17 for the words and 26 of the 50 x's.
  EXPECT_EQ(line.substr(35), "Baltimore metro, " + std::string(26, 'x'));
  EXPECT_EQ(ListLine({"*OLD", -0.005f, 100, 8, "", 0}).substr(0, 35), "*OLD         -.01    100     8     ");
}

// In double precision 46.7999992 times 100 is 4679.99992, which rounds down to 46.79. The
// single-precision product is exactly 4680 and gives the expected 46.8.
TEST(MapListView, TwoDecimalsAsTheFileHoldsThem) {
  // The list's values are single precision: 46.8 is held as 46.7999992.
  const std::pair<float, const char*> cases[] = {
      {46.8f, " 46.8"},   {76.66f, " 76.66"},  {39.2899f, " 39.28"}, {-151.576f, "-151.58"},
      {-46.8f, "-46.8"},  {0.29f, " .29"},     {-0.005f, "-.01"},    {100, " 100"},
      {0.07f, " .07"},    {-12.3f, "-12.3"},   {179.99f, " 179.99"}, {0, " 0"}};
  for (auto [value, shown] : cases) {
    const std::string line = ListLine({"M", value, 0, 8, "", 0});
    // The trimmed field must hold nothing but the number. The check after it pins the sign place,
    // a blank or a minus at column 13.
    EXPECT_EQ(Trim(line.substr(13, 7)), Trim(shown)) << value;
    EXPECT_EQ(line.substr(13, std::string(shown).size()), shown) << value;
  }
}

TEST(MapListView, RectangleColoursByRange) {
  // A limit belongs to the band below it: 32 is still white, 64 still yellow and 256 still light
  // cyan.
  const std::pair<float, int> cases[] = {{8, kWhite},       {32, kWhite},     {33, kYellow},      {64, kYellow},
                                         {65, kLightRed},   {129, kLightCyan}, {256, kLightCyan}, {257, kLightMagenta}};
  for (auto [range, colour] : cases) EXPECT_EQ(AllMapsColour(range), colour) << range;
}

class MapListScenario : public EditorTest {
 protected:
  // A list of `active` entries and two suppressed ones, all around the
  // small map's centre, of the given ranges in turn.
  void WriteList(int active, std::vector<int> ranges = {16}) {
    std::vector<std::string> lines = {" 39 ,LAT", " 77 ,LON", " 64 ,RANGE", " 0 ,", "* BEGIN *"};
    for (int i = 0; i < active; ++i)
      lines.push_back("M" + std::to_string(i) + ",38.94444,76.66," + std::to_string(ranges[i % ranges.size()]) +
                      ",map " + std::to_string(i));
    // The leading asterisk marks an entry as suppressed. It is still read and listed, so these two
    // add to the entry count.
    lines.push_back("*S1,39,77,8,suppressed");
    lines.push_back("*S2,39,77,8,suppressed");
    WriteFile("MAPLIST.KIV", CrLf(lines));
  }
};

TEST_F(MapListScenario, WarnsFrom149ActiveMaps) {
  // With the two suppressed entries the lists hold 150 and 151 entries.
  for (int active : {148, 149}) {
    SCOPED_TRACE(active);
    // gtest has already run SetUp and will run TearDown at the end, so tearing down first keeps
    // the calls paired and gives each count a fresh fixture.
    TearDown();
    SetUp();
    WriteList(active);
    Open("small.map");
    Run("M\r");
    const bool warned = Row(2).find("WARNING: Too many ACTIVE MAPS (more than 150) in MAPLIST.map file for KIVO") !=
                        std::string::npos;
    EXPECT_EQ(warned, active >= 149);
    EXPECT_EQ(p().tools.list.entries.size(), static_cast<size_t>(active + 2));
  }
}

TEST_F(MapListScenario, PagesOfNineteen) {
  // That makes 22 entries: rows 5 to 23 take the first 19, and three are left for the second page.
  WriteList(20);
  Open("small.map");
  Run("M\r");
  EXPECT_EQ(Row(3), Pad("MAP NAME      LATcen LONcen  RANGE COmments", 80));
  EXPECT_EQ(Row(5).substr(0, 3), "M0 ");
  EXPECT_EQ(Row(23).substr(0, 4), "M18 ");
  EXPECT_EQ(Trim(Row(43)), "HIT RETURN to continue");
  Pump(" M\r");  // back to the map, and the list again: it is read once
  EXPECT_EQ(Row(5).substr(0, 4), "M19 ");
  EXPECT_EQ(Row(6).substr(0, 4), "*S1 ");
  EXPECT_EQ(Row(7).substr(0, 4), "*S2 ");
  EXPECT_EQ(Trim(Row(43)), "LIST COMPLETE. CONTINUE WITH NEXT PLANKO COMMAND...");
}

TEST_F(MapListScenario, AMissingListEndsTheCommand) {
  Open("small.map");
  Run("M\r");
  EXPECT_FALSE(p().tools.listRead);
  EXPECT_NE(Row(43).find("-not-found"), std::string::npos);
}

TEST_F(MapListScenario, AllMapsDrawsOnlyRangesAboveTheSmallest) {
  WriteList(3, {16, 32, 48});
  Open("small.map");
  Run("{PgDn}O\r");  // display range 64: the smallest shown becomes 32
  ASSERT_TRUE(p().tools.allMapsView);
  EXPECT_EQ(p().tools.smallestRange, 32);
  const Scale s = CurrentScale(p());
  // The maps share the small map's centre, so each rectangle's top edge crosses the middle column
  // at a height set by its range alone.
  auto topEdge = [&](double range) { return tp().screen.Point(kCentreX, Pixel(kCentreY - range * s.k / 60)); };
  EXPECT_NE(topEdge(16), kWhite);
  EXPECT_NE(topEdge(32), kWhite);
  EXPECT_EQ(topEdge(48), kYellow);
  EXPECT_NE(Row(43).find(" Drawing all maps > 32mi.  F3 to see smaller"), std::string::npos);
  // The features are dimmed under the view: Interstate 95 (colour 10).
  const MapPoint& first = p().map.Rec(2);
  const int x = Pixel(ScreenXOfMap(s, first.x)), y = Pixel(ScreenYOfMap(s, first.y));
  EXPECT_EQ(tp().screen.Point(x, y), kGreen);
  // F3 halves the limit, 32 to 16. The comparison is strict, so the 32 mile map appears and the 16
  // mile one stays hidden.
  Pump("{F3}");
  EXPECT_EQ(p().tools.smallestRange, 16);
  EXPECT_EQ(topEdge(32), kWhite);
  EXPECT_NE(topEdge(16), kWhite);
  Pump("{F4}{F4}{Home}");
  EXPECT_EQ(p().tools.smallestRange, 64);
  EXPECT_NE(topEdge(48), kYellow);
  // Six halvings take 64 down to exactly 1.
  Pump("{F3}{F3}{F3}{F3}{F3}{F3}");
  EXPECT_EQ(p().tools.smallestRange, 1);
  Pump(" ");
  EXPECT_FALSE(p().tools.allMapsView);
  EXPECT_EQ(tp().screen.Point(x, y), kLightGreen);
}

}  // namespace
}  // namespace kv::test
