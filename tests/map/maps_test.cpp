// The map list table, map selection and the four map slots.
#include <gtest/gtest.h>

#include "map/maps.h"
#include "map/render.h"
#include "tests/map/map_fixture.h"

namespace kv::test {
namespace {

// Checks how a map list file becomes a table of entries, how the view picks one entry and an
// alternate, and how the chosen map files are kept in four slots. The tests write small lists and
// map files, call the program functions, then compare the state in k().map and the text rows of
// the screen. Selection needs both a table and a view, so the usual order is ReadMapList, View,
// then SelectMap or RedrawMap. List entries count from 1, slots from 0.
class MapsTest : public MapTest {
 protected:
  // Each file gets one label bearing its own name, so a test can tell from a slot's labels which
  // file was read into it.
  void Maps(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      MapFile m = NewMapFile(40, 78, 900, 39, 77, 64);
      m.labels.push_back({n, 39, 77, 8192});
      WriteMap(n, m);
    }
  }
};

TEST_F(MapsTest, ReadingTheListSetsTheTableDefaultViewAndCursor) {
  WriteList("MAPLIST.TST", " 39 ,Default latitude        DEFAULT",
            {"USA.MAP,39,96,3000,x", "*OLD.MAP,1,1,1,x", "MD.MAP,39,77,128,x", "BAD.MAP,1,2,3"});
  // Two of the four lines become entries: the starred one is left out, and so is BAD.MAP, which
  // has no comma after its third number.
  ASSERT_TRUE(ReadMapList(k()));
  EXPECT_EQ(k().map.ListCount, 2);
  EXPECT_EQ(k().map.List[1].name, "USA.MAP     ");
  EXPECT_EQ(k().map.List[2].name, "MD.MAP      ");
  EXPECT_FLOAT_EQ(k().map.ListDefault.range, 64);  // 100 rounded down to a power of two
  EXPECT_FLOAT_EQ(k().map.SavedViews[1].lat, 39);
  EXPECT_TRUE(k().map.ListIsDefault);
  // The own position is not set: the view moves to the default too.
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 77);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
  EXPECT_FLOAT_EQ(k().map.CursorLat, 39);
}

TEST_F(MapsTest, ReadingTheListWithAKnownPositionKeepsTheView) {
  Station(0, "ME", 30, 90);
  View(30, 90, 16);
  WriteList("MAPLIST.TST", " 39 ,lat", {"USA.MAP,39,96,3000,x"});
  ASSERT_TRUE(ReadMapList(k()));
  EXPECT_FLOAT_EQ(k().map.ViewLat, 30);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 16);
  EXPECT_FLOAT_EQ(k().map.CursorLat, 39);
}

// A coordinate of 0 must not pass for a missing position. Each case has one zero, so a check that
// demands two non-zero values would wrongly move the view to the list default.
TEST_F(MapsTest, AnOwnPositionOnTheEquatorOrTheMeridianIsKnown) {
  const struct {
    float lat, lon;
  } cases[] = {{0, 90}, {30, 0}};
  for (const auto& c : cases) {
    Station(0, "ME", c.lat, c.lon);
    View(c.lat, c.lon, 16);
    WriteList("MAPLIST.TST", " 39 ,lat", {"USA.MAP,39,96,3000,x"});
    ASSERT_TRUE(ReadMapList(k()));
    EXPECT_FLOAT_EQ(k().map.ViewLat, c.lat) << c.lat << "," << c.lon;
    EXPECT_FLOAT_EQ(k().map.ViewRange, 16) << c.lat << "," << c.lon;
    EXPECT_NE(screen().TextRow(25).find(" Hit HOME to redraw map at new MAPLIST default  or ESC"), std::string::npos);
  }
}

