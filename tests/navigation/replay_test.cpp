// Track replay: a history file draws each of its positions in order, a
// backup replays its position lines only, raw NMEA through the converter,
// the memory replay, the filter, and Q.
#include <fstream>
#include <vector>

#include "common/platform/screen.h"
#include "map/plot.h"
#include "navigation/replay.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

class ReplayTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    tp().files.MakeDir("HSTS");
    tp().files.MakeDir("BAKS");
    // A map in memory: the redraws keep it instead of reading a map list.
    k().map.AnyMapLoaded = true;
  }
  // The status row the last step left.
  std::string Shown() { return tp().screen.TextRow(k().con.Rows); }
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(tp().files.Resolve(name), std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
};

std::string Rec(const std::string& call, const std::string& position) {
  return Pad(call, 10) + "011200 @011200z" + position + ">090/030";
}

// The status row showing a replayed record: the record over the whole row
// but its last column, nothing of an earlier record or the map's read-outs.
std::string RowOf(const std::string& rec) { return Pad(rec, 79) + " "; }

TEST_F(ReplayTest, TheTrackFileNameRule) {
  EXPECT_EQ(TrackFileFor("tk011200").path, "HSTS\\TK011200.HST");
  EXPECT_EQ(TrackFileFor("").path, "HSTS\\.HST");
  EXPECT_EQ(TrackFileFor("backup.bk").path, "BAKS\\BACKUP.BK");
  EXPECT_EQ(TrackFileFor("backup.bk").kind, TrackFileKind::Backup);
  EXPECT_EQ(TrackFileFor("drive.dos").path, "\\DRIVE.DOS");
  EXPECT_EQ(TrackFileFor("drive.dos").kind, TrackFileKind::Nmea);
  EXPECT_EQ(TrackFileFor("c:\\x\\t.hst").path, "C:\\X\\T.HST");
  EXPECT_EQ(TrackFileFor("..\\t.hst").path, "..\\T.HST");
}

TEST_F(ReplayTest, AHistoryFileDrawsEachPositionInOrder) {
  WriteFile("HSTS\\TK011200.HST", {Rec("W1AAA", "4000.00N/10500.00W"), Rec("W1AAA", "4001.00N/10501.00W"),
                                   Rec("K2BBB", "4002.00N/10502.00W")});
  ASSERT_TRUE(tp().keyboard.PushScript("TK011200\r\r"));
  const double start = tp().clock.Timer();
  ReplayTrackFile(k());
  // Three steps at the medium pace, the last one left on the status row.
  EXPECT_NEAR(tp().clock.Timer() - start, 3 * 0.4, 0.3);
  EXPECT_EQ(Shown(), RowOf(Rec("K2BBB", "4002.00N/10502.00W")));
  EXPECT_FALSE(k().map.plot.DotsOn);
  EXPECT_TRUE(k().cfg.DeadReckoning);
}

TEST_F(ReplayTest, AFilterReplaysOneStationOnly) {
  WriteFile("HSTS\\T.HST", {Rec("W1AAA", "4000.00N/10500.00W"), Rec("K2BBB", "4002.00N/10502.00W"),
                            Rec("W1AAA", "4001.00N/10501.00W"), Rec("K2BBB", "4003.00N/10503.00W")});
  ASSERT_TRUE(tp().keyboard.PushScript("T\rW\r"));
  const double start = tp().clock.Timer();
  ReplayTrackFile(k());
  EXPECT_NEAR(tp().clock.Timer() - start, 2 * 0.4, 0.3);  // only W1AAA's two steps waited
}

TEST_F(ReplayTest, ABackupReplaysItsPositionLinesOnly) {
  WriteFile("BAKS\\B.BK", {"header", "p," + Rec("W1AAA", "4000.00N/10500.00W"),
                           "p," + Rec("W1AAA", "4001.00N/10501.00W"), "l,W1AAA latest text",
                           "p," + Rec("W9ZZZ", "4009.00N/10509.00W")});
  ASSERT_TRUE(tp().keyboard.PushScript("B.BK\r\r"));
  const double start = tp().clock.Timer();
  ReplayTrackFile(k());
  EXPECT_NEAR(tp().clock.Timer() - start, 2 * 0.4, 0.3);
  EXPECT_EQ(Shown(), RowOf(Rec("W1AAA", "4001.00N/10501.00W")));
}

