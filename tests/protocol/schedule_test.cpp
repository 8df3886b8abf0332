// The own reports on their schedule, on the fake clock.
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "map/projection.h"
#include "protocol/schedule.h"
#include "radio/tnc.h"
#include "stations/record_layout.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

// Drives the transmit scheduler second by second on a fake clock and checks when reports, beacons
// and objects leave the simulated TNC and how their intervals grow. SetUp attaches the simulator
// before InitTnc, then makes the beacon and the position due two seconds later. Run steps the
// scheduler and picks out frames by prefix, Gaps turns their times into intervals, and ExpectGaps
// compares these with the expected series. Other tests call a sender, the midnight reset or the
// status line directly and look at the state or the screen.
class ScheduleTest : public TncTest {
 protected:
  void SetUp() override {
    TncTest::SetUp();
    sim_ = &UseSimulator();
    WriteFile("SYSTEM/initTAPR.tnc", "");
    InitTnc(k());
    // Due times are kept on Timer, while start_ and the run length use EpochSeconds, the scale the
    // frame times are measured against.
    const double now = tp().clock.Timer();
    k().radio.NextBeaconTime = now + 2;
    k().proto.NextPositionTime = now + 2;
    start_ = tp().clock.EpochSeconds();
  }
  // Runs the scheduler every second for the given time; returns the
  // seconds (from the start) at which frames whose information begins
  // with prefix went out.
  std::vector<double> Run(double seconds, const std::string& prefix) {
    // Frames pile up over the whole test, so a later Run must skip those already there; its times
    // still count from start_, not from its own beginning.
    const size_t before = sim_->Frames().size();
    const double end = tp().clock.EpochSeconds() + seconds;
    while (tp().clock.EpochSeconds() < end) {
      XmtCheck(k());
      tp().clock.Advance(1);
    }
    std::vector<double> at;
    for (size_t i = before; i < sim_->Frames().size(); ++i) {
      const SentFrame& f = sim_->Frames()[i];
      if (StartsWith(f.info, prefix)) at.push_back(f.at - start_);
    }
    return at;
  }
  static std::vector<double> Gaps(const std::vector<double>& at) {
    std::vector<double> gaps;
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
  }
  // The series is compared from its beginning and extra gaps are ignored. The tolerance covers one
  // pass per second: a frame leaves on the first pass after it falls due.
  static void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
    ASSERT_GE(gaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 1.5) << "gap " << i;
  }
  TncSimulator* sim_ = nullptr;
  double start_ = 0;
};

TEST_F(ScheduleTest, AFixedStationIsDrawnAgainWhenItsReportGoesOutOnTheMap) {
  Screen& s = tp().screen;
  s.SetMode(9);
  k().exec.PageName = page::Map;
  k().map.ViewLat = 40;
  k().map.ViewLon = 105;
  k().map.ViewRange = 64;
  TakeCosLat(k());
  SetViewScale(k());
  // Counts lit points in a 31 by 31 box centred on (320, 175), where the own station is expected
  // in this view.
  auto lit = [&] {
    int n = 0;
    for (int y = 160; y <= 190; ++y)
      for (int x = 305; x <= 335; ++x) n += s.Point(x, y) > 0;
    return n;
  };
  struct Case {
    const char* courseSpeed;
    bool drawn;
  } cases[] = {{"000/000", true}, {"090/020", false}};  // fixed; on the move: its stamps refreshed instead
  for (const Case& c : cases) {
    SetMid(k().st.PList[0], plist::CourseSpeed, c.courseSpeed);
    s.Cls();
    ASSERT_EQ(lit(), 0);
    const ForcedTransmission forced(k());
    SendPosit(k());
    EXPECT_EQ(lit() > 0, c.drawn) << c.courseSpeed;
  }
}

TEST_F(ScheduleTest, AStationLeftAloneFadesToItsLowestRate) {
  const std::vector<double> positions = Run(5000, "@");
  ASSERT_FALSE(positions.empty());
  EXPECT_NEAR(positions[0], 2, 1.5);
  // Each interval is twice the last plus 2 (8, 18, 38, ...) until the cap: 638 would give 1278, so
  // 1200 is used. These gaps end near second 3658, inside the run.
  ExpectGaps(Gaps(positions), {8, 18, 38, 78, 158, 318, 638, 1200, 1200});
}

