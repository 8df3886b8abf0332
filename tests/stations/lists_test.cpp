// The list pages: layouts, paging, the marker and the in-place refresh.
#include <cmath>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Feeds decoded packets through the receive path, has the list pages drawn, and compares the rows
// of the test screen and the paging state with fixed expectations. Entries are numbered in the
// order of decoding, with the own station as entry 0, and row 6 is the first list row: N0A07 is
// entry 7 and stands in row 13 until the page turns. A page must be drawn before a Decode whose
// in-place effect is checked.
class ListTest : public ReceiveTest {
 protected:
  std::string Row(int row) { return tp().screen.TextRow(row); }
  // Stations N0A01.. with positions, and their beacons.
  void AddStations(int n) {
    // Counting starts at 1 on each call, so AddStations(17) after AddStations(16) hears the first
    // sixteen again and adds only N0A17.
    for (int i = 1; i <= n; ++i) {
      char call[16];
      std::snprintf(call, sizeof call, "N0A%02d", i);
      Decode(std::string(call) + ">KIVO:!4000.00N/07500.00W-station " + std::to_string(i));
    }
  }
};

TEST_F(ListTest, ThePositionsPageAndItsPaging) {
  AddStations(16);
  ShowPositionList(k());
  EXPECT_EQ(k().exec.PageName, page::Positions);
  EXPECT_EQ(Trim(Row(2)).substr(0, 37), "POSITIONS  (80 yard Pos filter is on)");
  EXPECT_EQ(RTrim(Row(4)), "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments");
  // The own station and 16 others make 17 entries, which just fill rows 6 to 22, so there is no
  // second page yet.
  EXPECT_EQ(Mid(Row(5), 71, 2), "--") << "no page indicator for one page";
  EXPECT_EQ(Left(Row(6), 6), "N0CALL");  // the own station on the first page
  EXPECT_EQ(Left(Row(7), 5), "N0A01");

  AddStations(17);
  ShowPositionList(k());
  EXPECT_EQ(RTrim(Mid(Row(5), 71, 10)), "Pg 1 of 2");
  // A step is 16 lines though a page holds 17, so the last line of one page is the first of the
  // next: N0A16 moves from row 22 to row 6.
  ListPage(k(), 16);
  EXPECT_EQ(k().st.PStart, 16);
  EXPECT_EQ(Left(Row(6), 5), "N0A16");
  EXPECT_EQ(Left(Row(7), 5), "N0A17");
  EXPECT_EQ(Trim(Row(8)), "") << "a line of spaces after the table's last entry";
  ListPage(k(), 16);
  EXPECT_EQ(k().st.PStart, 0) << "past the end: the first page";
  ListPage(k(), -16);
  EXPECT_EQ(k().st.PStart, 0) << "before the start: the first page";
}

TEST_F(ListTest, TheMarkerColumnShowsMarkAlarmAndTrack) {
  AddStations(3);
  StationTables& t = k().st;
  t.MarkFlag[1] = 1;
  t.MarkFlag[2] = 1;
  t.AlarmIndex = 2;
  t.MarkFlag[3] = 1;
  t.AlarmIndex = 3;
  t.TrackedIndex = 3;
  // AlarmIndex holds a single entry, so this last value takes the alarm back from entry 3, which
  // is left marked and tracked; entry 2 is both marked and in alarm and must show A, not #.
  t.AlarmIndex = 2;
  ShowPositionList(k());
  EXPECT_EQ(Mid(Row(7), 10, 1), "#");
  EXPECT_EQ(Mid(Row(8), 10, 1), "A");
  EXPECT_EQ(Mid(Row(9), 10, 1), "T") << "marked and tracked";
}