TEST_F(MapsTest, ListSymbolTableReplacesTheSsidSymbols) {
  WriteFile("MAPLIST.TST", " 39 ,a\r\n 77 ,b\r\n 64 ,c\r\n 0 ,!KIVO1<abcdefghijklmnopq\r\n* BEGIN *\r\nA.MAP,1,2,3,\r\n");
  k().cfg.MapListName = "MAPLIST.TST";
  ASSERT_TRUE(ReadMapList(k()));
  EXPECT_EQ(k().proto.SsidSymbols, "abcdefghijklmnopq");
}

TEST_F(MapsTest, MissingListWithAndWithoutAKnownPosition) {
  k().cfg.MapListName = "MAPLIST.XYZ";
  EXPECT_FALSE(ReadMapList(k()));
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_NE(screen().TextRow(10).find("Can't run without MAPLIST.XYZ file!"), std::string::npos);

  // Cleared by hand, so that the second read shows whether it raises the flag again. With a known
  // position the missing list is no longer fatal, and the list name changes to MAPLIST.USA.
  k().con.QuitRequested = false;
  Station(0, "ME", 30, 90);
  EXPECT_TRUE(ReadMapList(k()));
  EXPECT_FALSE(k().con.QuitRequested);
  EXPECT_EQ(k().cfg.MapListName, "MAPLIST.USA");
  EXPECT_NE(screen().TextRow(25).find("FILE NOT FOUND"), std::string::npos);
}

TEST_F(MapsTest, TooManyEntries) {
  std::string t = " 39 ,a\r\n 77 ,b\r\n 64 ,c\r\n 0 ,d\r\n* BEGIN *\r\n";
  // The names run from M0 to M171. The table holds 170 entries counted from 1, so the last one
  // kept is M169 and the final two are dropped.
  for (int i = 0; i < 172; ++i) t += "M" + std::to_string(i) + ".MAP,39,77,64,\r\n";
  WriteFile("MAPLIST.BIG", t);
  k().cfg.MapListName = "MAPLIST.BIG";
  ASSERT_TRUE(ReadMapList(k()));
  EXPECT_EQ(k().map.ListCount, 170);
  EXPECT_EQ(k().map.List[170].name, "M169.MAP    ");
  EXPECT_NE(screen().TextRow(10).find("Too many MAPS in MAPLIST.map file"), std::string::npos);
}

// Among the entries that cover the view the latest in the list wins, so larger areas have to come
// before the ones nested in them. At range 4 entries 1, 2 and 3 cover the point, giving 3 with 2
// as alternate; at 64 BALT with its range of 16 drops out, giving 2 and 1.
TEST_F(MapsTest, NestedEntriesSelectTheLaterAndKeepTheEarlierAsAlternate) {
  WriteList("MAPLIST.TST", " 39 ,lat",
            {"USA.MAP,39,96,3000,x", "MD.MAP,39,77,128,x", "BALT.MAP,39.3,76.6,16,x", "FAR.MAP,10,10,64,x"});
  ASSERT_TRUE(ReadMapList(k()));
  struct Case {
    float lat, lon, range;
    int selected, alternate;
  };
  const Case cases[] = {
      {39.3f, 76.6f, 4, 3, 2},   // inside all three nested areas
      {39.3f, 76.6f, 64, 2, 1},  // too large for BALT
      {39, 96, 2048, 1, 1},      // only the country
      {-40, 10, 8, 1, 1},        // nothing covers it: entry 1
  };
  for (const Case& c : cases) {
    View(c.lat, c.lon, c.range);
    SelectMap(k());
    EXPECT_EQ(k().map.Selected, c.selected) << c.lat << " " << c.range;
    EXPECT_EQ(k().map.Alternate, c.alternate) << c.lat << " " << c.range;
  }
  View(39.3f, 76.6f, 4);
  SelectMap(k());
  SwapAlternate(k());
  EXPECT_EQ(k().map.Selected, 2);
  EXPECT_EQ(k().map.Alternate, 3);
  // Locked selection keeps the entry whatever the view.
  k().map.SelectionLocked = true;
  // Unlocked, this view picks entry 1, as the third case above shows, so staying at 2 proves the
  // lock.
  View(39, 96, 2048);
  SelectMap(k());
  EXPECT_EQ(k().map.Selected, 2);
}