TEST_F(ReplayTest, RawNmeaIsReplayedThroughTheConverter) {
  WriteFile("DRIVE.DOS", {Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
                          Nmea("GPGSV,1,1,00"), Nmea("GPRMC,123520,A,4807.05,N,01131.02,E,022.4,084.4,230394,,")});
  ASSERT_TRUE(tp().keyboard.PushScript("DRIVE.DOS\r\r"));
  ReplayTrackFile(k());
  EXPECT_EQ(Shown(), RowOf("          011200 @011235z4807.05N/01131.02E/084/022"));
}

TEST_F(ReplayTest, TheStatusRowShowsTheWholeRecordCutTo79) {
  const std::string long_ = Rec("W1AAA", "4000.00N/10500.00W") + " a comment that runs on past the end of the row, cut";
  const std::string short_ = Rec("W1AAA", "4001.00N/10501.00W");
  const struct {
    std::vector<std::string> file;
    std::string row;
  } cases[] = {
      {{long_}, Left(long_, 79) + " "},
      {{long_, short_}, RowOf(short_)},  // nothing of the longer record stays
      {{"W1AAA     011200 @011200z"}, RowOf("W1AAA     011200 @011200z")},
  };
  for (const auto& c : cases) {
    WriteFile("HSTS\\ROW.HST", c.file);
    ASSERT_TRUE(tp().keyboard.PushScript("ROW\r\r"));
    ReplayTrackFile(k());
    EXPECT_EQ(Shown(), c.row);
  }
}

TEST_F(ReplayTest, AMissingFileIsReported) {
  ASSERT_TRUE(tp().keyboard.PushScript("NOSUCH\r"));
  ReplayTrackFile(k());
  EXPECT_NE(tp().screen.TextRow(k().con.Rows - 2).find("FILE ERROR!"), std::string::npos);
}

TEST_F(ReplayTest, TheMemoryReplayStopsAfterTheLastEntryAndQStopsAtOnce) {
  for (int i = 1; i <= 5; ++i) k().st.HistBuf[i] = Pad(Rec("W1AAA", "400" + std::to_string(i) + ".00N/10500.00W"), 80);
  k().st.HistCount = 5;
  ASSERT_TRUE(tp().keyboard.PushScript("\rF"));
  double start = tp().clock.Timer();
  ReplayStationTrack(k());
  // F, read at the first step, sets the fast pace for every step.
  EXPECT_NEAR(tp().clock.Timer() - start, 5 * 0.1, 0.1);
  EXPECT_EQ(Shown(), RowOf(Rec("W1AAA", "4005.00N/10500.00W")));
  ASSERT_TRUE(tp().keyboard.PushScript("\rQ"));
  start = tp().clock.Timer();
  ReplayStationTrack(k());
  EXPECT_NEAR(tp().clock.Timer() - start, 0.4, 0.2);
  EXPECT_EQ(Shown(), RowOf(Rec("W1AAA", "4001.00N/10500.00W")));
}

// The page keys during a replay change the range as on the map and centre
// the view on the replayed position (Home keeps the range).
TEST_F(ReplayTest, PageKeysZoomAndCentreOnTheReplayedPosition) {
  struct Case {
    std::string key;
    float range;
  } const cases[] = {
      {"{PgUp}", 128}, {"{PgDn}", 32}, {"{Ctrl-PgUp}", 512}, {"{Ctrl-PgDn}", 8}, {"{Home}", 64}, {"{F1}", 64},
  };
  k().st.HistBuf[1] = Pad(Rec("W1AAA", "4030.00N/10515.00W"), 80);
  k().st.HistCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    k().map.ViewLat = 39;
    k().map.ViewLon = 77;
    k().map.ViewRange = 64;
    ASSERT_TRUE(tp().keyboard.PushScript("\r" + c.key));
    ReplayStationTrack(k());
    EXPECT_EQ(k().map.ViewRange, c.range);
    const bool moved = c.key != "{F1}";  // other extended keys do nothing
    EXPECT_NEAR(k().map.ViewLat, moved ? 40.5f : 39.0f, 1e-4);
    EXPECT_NEAR(k().map.ViewLon, moved ? 105.25f : 77.0f, 1e-4);
    // The cursor is back on the view centre afterwards.
    EXPECT_EQ(k().map.CursorLat, k().map.ViewLat);
    EXPECT_EQ(k().map.CursorLon, k().map.ViewLon);
  }
}