TEST_F(ListTest, LatestLinesCutOrWholeAndTheHeardLogColumns) {
  Decode("N0LONG>KIVO:>" + std::string(100, 'x'));
  k().con.KeyCode = "L";
  ShowLatestList(k());
  EXPECT_EQ(k().exec.PageName, page::Latest);
  FindL(k(), Pad("N0LONG", 10));
  const int row = 6 + k().st.LM;
  EXPECT_EQ(Row(row).size(), 80u);
  EXPECT_EQ(Trim(Row(row + 1)).substr(0, 1), "") << "cut to 80";
  k().con.KeyCode = ">";
  ShowLatestList(k());
  EXPECT_EQ(Left(Row(row + 1), 10), std::string(10, 'x')) << "the whole beacon wraps";

  StationTables& t = k().st;
  // The short run comes second, so labels left over from the 23 hours before would make row 4 too
  // long and fail the count.
  for (int slots : {23, 1}) {
    t.HourSlot = slots;
    for (int s = 0; s <= slots; ++s) t.HeardCounts[static_cast<size_t>(s)][0] = static_cast<int16_t>(s % 24);
    t.HeardCounts[static_cast<size_t>(slots)][static_cast<size_t>(t.LM)] = 7;
    ShowHeardLog(k());
    const std::string labels = RTrim(Row(4));
    // Ten columns come before the three for each hour, and the 1 makes up for the trailing blank
    // cut by RTrim: 23 hours give 78 columns, and (78 - 10 + 1) / 3 = 23.
    EXPECT_EQ((labels.size() - 10 + 1) / 3, static_cast<size_t>(slots)) << labels;
    EXPECT_EQ(Mid(Row(6 + t.LM), 11, 3), " 7 ") << "the newest hour at the left";
  }
}

TEST_F(ListTest, TheAllPageOfOneHookedStation) {
  Decode("N0A01>KIVO:!4000.00N/07500.00W-home");
  Decode("N0A01>KIVO:>first");
  Decode("N0A02>KIVO:>other");
  Decode("N0A01>KIVO:>second");
  k().exec.HookedIndex = -1;
  ShowAllList(k());
  EXPECT_EQ(k().exec.PageName, page::All);
  FindP(k(), Pad("N0A01", 10));
  k().exec.HookedIndex = k().st.PM >= 0 ? k().st.PM : 1;
  ShowAllList(k());
  EXPECT_EQ(Mid(Row(2), 18, 27), "ONLY FROM THE STATION N0A01");
  std::string page;
  for (int r = 6; r <= 12; ++r) page += Row(r) + "\n";
  EXPECT_NE(page.find(">first"), std::string::npos) << page;
  EXPECT_NE(page.find(">second"), std::string::npos) << page;
  EXPECT_EQ(page.find(">other"), std::string::npos) << page;
}

TEST_F(ListTest, TheMarkerSelectsLinesAndTurnsThePage) {
  AddStations(20);
  ShowLatestList(k());
  EXPECT_EQ(LineAtCursor(k(), k().st.LStart), -2) << "a new page selects nothing";
  MoveListSelection(k(), 5, 0);
  EXPECT_EQ(LineAtCursor(k(), k().st.LStart), 0);
  for (int i = 0; i < 16; ++i) MoveListSelection(k(), 5, 0);
  EXPECT_EQ(LineAtCursor(k(), k().st.LStart), 16);
  MoveListSelection(k(), 5, 0);
  EXPECT_EQ(k().st.LStart, 16) << "past row 22 the page turns";
  MoveListSelection(k(), -5, 0);
  EXPECT_EQ(k().st.LStart, 0) << "above the first line it turns back";
}

TEST_F(ListTest, ALineIsRefreshedInPlaceOrAnnounced) {
  AddStations(2);
  ShowLatestList(k());
  Decode("N0A02>KIVO:>a new beacon");
  FindL(k(), Pad("N0A02", 10));
  EXPECT_NE(Row(6 + k().st.LM).find(">a new beacon"), std::string::npos);
  // Setting the page name is enough to send the next beacon to the bottom line; no map is drawn.
  k().exec.PageName = page::Map;
  Decode("N0A01>KIVO:>while the map is up");
  EXPECT_EQ(Left(Trim(Row(24)), 4), "Bcn:");
}

