// Map drawing: features and their switches, labels, borders, interruption,
// and one golden picture of a whole map view.
#include <gtest/gtest.h>

#include "map/maps.h"
#include "map/render.h"
#include "tests/map/map_fixture.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Builds one hand-made map in slot 0, with no file read, so that each test can draw it and check
// single pixels. The points are a flat list of records: {0, colour} opens a feature, its points
// follow, and {0, 0} ends the map.
class RenderTest : public MapTest {
 protected:
  // A map at 10000 pixels a degree, drawn at range 1 (one map pixel = one
  // row): record (X, Y) lands at x = 213.42 + 1.06582 X, y = 75 + Y.
  void SetUp() override {
    MapTest::SetUp();
    // Range 64 gives 156.25 rows a degree, so range 1 gives 64 x 156.25 = 10000, the same as
    // pixPerDeg below. The origin lies 0.01 degree north and west of the centre: y = 175 - 100 =
    // 75 and x = 320 - 100 x 1.371429 x cos 39 = 213.42.
    View(39, 77, 1);
    Line(12, 50);   // y 125
    Line(10, 80);   // y 155
    Line(11, 110);  // y 185
    Line(8, 140);   // y 215
    Line(3, 170);   // y 245
    Line(6, 200);   // y 275
    pts_.push_back({0, 4});
    pts_.push_back({100, 230});  // a one-point feature at (320, 305)
    pts_.push_back({0, 0});
    MapSlot& s = k().map.Slots[0];
    s.name = Pad("TEST.MAP", 12);
    s.originLat = 39.01f;
    s.originLon = 77.01f;
    s.pixPerDeg = 10000;
    s.points = pts_;
    k().map.AnyMapLoaded = true;
    k().map.SlotInUse = 0;
  }
  // Adds a horizontal line of three records. X 50 to 150 lands at about x 267 to 373, with X 100
  // on the centre column 320, where the tests probe.
  void Line(int colour, int16_t y) {
    pts_.push_back({0, int16_t(colour)});
    pts_.push_back({50, y});
    pts_.push_back({150, y});
  }
  int At(int x, int y) { return screen().Point(x, y); }
  // Counts pixels in a box whose edges are included. The default colour of -1 counts every pixel
  // that is not 0; passing 0 counts the black ones.
  int Lit(int x1, int y1, int x2, int y2, int colour = -1) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += colour < 0 ? At(x, y) != 0 : At(x, y) == colour;
    return n;
  }
  std::vector<MapPoint> pts_;
};

