// View changes: zoom, fit, stored views, HOME on a station, the mouse.
#include <gtest/gtest.h>

#include "common/platform/keyboard.h"
#include "map/maps.h"
#include "map/mouse.h"
#include "map/projection.h"
#include "map/view.h"
#include "tests/map/map_fixture.h"

namespace kv::test {
namespace {

// Drives the map view through zoom factors, station fitting, stored views, HOME and the mouse,
// then reads the result back from k().map. A test usually places the view with View, makes one
// change and checks the centre and ViewRange. The mouse tests feed pointer states to the scripted
// mouse and call MapMouse, which may move the cursor, arm a zoom or return a key. SetUp writes one
// map and a list naming it, so the tests share a known default view.
class ViewTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Origin 40/78, 900 pixels a degree, centre 39/77, range 64. The 900 puts this map under the
    // 2400 that the lower zoom limit below depends on.
    MapFile m = NewMapFile(40, 78, 900, 39, 77, 64);
    WriteMap("MD.MAP", m);
    WriteList("MAPLIST.TST", " 39 ,lat", {"MD.MAP,39,77,8192,all of it"});
    ASSERT_TRUE(ReadMapList(k()));
  }
};

TEST_F(ViewTest, ZoomKeysAndTheirLimits) {
  View(39, 77, 8192);
  k().map.CursorLat = 39;
  k().map.CursorLon = 77;
  ZoomBy(k(), 2);  // PgUp at the top stays at the top
  EXPECT_FLOAT_EQ(k().map.ViewRange, 8192);
  View(39, 77, 0.125f);
  ZoomBy(k(), 0.5f);  // PgDn at the bottom on a map under 2400 pixels a degree
  EXPECT_FLOAT_EQ(k().map.ViewRange, 0.125f);
  View(39, 77, 64);
  // The factor multiplies the range: 64 x 1/8 = 8.
  ZoomBy(k(), 1.0f / 8);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 8);
}

TEST_F(ViewTest, ZoomRecentresOnTheCursor) {
  View(39, 77, 64);
  // Set after View and away from 39/77, so a zoom that kept the old centre would fail the checks.
  k().map.CursorLat = 39.5f;
  k().map.CursorLon = 76.25f;
  ZoomBy(k(), 2);
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.5f);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 76.25f);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 128);
}

TEST_F(ViewTest, FitAllStations) {
  Station(1, "A", 35, 80);
  Station(2, "B", 45, 84);
  // A station at 0/0 counts as having no position. If it were fitted, the centre would be near
  // 22.5/42 instead of 40/82, the middle of A and B.
  Station(3, "NOPOS", 0, 0);
  FitAllStations(k());
  // 512 is the first power of two that holds 301; 256 would be too small.
  EXPECT_FLOAT_EQ(k().map.ViewRange, 512);  // b = 301
  EXPECT_NEAR(k().map.ViewLat, 40, 1e-3);
  EXPECT_NEAR(k().map.ViewLon, 82, 1e-3);
}

TEST_F(ViewTest, FitWithoutStationsLeavesTheView) {
  View(38, 76, 32);
  FitAllStations(k());
  EXPECT_FLOAT_EQ(k().map.ViewLat, 38);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 32);
}

TEST_F(ViewTest, SavedViews) {
  View(38, 76, 32);
  SaveView(k(), 5);
  SaveView(k(), 4);  // not a view key: nothing stored
  EXPECT_FLOAT_EQ(k().map.SavedViews[4].lat, 0);
  // The view moves away first, so getting 38 and 32 back can come from slot 5 alone.
  View(30, 70, 8);
  RecallView(k(), 5);
  EXPECT_FLOAT_EQ(k().map.ViewLat, 38);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 32);
  RecallView(k(), 7);  // empty: ignored
  EXPECT_FLOAT_EQ(k().map.ViewLat, 38);
  RecallView(k(), 1);  // the list's default view
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
}