TEST_F(ScheduleTest, TheBeaconDecaysAndANewBeaconTextBringsItBack) {
  const std::vector<double> beacons = Run(9000, "Own status");
  ASSERT_FALSE(beacons.empty());
  EXPECT_NEAR(beacons[0], 2, 1.5);
  // The same doubling plus 2 from 242, with a higher cap: 1950 would give 3902, held to 2400.
  ExpectGaps(Gaps(beacons), {242, 486, 974, 1950, 2400});
  Keys("New text\r");
  EnterBeaconText(k());
  const std::vector<double> again = Run(100, "@");  // the beacon text follows the stamp
  std::vector<double> fresh;
  // Searching from the first frame is fine, since the new text cannot occur in earlier ones. It
  // was typed in mixed case and goes out in capitals.
  for (size_t i = 0; i < sim_->Frames().size(); ++i) {
    if (sim_->Frames()[i].info.find("NEW TEXT") != std::string::npos) fresh.push_back(sim_->Frames()[i].at);
  }
  ASSERT_GE(fresh.size(), 3u);
  ExpectGaps(Gaps(fresh), {18, 38});
}

TEST_F(ScheduleTest, AChangedPositionBringsTheNextReportClose) {
  // Long enough for the interval to reach 638: reports leave near 2, 10, 28, 66, 144, 302 and 620,
  // so the drop back to 8 is visible.
  Run(700, "@");
  SetMid(k().st.PList[0], 26, "4001.00N");
  k().proto.NextPositionTime = tp().clock.Timer();  // as the position entry does
  const std::vector<double> after = Run(30, "@");
  ASSERT_GE(after.size(), 2u);
  ExpectGaps(Gaps(after), {8});
  EXPECT_EQ(k().radio.PendingCommand.substr(0, 4), "BT /");
  // With a GPS feeding the station, the own-report interval instead.
  k().cfg.GpsOnAux = true;
  k().cfg.OwnReportInterval = 60;
  SetMid(k().st.PList[0], 26, "4002.00N");
  k().proto.NextPositionTime = tp().clock.Timer();
  Run(3, "@");
  EXPECT_EQ(k().proto.PositionPeriod, 60);
}

TEST_F(ScheduleTest, NothingTimedGoesOutWithTransmitOffButXmtStillSends) {
  k().cfg.Transmit = false;
  EXPECT_TRUE(Run(60, "").empty());
  const ForcedTransmission forced(k());
  SendPosit(k());
  ASSERT_FALSE(sim_->Frames().empty());
  EXPECT_TRUE(StartsWith(sim_->Frames().back().info, "@"));
  EXPECT_EQ(k().proto.PositionPeriod, 8) << "the first report is news";
  // The position is unchanged, so a scheduled report would have moved the period on to 18.
  SendPosit(k());
  EXPECT_EQ(k().proto.PositionPeriod, 8) << "a forced repeat leaves the period";
}

TEST_F(ScheduleTest, NoPositionWithoutALatitudeAndNoneFromASlave) {
  SetMid(k().st.PList[0], 26, "0000.00N");
  EXPECT_TRUE(Run(30, "@").empty());
  // The latitude is put back so that the silence in the second run comes from MasterSlave alone.
  SetMid(k().st.PList[0], 26, "4000.00N");
  k().cfg.MasterSlave = -1;
  EXPECT_TRUE(Run(30, "").empty());
}

TEST_F(ScheduleTest, MidnightRebasesEveryDueTime) {
  k().proto.SchedulerRunTime = 86000;
  k().radio.BeaconPeriod = 486;
  k().proto.PositionPeriod = 158;
  k().proto.Outgoing = {{"To W1AW     :hi{1", 86300, 38}};
  k().st.XmitRate[3] = 20;
  k().st.XmitTime[3] = 86390;
  // Five seconds into the new day, an old due time such as 86300 would lie almost a day ahead. The
  // reset replaces each with its own interval: 486, 158, 38 and 20.
  tp().clock.SetTime(0, 0, 5);
  MidnightReset(k());
  EXPECT_EQ(k().radio.NextBeaconTime, 486);
  EXPECT_EQ(k().proto.NextPositionTime, 158);
  EXPECT_EQ(k().proto.Outgoing[0].due, 38);
  EXPECT_EQ(k().st.XmitTime[3], 20);
  EXPECT_NEAR(k().proto.SchedulerRunTime, 5, 0.5);  // the clock reads in ticks
}