TEST_F(RenderTest, FeatureColoursAndSwitches) {
  struct Case {
    const char* name;
    void (*set)(MapFeatures&);
    int c12, c10, c11, c3, c6, c4;
  };
  // Roads govern colours 12 and 4, water 3 and borders 6, while 10 and 11 answer to the main
  // switch alone. Dim takes 8 off the bright colours (12 to 4, 10 to 2, 11 to 3) and leaves 3, 6
  // and 4 as they are.
  const Case cases[] = {
      {"all on", [](MapFeatures&) {}, 12, 10, 11, 3, 6, 4},
      {"roads off", [](MapFeatures& f) { f.roads = false; }, 0, 10, 11, 3, 6, 0},
      {"water off", [](MapFeatures& f) { f.water = false; }, 12, 10, 11, 0, 6, 4},
      {"borders off", [](MapFeatures& f) { f.borders = false; }, 12, 10, 11, 3, 0, 4},
      {"dim", [](MapFeatures& f) { f.dim = true; }, 4, 2, 3, 3, 6, 4},
      {"all off", [](MapFeatures& f) { f.all = false; }, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from the defaults keeps one case's switches out of the next. The screen is not
    // cleared here, so a 0 expected where the previous case drew a line also shows that PltLines
    // wipes the old picture.
    k().map.Features = MapFeatures{};
    c.set(k().map.Features);
    ASSERT_TRUE(PltLines(k()));
    EXPECT_EQ(At(320, 125), c.c12) << c.name;
    EXPECT_EQ(At(320, 155), c.c10) << c.name;
    EXPECT_EQ(At(320, 185), c.c11) << c.name;
    EXPECT_EQ(At(320, 245), c.c3) << c.name;
    EXPECT_EQ(At(320, 275), c.c6) << c.name;
    EXPECT_EQ(At(320, 305), c.c4) << c.name;
  }
  k().map.Features = MapFeatures{};
  k().map.Features.all = false;
  PltLines(k());
  // Rows 30 to 320 lie between text rows 2 and 24, so the status texts do not count as map pixels.
  EXPECT_EQ(Lit(0, 30, 639, 320), 0);
}

TEST_F(RenderTest, ColourEightIsDashed) {
  PltLines(k());
  // The box stays just inside the line's ends, so its black pixels are gaps in the dashes and not
  // the background beyond them.
  int on = Lit(268, 215, 372, 215, 8);
  int off = Lit(268, 215, 372, 215, 0);
  EXPECT_GT(on, 30);
  EXPECT_GT(off, 30);
}

TEST_F(RenderTest, AMapTooCoarseForTheRangeIsNotDrawn) {
  MapSlot& s = k().map.Slots[0];
  s.pixPerDeg = 240;
  // At range 2 a degree is 5000 rows and a map pixel about 20.8, so this short diagonal runs from
  // about (289, 146) to (333, 188), well inside the box counted below.
  s.points = {{0, 10}, {1, 1}, {3, 3}, {0, 0}};
  View(39, 77, 1);  // 320 / 240 is above 1
  PltLines(k());
  EXPECT_EQ(Lit(0, 30, 639, 320), 0);
  View(39, 77, 2);
  PltLines(k());
  EXPECT_GT(Lit(0, 30, 639, 320, 10), 0);
}

TEST_F(RenderTest, AFarOriginStillPlacesTheMap) {
  // The map's corner lies five degrees from the view; its points do not.
  MapSlot& s = k().map.Slots[0];
  s.originLat = 44;
  s.originLon = 82;
  s.pixPerDeg = 1000;
  // 5 degrees x 1000 pixels = 5000. At range 0.5 the corner is 5 x 20000 = 100000 rows from the
  // centre, beyond the 20000 where Xval and Yval clamp, so a map placed from a clamped corner
  // would miss this pixel.
  int16_t x = 5000, y = 5000;  // exactly the view centre
  s.points = {{0, 10}, {int16_t(x - 10), y}, {int16_t(x + 10), y}, {0, 0}};
  View(39, 77, 0.5f);
  PltLines(k());
  EXPECT_EQ(At(320, 175), 10);
}

TEST_F(RenderTest, LabelsShowAtTheirRangeAndBelow) {
  k().map.Slots[0].points = {{0, 0}};
  // The last figure, 32, is the largest view range at which the label shows. Its point is 0.1
  // degree east: 0.1 x 312.5 x 1.0658 = 33 pixels right of 320 at range 32.
  k().map.Slots[0].labels = {{Pad("TOWN", 12), 39, 76.9f, 32}};
  View(39, 77, 32);
  PltLines(k());
  // Right-justified to end just left of the point (x 353, row 13).
  EXPECT_EQ(Mid(screen().TextRow(13), 40, 4), "TOWN");
  View(39, 77, 64);
  PltLines(k());
  EXPECT_EQ(screen().TextRow(13).find("TOWN"), std::string::npos);
  k().map.Features.labels = false;
  // Range 16 is within the label's limit, so its absence here can come only from the switch.
  View(39, 77, 16);
  PltLines(k());
  EXPECT_EQ(screen().TextRow(13).find("TOWN"), std::string::npos);
}

TEST_F(RenderTest, DrawLabelKeepsOffTheEdgesAndTheTopRows) {
  struct Case {
    float x, y;
    bool shown;
  };
  // Four characters take 32 pixels and end left of the point, so x 30 leaves no room for them
  // while x 41 does.
  const Case cases[] = {{300, 175, true}, {300, 20, false}, {300, 340, false}, {632, 175, false}, {30, 175, false},
                        {41, 175, true}};
  for (const Case& c : cases) {
    screen().Cls();
    DrawLabel(k(), "ABCD", c.x, c.y, 0);
    bool found = false;
    for (int row = 1; row <= 25; ++row) found |= screen().TextRow(row).find("ABCD") != std::string::npos;
    EXPECT_EQ(found, c.shown) << c.x << "," << c.y;
  }
}

TEST_F(RenderTest, CrosshairsMarkMapsAtAboutTheViewScale) {
  MapEntry e{Pad("E.MAP", 12), 39, 77, 128};
  // The mark shows strictly between half and twice the entry's range of 128: 64 and 256 give
  // nothing, 64.5 does. It is colour 14 at 64.5 and 128, and 15 at 200.
  const std::pair<float, int> cases[] = {{128, 14}, {200, 15}, {256, 0}, {64.5f, 14}, {64, 0}};
  for (auto [range, colour] : cases) {
    screen().Cls();
    View(39, 77, range);
    MapBrdrs(k(), e, false);
    EXPECT_EQ(At(323, 175), colour) << range;
    EXPECT_EQ(At(320, 172), colour) << range;
  }
}

TEST_F(RenderTest, BordersDrawnErasedAndFilled) {
  k().map.BordersShown = true;
  View(39, 77, 64);
  // Half the view range is 64 / 2 = 32, so 100 is lowered and the 64 mile entry, now above the
  // minimum, gets its outline.
  k().map.BorderMin = 100;
  MapEntry big{Pad("BIG.MAP", 12), 39, 77, 64};
  MapBrdrs(k(), big, false);
  EXPECT_FLOAT_EQ(k().map.BorderMin, 32);  // cut to half the view range
  EXPECT_EQ(At(320, 8), kYellow);          // outline: log2(64) + 8
  // An entry of more than 4 x BorderMin has its box erased.
  k().map.BorderMin = 1;
  // A white page makes the erasing visible: the outline turns black and the inside stays white.
  // Half the box height follows the entry's range, 167 rows at 64 miles (y 8) and 167 x 8 / 64 =
  // 21 at 8 miles, hence y 154.
  screen().FillBox(0, 0, 639, 349, kWhite);
  MapEntry small{Pad("SMALL.MAP", 12), 39, 77, 8};
  MapBrdrs(k(), small, false);
  EXPECT_EQ(At(320, 154), kBlack);
  EXPECT_EQ(At(320, 175), kWhite);
  // The hierarchy pass fills it instead.
  screen().Cls();
  MapBrdrs(k(), small, true);
  // The fill takes the same colour rule as the outline: log2(8) + 8 = 11.
  EXPECT_EQ(At(320, 175), kLightCyan);
  // Entries at or below BorderMin are not drawn.
  screen().Cls();
  k().map.BorderMin = 8;
  MapBrdrs(k(), small, true);
  EXPECT_EQ(Lit(0, 0, 639, 349), 0);
}

TEST_F(RenderTest, BordersNoteUnderTheMap) {
  k().cfg.MapListName = "MAPLIST.TST";
  k().map.List[1] = MapEntry{Pad("BIG.MAP", 12), 39, 77, 64};
  k().map.ListCount = 1;
  k().map.BordersShown = true;
  // Set above half the view range on purpose: the note must name the lowered value, 32, so the
  // entries have to be handled before the text is written.
  k().map.BorderMin = 100;
  View(39, 77, 64);
  MapListMarks(k());
  EXPECT_EQ(RTrim(screen().TextRow(24)),
            " Showing BORDERS of all MAPS in  MAPLIST.TST  file with ranges of about 32mi.");
  EXPECT_EQ(RTrim(screen().TextRow(25)),
            " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
}

TEST_F(RenderTest, AKeyStopsTheRedrawAndWaits) {
  // The waiting key makes PltLines return false and moves to PendingKey. The second call finds the
  // keyboard empty, so it finishes and clears DrawInterrupted although PendingKey was still set.
  tp().keyboard.Push("X");
  EXPECT_FALSE(PltLines(k()));
  EXPECT_TRUE(k().map.DrawInterrupted);
  EXPECT_EQ(k().exec.PendingKey, "X");
  EXPECT_EQ(At(320, 125), 0);  // the first feature got no further than its first point
  EXPECT_EQ(At(320, 155), 0);
  EXPECT_TRUE(PltLines(k()));
  EXPECT_FALSE(k().map.DrawInterrupted);
}

TEST_F(RenderTest, StatusTextsUnderTheMap) {
  View(39, 77, 64);
  PltLines(k());
  EXPECT_NE(screen().TextRow(1).find("  Drawing  TEST.MAP"), std::string::npos);
  k().map.SelectionLocked = true;
  k().map.Features.roads = false;
  k().map.Features.calls = false;
  PltLines(k());
  std::string bottom = screen().TextRow(25);
  EXPECT_EQ(Mid(bottom, 16, 22), "|<-- 64 Statute Mi -->");
  EXPECT_EQ(Mid(bottom, 40, 1), "|");
  EXPECT_EQ(Mid(bottom, 54, 24), "Track Memory is 0% full.");
  EXPECT_NE(screen().TextRow(1).find("Features OFF = C R"), std::string::npos);
  EXPECT_EQ(FeaturesOffText(k()), "Features OFF = C R ");
  // The probe is on the last pixel row of text row 25: 25 x 14 - 1 = 349.
  EXPECT_EQ(At(1, 25 * 14 - 1), kWhite);  // the lock box
}

TEST_F(RenderTest, TrackMemoryIsHalfTheHistoryCountRoundedDown) {
  View(39, 77, 64);
  const struct {
    int count;
    const char* text;
  } cases[] = {{3, "Track Memory is 1% full. "}, {1, "Track Memory is 0% full. "}, {197, "Track Memory is 98% full."}};
  // Reading 25 characters takes in the blank after a one-digit figure, which is one character
  // shorter than a two-digit one.
  for (const auto& c : cases) {
    k().st.HistCount = c.count;
    PltLines(k());
    EXPECT_EQ(Mid(screen().TextRow(25), 54, 25), c.text) << c.count;
  }
}

// A larger station table has a larger history buffer: the figure is its
// share of that buffer, so it never passes 100%.
TEST_F(RenderTest, TrackMemoryOfALargerTableIsTheShareOfItsBuffer) {
  Build(350, TableSizes{300, 300});
  View(39, 77, 64);
  ASSERT_EQ(k().st.HistTop, 420);
  const struct {
    int count;
    const char* text;
  } cases[] = {{244, "Track Memory is 57% full."}, {419, "Track Memory is 99% full."}, {2, "Track Memory is 0% full. "}};
  for (const auto& c : cases) {
    k().st.HistCount = c.count;
    PltLines(k());
    EXPECT_EQ(Mid(screen().TextRow(25), 54, 25), c.text) << c.count;
  }
}

TEST_F(RenderTest, AllOnAsksOnlyForWhatItTurnsOn) {
  MapFeatures& f = k().map.Features;
  ToggleFeature(k(), "A");  // off: labels, roads and water go off; calls and headings stay on
  FeaturesAnswer a = ToggleFeature(k(), "A");
  EXPECT_TRUE(a.map);
  EXPECT_TRUE(a.labels);
  EXPECT_FALSE(a.stations);
  ToggleFeature(k(), "A");
  // Changed by hand while the main switch is off, so the next A has something of the stations to
  // turn on and must ask for them.
  f.headings = false;
  a = ToggleFeature(k(), "A");
  EXPECT_TRUE(a.stations);
  ToggleFeature(k(), "A");
  f.labels = false;
  f.calls = true;
  f.headings = true;
  a = ToggleFeature(k(), "A");
  EXPECT_FALSE(a.stations);
}

// The note keeps every letter, however many switches are off: the field
// widens to the left for a note past its 20 characters.
TEST_F(RenderTest, FeaturesOffNoteShowsEveryLetter) {
  MapFeatures& f = k().map.Features;
  const struct {
    bool all, borders, calls, headings, labels, roads, water;
    const char* note;
  } cases[] = {
      {true, true, false, true, true, false, true, "Features OFF = C R "},
      {false, true, true, true, false, false, false, "Features OFF = A L R W "},
      {false, false, false, false, false, false, false, "Features OFF = A B C H L R W "},
  };
  for (const auto& c : cases) {
    screen().Cls();
    f.all = c.all, f.borders = c.borders, f.calls = c.calls, f.headings = c.headings;
    f.labels = c.labels, f.roads = c.roads, f.water = c.water;
    FeaturesOffNote(k());
    const std::string note = c.note;
    // The note starts at column 60 unless it needs more room to end by column 79. With seven
    // letters it has 29 characters and starts at 80 - 29 = 51; with four it has 23 and starts at
    // 57.
    const int col = std::min(60, 80 - static_cast<int>(note.size()));
    EXPECT_EQ(Mid(screen().TextRow(1), col, static_cast<int>(note.size())), note) << c.note;
    // The frame's left edge stays at x 404 until the note starts further left: column 57 is x 448,
    // so 404 holds, but column 51 is x 400 and moves it.
    EXPECT_EQ(At(std::min((col - 1) * 8, 404), 0), kLightRed) << c.note;  // the frame holds the whole note
  }
}

TEST_F(RenderTest, FeatureToggles) {
  MapFeatures& f = k().map.Features;
  FeaturesAnswer a = ToggleFeature(k(), "A");
  // A does not touch every switch on the way off: borders and calls keep their state. On the way
  // back it also cancels dim.
  EXPECT_FALSE(f.all);
  EXPECT_FALSE(f.labels || f.roads || f.water);
  EXPECT_TRUE(f.borders && f.calls);
  EXPECT_TRUE(a.map);
  f.dim = true;
  a = ToggleFeature(k(), "A");
  EXPECT_TRUE(f.all && f.labels && f.roads && f.water && !f.dim);
  a = ToggleFeature(k(), "C");
  // Turning calls off does not ask for the stations; turning them on again does. A key that names
  // no switch, such as Z, asks for no map.
  EXPECT_FALSE(a.stations);
  a = ToggleFeature(k(), "C");
  EXPECT_TRUE(a.stations);
  a = ToggleFeature(k(), "Z");
  EXPECT_FALSE(a.map);
  EXPECT_EQ(FeaturesOffText(k()), "");
}

TEST_F(RenderTest, GoldenMapView) {
  // The origin is 40 N, 78 W at 240 pixels a degree, so the view centre 39 N, 77 W is map pixel
  // (240, 240) and the features are laid out around it.
  MapFile m = NewMapFile(40, 78, 240, 39, 77, 128);
  m.points.clear();
  auto feature = [&](int colour, std::initializer_list<std::pair<int, int>> pts) {
    m.points.push_back({0, int16_t(colour)});
    for (auto [x, y] : pts) m.points.push_back({int16_t(x), int16_t(y)});
  };
  feature(10, {{60, 200}, {120, 230}, {200, 236}, {300, 210}, {420, 250}});
  feature(3, {{240, 120}, {250, 160}, {235, 200}, {262, 260}, {250, 320}});
  feature(6, {{20, 100}, {460, 100}, {460, 380}, {20, 380}, {20, 100}});
  feature(12, {{100, 320}, {240, 240}, {380, 150}});
  feature(8, {{60, 300}, {440, 300}});
  m.points.push_back({0, 0});
  m.labels = {{"BALTIMORE", 39.28f, 76.61f, 256}, {"ANNAPOLIS", 38.98f, 76.49f, 256}};
  WriteMap("MD.MAP", m);
  WriteList("MAPLIST.TST", " 39 ,lat", {"USA.MAP,39,96,3000,x", "MD.MAP,39,77,256,x", "BALT.MAP,39.3,76.6,48,x"},
            " 64 ,range");
  ASSERT_TRUE(ReadMapList(k()));
  k().map.BordersShown = true;
  // The list must be read and the view set before RedrawMap. At range 64 both labels, limited to
  // 256, are due to show.
  View(39, 77, 64);
  RedrawMap(k());
  EXPECT_EQ(k().map.SlotInUse, 0);
  EXPECT_TRUE(MatchesGolden(screen(), 1, "map/data/expected/map_view.png"));
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(MapTest, The200LineDisplayLoadsMapsAtFourSevenths) {
  Build(200);
  MapFile m = NewMapFile(40, 78, 900, 39, 77, 64);
  // Multiples of 7 scale exactly: 70 x 4 / 7 = 40 and 140 x 4 / 7 = 80. The first record's y is a
  // colour, so scaling it too would change 10 into another colour.
  m.points = {{0, 10}, {100, 70}, {200, 140}, {0, 0}};
  WriteMap("LOW.MAP", m);
  ASSERT_EQ(LoadMapIntoSlot(k(), Pad("LOW.MAP", 12)), 0);
  const MapSlot& s = k().map.Slots[0];
  EXPECT_EQ(s.points[0].y, 10);  // the colour stays
  EXPECT_EQ(s.points[1].y, 40);
  EXPECT_EQ(s.points[2].y, 80);
}

TEST_F(MapTest, OwnPositionHintAndTint) {
  // The map holds just its end record, so no feature can cover the pixel that is checked for the
  // tint below.
  k().map.Slots[0].points = {{0, 0}};
  k().map.Slots[0].pixPerDeg = 900;
  k().map.AnyMapLoaded = true;
  k().map.ListIsDefault = true;
  k().cfg.MapListName = "MAPLIST.USA";
  OwnPositionHint(k());
  EXPECT_EQ(Mid(screen().TextRow(3), 52, 28), "Move cursor to your QTH with");
  EXPECT_EQ(Mid(screen().TextRow(5), 52, 28), "(ctrl) PgDn.  Then press I M");
  EXPECT_EQ(Mid(screen().TextRow(19), 65, 15), "Use F1 for HELP");
  EXPECT_EQ(Mid(screen().TextRow(20), 3, 17), "Using MAPLIST.USA");
  EXPECT_EQ(Mid(screen().TextRow(21), 3, 17), "use M C to change");
  View(39, 77, 64);
  ToggleFeature(k(), "T");
  PltLines(k());
  EXPECT_EQ(screen().Point(320, 100), kWhite);  // tinted background
  EXPECT_EQ(MapForeground(k()), kDarkGrey);
}

}  // namespace
}  // namespace kv::test