TEST_F(ViewTest, HomeOnStationBandsBySymbol) {
  struct Case {
    char symbol;
    float before, after;
  };
  // The results behave like limits per symbol: 'c' goes to 1024 from either side, 'i' ends between
  // 512 and 1024, 'q' is raised to at least 128, and '>' is brought between 8 and 64.
  const Case cases[] = {{'c', 8, 1024},  {'c', 8192, 1024}, {'i', 256, 512}, {'i', 2048, 1024},
                        {'q', 64, 128},  {'q', 256, 256},   {'>', 512, 64},  {'>', 1, 8}};
  for (const Case& c : cases) {
    View(39, 77, c.before);
    HomeOnStation(k(), 38.5f, 76.5f, c.symbol);
    EXPECT_FLOAT_EQ(k().map.ViewRange, c.after) << c.symbol << " " << c.before;
    EXPECT_FLOAT_EQ(k().map.ViewLat, 38.5f);
  }
}

TEST(ZoomBands, FactorByMouseX) {
  // Pairs such as 240/241 and 336/337 pin the band edges. Each band to the right doubles the
  // factor, and the wide outer bands hold 1/32 and 32.
  const std::pair<int, float> cases[] = {{0, 1 / 32.f},  {215, 1 / 32.f}, {216, 1 / 16.f}, {240, 1 / 16.f},
                                         {241, 1 / 8.f}, {264, 1 / 8.f},  {265, 1 / 4.f},  {289, 1 / 2.f},
                                         {312, 1 / 2.f}, {313, 1},        {336, 1},        {337, 2},
                                         {361, 4},       {385, 8},        {409, 16},       {432, 16},
                                         {433, 32},      {639, 32}};
  for (auto [x, f] : cases) EXPECT_FLOAT_EQ(ZoomBandFactor(x), f) << x;
}

TEST_F(ViewTest, MouseZoomClickEnterAndCorner) {
  View(39, 77, 64);
  // Presses and releases at one point, returning the key of the press and discarding that of the
  // release. Without the release the next click would start with a button still down.
  auto click = [&](int x, int y, int buttons) {
    tp().mouse.Feed({x, y, buttons});
    std::string key = MapMouse(k());
    tp().mouse.Feed({x, y, 0});
    MapMouse(k());
    return key;
  };
  // Right button arms zoom; the next left click in the "2" band doubles.
  k().map.CursorLat = 39.25f;
  k().map.CursorLon = 77;
  // Bringing the pointer to 320,175 moves the cursor, so the latitude is set again afterwards. The
  // right click at the same point then leaves it alone.
  tp().mouse.Feed({320, 175, 0});
  MapMouse(k());
  k().map.CursorLat = 39.25f;
  EXPECT_EQ(click(320, 175, 2), "");
  EXPECT_TRUE(k().map.ZoomArmed);
  EXPECT_NE(screen().TextRow(13).find("ZOOM .1 .2 .5  1  2  4  8  16"), std::string::npos);
  // X 350 lies in the band starting at 337, factor 2, so 64 becomes 128.
  EXPECT_EQ(click(350, 175, 1), "");
  EXPECT_FALSE(k().map.ZoomArmed);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 128);
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.25f);  // re-centred on the remembered cursor
  // The "1" band redraws without changing the range.
  click(320, 175, 2);
  click(320, 175, 1);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 128);
  // Without zoom armed: Enter, and P in the top-left corner.
  EXPECT_EQ(click(400, 200, 1), key::Enter);
  EXPECT_EQ(click(50, 20, 1), "P");
  k().exec.PageName = page::Positions;
  // On the Positions page the same corner gives Enter instead of P, and the right button gives
  // Home instead of arming the zoom.
  EXPECT_EQ(click(50, 20, 1), key::Enter);
  EXPECT_EQ(click(50, 20, 2), key::Home);
}

TEST_F(ViewTest, PointerMovesTheCursorExactly) {
  View(51, 1, 8);
  tp().mouse.Feed({100, 60, 0});
  bool moved = false;
  MapMouse(k(), &moved);
  EXPECT_TRUE(moved);
  // Projecting the cursor back to the screen must land on the fed pixel, here within a hundredth.
  EXPECT_NEAR(XvalF(k(), k().map.CursorLon), 100, 0.01);
  EXPECT_NEAR(YvalF(k(), k().map.CursorLat), 60, 0.01);
  // Nothing new was fed and moved is still true, so MapMouse itself has to write false.
  MapMouse(k(), &moved);
  EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace kv::test