TEST_F(ScheduleTest, OwnObjectsGoOutLiveOrKilledOnTheirOwnTimers) {
  StationTables& t = k().st;
  t.PCount = 2;
  // The character before the second stamp decides the form: + is sent as a live object with *, _
  // as a killed one.
  t.PList[1] = Pad("CAMP     " + std::string(" 011200 +011200z4000.00N/10500.00W;Base camp"), 80);
  t.PList[2] = Pad("OLDCAMP  " + std::string(" 011200 _011200z4001.00N/10501.00W;Gone"), 80);
  t.XmitRate[1] = t.XmitRate[2] = 8;
  t.XmitTime[1] = t.XmitTime[2] = 0;
  const std::vector<double> live = Run(100, "CAMP     *");
  std::vector<double> killed;
  for (const SentFrame& f : sim_->Frames()) {
    if (StartsWith(f.info, "OLDCAMP  _011200z4001.00N")) killed.push_back(f.at);
  }
  ASSERT_GE(live.size(), 3u);
  ExpectGaps(Gaps(live), {14, 23});  // 8 x 1.5 + 2, then x 1.5 + 2
  EXPECT_FALSE(killed.empty());
  EXPECT_TRUE(k().proto.HasObjects);
  // Uplinks off: no object at all.
  k().cfg.UpMode = false;
  // After 100 seconds the next report would be due near second 130, so 300 more seconds would show
  // it if uplinks were still on.
  EXPECT_TRUE(Run(300, "CAMP").empty());
}

TEST(Countdown, SecondsMinutesAndBeyond) {
  struct Case {
    double left;
    const char* text;
  };
  // Fractions are cut, not rounded: 599 seconds are 9.98 minutes and show as 9m. From 600 on only
  // >9 is shown, and an overdue time reads 0.
  for (const Case& c : std::vector<Case>{{0.5, "0"}, {9.9, "9"}, {59.9, "59"}, {60, "1m"}, {599, "9m"},
                                          {600, ">9"}, {-3, "0"}}) {
    EXPECT_EQ(Countdown(c.left), c.text) << c.left;
  }
}

TEST_F(ScheduleTest, TheStatusLineCountsDownAndSendsThePendingQuery) {
  k().proto.QueryCount = 2;
  // The clock has not moved since SetUp, so both countdowns still read 2.
  XmtStatusLine(k());
  EXPECT_EQ(Mid(Row(1), 60, 11), " ToGo:B2 P2");
  k().cfg.Transmit = false;
  XmtStatusLine(k());
  EXPECT_EQ(Mid(Row(1), 60, 6), " OFF! ");
  XmtStatusLine(k());
  int queries = 0;
  for (const SentFrame& f : sim_->Frames()) queries += f.info == "?KIVO?";
  // Three calls were made, but QueryCount limits the queries to two.
  EXPECT_EQ(queries, 2);
}

TEST_F(ScheduleTest, TheDigipeatCheckWarnsWhenTheOwnPacketNeverCameBack) {
  k().radio.PathInTnc = " VIA RELAY";
  k().proto.DigipeatCheckTime = tp().clock.Timer() - 20;
  k().proto.OwnHeardTime = -1;
  XmtStatusLine(k());
  EXPECT_EQ(Trim(Row(24)), "KIVO did not see a DIGIpeat of your last packet...");
  // Row 24 is cleared so that a repeated warning would show up; otherwise the old text would still
  // be there.
  BottomLine(k().con, "", kBlack);
  XmtStatusLine(k());
  EXPECT_EQ(Trim(Row(24)), "") << "at most once every 912 s";
}

}  // namespace
}  // namespace kv::test