TEST_F(MapsTest, SlotsFillInOrderThenReplaceTheLeastDrawn) {
  Maps({"A.MAP", "B.MAP", "C.MAP", "D.MAP", "E.MAP", "F.MAP"});
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("A.MAP", 12)), 0);
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("B.MAP", 12)), 1);
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("C.MAP", 12)), 2);
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("D.MAP", 12)), 3);
  EXPECT_NE(screen().TextRow(25).find("LOADING  NEW  MAP  (D.MAP)  INTO  ON-LINE  MEMORY"), std::string::npos);
  int counts[] = {5, 2, 7, 2};
  for (int i = 0; i < 4; ++i) k().map.Slots[size_t(i)].useCount = counts[i];
  // B is drawn least (tied with D; the first wins); all counts restart at 1.
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("E.MAP", 12)), 1);
  EXPECT_EQ(k().map.Slots[1].name, "E.MAP       ");
  ASSERT_EQ(k().map.Slots[1].labels.size(), 1u);
  EXPECT_EQ(k().map.Slots[1].labels[0].name, "E.MAP       ");
  for (const MapSlot& s : k().map.Slots) EXPECT_EQ(s.useCount, 1);
  // Slot 3 is left at the restarted count of 1, which makes it the least drawn and the target of
  // the next load.
  k().map.Slots[0].useCount = 3;
  k().map.Slots[1].useCount = 3;
  k().map.Slots[2].useCount = 3;
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("F.MAP", 12)), 3);
}

TEST_F(MapsTest, MakeCurrentFindsALoadedSlotAndCountsDraws) {
  Maps({"A.MAP", "B.MAP"});
  WriteList("MAPLIST.TST", " 39 ,lat", {"A.MAP,39,77,8192,x", "B.MAP,39,77,16,x"});
  ASSERT_TRUE(ReadMapList(k()));
  // Range 64 is too large for B with its 16, so A is drawn. At range 4 both cover the view and B,
  // the later entry, wins.
  View(39, 77, 64);
  RedrawMap(k());
  EXPECT_EQ(k().map.SlotInUse, 0);
  EXPECT_EQ(k().map.Slots[0].useCount, 2);  // loaded at 1, drawn once
  View(39, 77, 4);
  RedrawMap(k());
  EXPECT_EQ(k().map.SlotInUse, 1);
  View(39, 77, 64);
  RedrawMap(k());
  EXPECT_EQ(k().map.SlotInUse, 0);
  EXPECT_EQ(k().map.NextSlot, 2);  // no third load
  EXPECT_EQ(k().map.Slots[0].useCount, 3);
  EXPECT_FALSE(k().exec.MapStale);
}

TEST_F(MapsTest, MissingMapFiles) {
  Maps({"A.MAP"});
  WriteList("MAPLIST.TST", " 39 ,lat", {"GONE.MAP,39,77,8192,x", "A.MAP,39,77,16,x"});
  ASSERT_TRUE(ReadMapList(k()));
  // The first map must load.
  View(39, 77, 64);
  EXPECT_FALSE(MakeMapCurrent(k()));
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_NE(screen().TextRow(10).find("Can't find MAPS!  Did you use PKUNZIP -d when you installed KIVO???"),
            std::string::npos);
  // Once one map is loaded, a missing one is replaced by slot 0.
  k().con.QuitRequested = false;
  // Range 4 selects A.MAP, whose file exists, so slot 0 is filled and can stand in for a missing
  // map later.
  View(39, 77, 4);
  SelectMap(k());
  ASSERT_TRUE(MakeMapCurrent(k()));
  EXPECT_EQ(k().map.SlotInUse, 0);
  k().map.Slots[0].name = Pad("A.MAP", 12);
  View(39, 77, 64);
  SelectMap(k());
  EXPECT_TRUE(MakeMapCurrent(k()));
  EXPECT_FALSE(k().con.QuitRequested);
  EXPECT_EQ(k().map.SlotInUse, 0);
  EXPECT_EQ(Mid(screen().TextRow(1), 52, 22), "MAPS\\GONE.MAP-NotFound");
  // The call succeeds with slot 0, yet the error code stays set and row 1 names the file that was
  // not found.
  EXPECT_EQ(k().exec.ErrorCode, 53);
}