TEST_F(ListTest, APositionRowIsRefreshedWholeAndAnnouncedCut) {
  AddStations(2);
  ShowPositionList(k());
  Decode("N0A02>KIVO:!4100.00N/07600.00W-moved on");
  FindP(k(), Pad("N0A02", 10));
  const int pm = k().st.PM;
  // An entry number of -1 would become a huge index in the next line, and 0 would be the own
  // station.
  ASSERT_GT(pm, 0);
  const std::string rec = k().st.PList[static_cast<size_t>(pm)];
  // The row takes 9 + 1 + 70 = 80 columns. Column 10 belongs to the marker, blank for this
  // station, so the record's own column 10 is not shown.
  EXPECT_EQ(Row(6 + pm), Left(rec, 9) + " " + Mid(rec, 11, 70));
  // Off the list pages the bottom line names the kind and shows the
  // record's first 74 columns.
  k().exec.PageName = page::Map;
  Decode("N0A01>KIVO:!4200.00N/07700.00W-and on the map");
  FindP(k(), Pad("N0A01", 10));
  const std::string moved = k().st.PList[static_cast<size_t>(k().st.PM)];
  EXPECT_EQ(Left(Row(24), 79), " Pos:" + Left(moved, 74));
}

TEST_F(ListTest, AStationOffThePageShownNeverPrintsOverTheFrame) {
  AddStations(40);
  struct Case {
    const char* page;
    std::string update;  // a line for a station a few lines above the page shown
  };
  // With the page starting at entry 16, entry n would fall in row 6 + n - 16: entry 12 in row 2,
  // 14 in row 4 and 15 in row 5, all above the list.
  const std::vector<Case> cases = {
      {"positions", "N0A12>KIVO:!4100.00N/07600.00W-moved off the page"},
      {"positions", "N0A14>KIVO:!4100.00N/07600.00W-moved off the page"},
      {"latest", "N0A12>KIVO:>a beacon off the page"},
      {"latest", "N0A15>KIVO:>a beacon off the page"},
  };
  for (const Case& c : cases) {
    const bool positions = std::string(c.page) == "positions";
    if (positions) {
      k().st.PStart = 16;
      ShowPositionList(k());
    } else {
      k().st.LStart = 16;
      ShowLatestList(k());
    }
    std::vector<std::string> before;
    for (int r = 1; r <= 22; ++r) before.push_back(Row(r));
    Decode(c.update);
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(Row(r), before[static_cast<size_t>(r - 1)]) << c.page << " row " << r;
  }
}

TEST_F(ListTest, DeletingALatestEntryMovesTheRestUp) {
  AddStations(3);
  StationTables& t = k().st;
  FindL(k(), Pad("N0A02", 10));
  const int lm = t.LM;
  const int count = t.LCount;
  DeleteL(k(), lm);
  EXPECT_EQ(t.LCount, count - 1);
  EXPECT_EQ(Left(t.LList[static_cast<size_t>(lm)], 5), "N0A03");
  DeleteL(k(), 0);
  EXPECT_EQ(t.LCount, count - 1) << "the own entry stays";
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A larger station table has a larger history buffer; the POSITIONS page
// and the map show the same share of it.
class LargeTableListTest : public ReceiveTest {
 protected:
  LargeTableListTest() : ReceiveTest(TableSizes{300, 300}) {}
};

TEST_F(LargeTableListTest, TheTrackMemoryFigureIsTheShareOfTheHistoryBuffer) {
  const struct {
    int count;
    const char* text;
  } cases[] = {{0, "Track Memory is 0% full."}, {210, "Track Memory is 49% full."}, {400, "Track Memory is 95% full."}};
  for (const auto& c : cases) {
    // HistCount is set directly, so no tracks need decoding. 210 entries come out just below half,
    // so the buffer made for 300 stations holds a little more than 420.
    k().st.HistCount = c.count;
    ShowPositionList(k());
    EXPECT_EQ(Trim(Mid(tp().screen.TextRow(25), 54, 27)), c.text) << c.count;
  }
}

}  // namespace
}  // namespace kv::test