TEST_F(ReplayTest, GDrawsTheGridThroughTheCallersPlot) {
  k().st.HistBuf[1] = Pad(Rec("W1AAA", "4030.00N/10515.00W"), 80);
  k().st.HistCount = 1;
  const GridPlot plot = [](Kivo& kivo) { kivo.exec.FileName = "grid drawn"; };
  ASSERT_TRUE(tp().keyboard.PushScript("\rG"));
  ReplayStationTrack(k(), plot);
  EXPECT_EQ(k().exec.FileName, "grid drawn");
  // Without a plot G only shows the notices again.
  k().exec.FileName.clear();
  ASSERT_TRUE(tp().keyboard.PushScript("\rG"));
  ReplayStationTrack(k());
  EXPECT_TRUE(k().exec.FileName.empty());
  EXPECT_NE(tp().screen.TextRow(1).find(" **** REPLAYING TRACKS *** "), std::string::npos);
}

// With two pages the map page is shown as it stands; a map that is out of
// date is drawn again first.
TEST_F(ReplayTest, TheMapPageIsShownWithoutARedrawWhenItIsCurrent) {
  Screen& s = tp().screen;
  s.SetMode(9);
  ASSERT_TRUE(s.HasSecondPage());
  k().con.TwoPages = true;
  k().st.HistBuf[1] = Pad(Rec("W1AAA", "4030.00N/10515.00W"), 80);
  k().st.HistCount = 1;
  for (const bool stale : {false, true}) {
    SCOPED_TRACE(stale);
    s.SetPages(1, 0);
    s.PSet(7, 100, kLightMagenta);  // a mark on the map page
    s.SetPages(0, 0);
    k().exec.MapStale = stale;
    ASSERT_TRUE(tp().keyboard.PushScript("\r"));
    ReplayStationTrack(k());
    EXPECT_EQ(s.ShownPage(), 1);
    EXPECT_EQ(s.DrawPage(), 1);
    EXPECT_EQ(s.Point(7, 100) == kLightMagenta, !stale);
  }
}

TEST_F(ReplayTest, AFileReplayRunsOnItsOwnPageName) {
  WriteFile("HSTS\\T.HST", {Rec("W1AAA", "4000.00N/10500.00W")});
  ASSERT_TRUE(tp().keyboard.PushScript("T\r\r"));
  ReplayTrackFile(k());
  EXPECT_EQ(k().exec.PageName, "MAP");
  ASSERT_TRUE(tp().keyboard.PushScript("NOSUCH\r"));
  ReplayTrackFile(k());
  EXPECT_EQ(k().exec.PageName, "none");
}

// At the end the bottom line is cleared and framed as the flag line is,
// the dots are off again and dead reckoning is as it was.
TEST_F(ReplayTest, TheEndLeavesTheStatusLinesAsTheyWere) {
  k().st.HistBuf[1] = Pad(Rec("W1AAA", "4030.00N/10515.00W"), 80);
  k().st.HistCount = 1;
  for (const bool dr : {true, false}) {
    SCOPED_TRACE(dr);
    k().cfg.DeadReckoning = dr;
    ASSERT_TRUE(tp().keyboard.PushScript("\rD"));
    ReplayStationTrack(k());
    EXPECT_FALSE(k().map.plot.DotsOn);
    EXPECT_EQ(k().cfg.DeadReckoning, dr);
    const int row = k().con.Rows - 1;
    EXPECT_EQ(RTrim(tp().screen.TextRow(row)), "");
    EXPECT_EQ(tp().screen.Point(320, RowTop(k().con, row)), kLightRed);
  }
}

}  // namespace
}  // namespace kv::test