TEST_F(MapsTest, MapFileNames) {
  EXPECT_EQ(MapFileName("MD.MAP      "), "MAPS\\MD.MAP");
  EXPECT_EQ(MapFileName("C:\\X.MAP"), "C:\\X.MAP");
  EXPECT_EQ(MapFileName("\\OTHER\\X.MAP"), "\\OTHER\\X.MAP");
  EXPECT_EQ(MapFileName("..\\X.MAP"), "..\\X.MAP");
}

TEST_F(MapsTest, BadLinesInAMapAreReported) {
  WriteFile("MAPS/BAD.MAP", " 40 ,a\r\n 78 ,b\r\n 900 ,c\r\n 1 ,d\r\n 1 ,e\r\n 1 ,f\r\n 1 ,g\r\nASCII\r\n0,0\r\n 5 ,x\r\n"
                            "junk\r\n10,10\r\n 0,-1\r\n0,end\r\n");
  EXPECT_EQ(LoadMapIntoSlot(k(), Pad("BAD.MAP", 12)), 0);
  EXPECT_EQ(k().map.Slots[0].points.size(), 3u);
  EXPECT_EQ(k().map.LoadNote, "BAD.MAP: 1 bad lines skipped");
  PltLines(k());  // the note survives the redraw's clearing of the page
  EXPECT_NE(screen().TextRow(1).find("BAD.MAP: 1 bad lines skipped"), std::string::npos);
  // Drawing the note also empties it, so it appears on one redraw only.
  EXPECT_TRUE(k().map.LoadNote.empty());
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(MapsTest, MapCommandsAltmapLockAndFeatures) {
  Maps({"MD.MAP", "BALT.MAP"});
  WriteList("MAPLIST.TST", " 39 ,lat", {"MD.MAP,39,77,512,x", "BALT.MAP,39,77,64,x"});
  ASSERT_TRUE(ReadMapList(k()));
  // At range 16 both entries cover the view. BALT.MAP is later in the list and is selected,
  // leaving MD.MAP as the alternate.
  View(39, 77, 16);
  RedrawMap(k());
  EXPECT_EQ(k().map.Slots[size_t(k().map.SlotInUse)].name, "BALT.MAP    ");
  tp().keyboard.Push("A");  // Altmap: the alternate map is drawn
  EXPECT_EQ(MapCommands(k()), "");
  EXPECT_EQ(k().map.Slots[size_t(k().map.SlotInUse)].name, "MD.MAP      ");
  tp().keyboard.Push("L");  // Lock to the slot now drawn
  MapCommands(k());
  EXPECT_TRUE(k().map.SelectionLocked);
  int locked = k().map.SlotInUse;
  // Without the lock range 8 would select BALT.MAP again, so drawing MD.MAP shows that the locked
  // slot overrides the selection.
  View(39, 77, 8);
  RedrawMap(k());
  EXPECT_EQ(k().map.LockedSlot, locked);
  EXPECT_NE(screen().TextRow(1).find("Drawing  MD.MAP"), std::string::npos);
  tp().keyboard.Push("F");
  tp().keyboard.Push("R");  // Features, Roads off
  MapCommands(k());
  EXPECT_FALSE(k().map.Features.roads);
  // A key that is no map command comes back to the caller, while a handled one such as A returns
  // an empty string.
  tp().keyboard.Push("P");
  EXPECT_EQ(MapCommands(k()), "P");
}

}  // namespace
}  // namespace kv::test
