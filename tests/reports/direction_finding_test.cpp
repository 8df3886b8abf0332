// Direction finding: the vector mean of unit bearings, typed bearings,
// PHG digits, a DF fix from two bearings on the map, the DF signal pass,
// range rings, the beam-heading timer and the DF unit on the second port.
#include <gtest/gtest.h>

#include <cmath>

#include "common/platform/screen.h"
#include "executive/port_steps.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/report_plots.h"
#include "reports/direction_finding.h"
#include "tests/map/map_fixture.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Checks direction finding from the arithmetic up to the map and the own station record. The first
// tests call the pure functions with tables of values; the map tests plot stations and read back
// pixels; the entry tests script keys or feed a port and read the record by column. There, column
// 44 holds the symbol, 53 to 55 the bearing and 57 to 59 the digits NRQ. A mean bearing report has
// the same shape, with its bearing in columns 1 to 3 and the quality in column 7.
int BearingOf(const std::string& report) { return static_cast<int>(Val(Left(report, 3))); }
int QualityOf(const std::string& report) { return static_cast<int>(Val(Mid(report, 7, 1))); }

// A plain average of 350 and 10 would be 180. The vector mean is 0, and adding the heading of 100
// gives 100. With heading 360 the result must stay near 360; a report of 000 would fail.
TEST(DfMean, UnitVectorsAverageAcrossNorth) {
  const std::string r = MeanBearingReport({350, 10}, 100, 2);
  EXPECT_NEAR(BearingOf(r), 100, 1) << r;
  EXPECT_EQ(Mid(r, 4, 3), "/20");
  EXPECT_NEAR(BearingOf(MeanBearingReport({350, 10}, 360, 2)), 360, 1);
}

// The expected digits agree with 8 times the squared length of the mean vector, cut to a whole
// number: 0 and 90 give length 0.707, so 4; 10, 20 and 30 give 0.990, so 7.84 becomes 7. An empty
// list gives an empty report.
TEST(DfMean, QualityFromTheSpreadOfTheBearings) {
  struct Case {
    std::vector<double> bearings;
    int quality;
  } cases[] = {{{90, 90}, 8}, {{90, 270}, 0}, {{45}, 8}, {{0, 90}, 4}, {{10, 20, 30}, 7}};
  for (const auto& c : cases) EXPECT_EQ(QualityOf(MeanBearingReport(c.bearings, 10, 1)), c.quality);
  EXPECT_EQ(MeanBearingReport({}, 10, 0), "");
}

// R adds the vehicle heading, so 90 + 300 = 390 wraps to 30; M adds the magnetic variation, so 90
// - 10 = 80. A relative bearing with heading zero returns -1, which is distinct from text without
// a number, which gives 0.
TEST(DfBearing, TypedBearings) {
  struct Case {
    const char* answer;
    float heading, magVar;
    int bearing;
  } cases[] = {
      {"90R", 300, 0, 30}, {"90M", 0, -10, 80}, {"45", 0, 0, 45}, {"400", 0, 0, 40},
      {"90R", 0, 0, -1},   {"-30", 0, 0, 330},  {"xyz", 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertBearing(c.answer, c.heading, c.magVar), c.bearing) << c.answer;
}

// For 50, 40, 6, 90 the digits are the square root of 50 cut to 7, log2(40/10) = 2, the gain 6,
// and 90/45 = 2. With the flag true the first value is used directly as the digit. Results beyond
// one digit are held at 9, and negative input does not produce a sign.
TEST(DfPhg, Digits) {
  EXPECT_EQ(PhgDigits(50, false, 40, 6, 90), "7262");
  EXPECT_EQ(PhgDigits(9, false, 20, 3, 0), "3130");    // the answers left empty
  EXPECT_EQ(PhgDigits(10000, false, 1e9, 40, 360), "9998");
  EXPECT_EQ(PhgDigits(-5, false, 0, 0.5, 0.5), "1000");
  EXPECT_EQ(PhgDigits(-3, true, 10, 3, 180), "0034");
  EXPECT_EQ(PhgDigits(7, true, 80, 2, 45), "7321");
}

// Longitudes count west as positive, so 104 lies east of 105. One degree of longitude at 40 N is
// 60 x cos 40 = 45.96 nautical miles.
TEST(DfRange, GreatCircleDistanceAndBearing) {
  struct Case {
    double lat2, lon2, distance, bearing;
  } cases[] = {
      {41, 105, 60, 0}, {39, 105, 60, 180}, {40, 104, 45.96, 90}, {40, 106, 45.96, 270}, {40, 105, 0, 0},
  };
  for (const auto& c : cases) {
    const BearingRange br = GreatCircle(40, 105, c.lat2, c.lon2);
    EXPECT_NEAR(br.distance, c.distance, 0.1) << c.lat2 << " " << c.lon2;
    EXPECT_NEAR(br.bearing, c.bearing, 0.5) << c.lat2 << " " << c.lon2;
  }
}

class DfMapTest : public MapTest {
 protected:
  // A DF station with a bearing and the quality digits NRQ.
  void DfStation(int i, const std::string& call, float lat, float lon, const std::string& tail) {
    // Station() fills the record first; the two overwrites then leave columns 26 to 43, the
    // position, untouched.
    Station(i, call, lat, lon);
    std::string& rec = k().st.PList[size_t(i)];
    SetMid(rec, 11, "011200 @011200/");
    SetMid(rec, 44, tail);
  }
};

TEST_F(DfMapTest, TwoBearingsCrossWhereTheGeometryPutsTheFix) {
  View(40, 104.5f, 64);
  DfStation(1, "DF1", 40, 105, "\\000/000/090/908/BRG/QAL/");  // looking east
  DfStation(2, "DF2", 39, 104, "\\000/000/360/908/BRG/QAL/");  // looking north
  PlotAllStations(k());
  const int x = Xval(k(), 104), y = Yval(k(), 40);
  EXPECT_EQ(screen().Point(x, y), kYellow);
  // The lines run one way only: nothing west of the first station on its
  // row, nothing south of the second in its column.
  EXPECT_NE(screen().Point(Xval(k(), 105.3f), y), kYellow);
  EXPECT_NE(screen().Point(x, Yval(k(), 38.7f)), kYellow);
}

TEST_F(DfMapTest, TheSignalPassDrawsNotHeardCirclesLast) {
  View(40, 105, 64);
  // Circles of about 17 (heard, strength 5) and 41 pixels (not heard).
  DfStation(1, "HEARD5", 40, 105, "\\DFS5330/");
  DfStation(2, "NOTHRD", 40, 105, "\\DFS0330/");
  // Twelve pixels below the centre lies inside both circles, so the colour found there tells which
  // circle was drawn last.
  const int x = Xval(k(), 105), y = Yval(k(), 40) + 12;
  k().map.plot.DfPlot = "DF";
  DfSignalPass(k());
  EXPECT_EQ(screen().Point(x, y), kDarkGrey);
  EXPECT_EQ(k().map.plot.PhgMode, 3);
  // Without clearing, the colour of the previous pass could remain and hide a circle that was not
  // drawn.
  screen().Cls();
  k().map.plot.DfPlot = "Heard";
  DfSignalPass(k());
  EXPECT_EQ(screen().Point(x, y), kLightCyan);
  screen().Cls();
  k().map.plot.DfPlot = "NotHrd";
  DfSignalPass(k());
  EXPECT_EQ(screen().Point(x, y), kDarkGrey);
}

TEST_F(DfMapTest, RangeRingsAndTheBearingRangeReadout) {
  View(40, 105, 64);
  k().map.CursorLat = 40;
  k().map.CursorLon = 104;
  PlotRangeRings(k());
  // The distance is 45.96 nautical miles, or 52.9 statute miles, shown cut to 52; the same
  // distance in metric units is 85.1 km.
  EXPECT_EQ(RTrim(Left(screen().TextRow(4), 15)), " B/R 090 52 mi");
  const int cx = Xval(k(), 105), cy = Yval(k(), 40);
  EXPECT_EQ(screen().Point(cx - PixelRound(10000.0 / 51), cy), kWhite);
  EXPECT_EQ(screen().Point(cx - PixelRound(10000.0 / 102), cy), kLightGrey);
  k().cfg.MetricUnits = true;
  PlotRangeRings(k());
  EXPECT_EQ(RTrim(Left(screen().TextRow(4), 15)), " B/R 090 85 km");
}

class DfEntryTest : public ReceiveTest {
 protected:
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp().keyboard.PushScript(script, &error)) << error;
  }
  // Returns a copy, so a record saved before an entry can be compared with the one after it.
  std::string Own() { return k().st.PList[0]; }
};

// The longitude scale comes from ViewLat. dLon is positive towards the east, although longitudes
// here grow westward.
TEST_F(DfEntryTest, LineOfBearingOffsets) {
  k().map.ViewLat = 60;
  float dLat, dLon;
  LOBcal(k(), 90, 60, dLat, dLon);
  EXPECT_NEAR(dLat, 0, 1e-3);
  EXPECT_NEAR(dLon, 2, 1e-2);  // a degree of longitude is 30 miles at 60 N
  LOBcal(k(), 0, 60, dLat, dLon);
  EXPECT_NEAR(dLat, 1, 1e-3);
}

TEST_F(DfEntryTest, ARelativeBearingWithQualityFrequencyAndPermanence) {
  k().rep.VehicleHeading = 300;
  // The second answer packs three things: quality 5, P for a bearing that does not expire, and the
  // frequency.
  Keys("90R\r5P146.52\r");
  DfBearingEntry(k());
  EXPECT_EQ(Mid(Own(), 44, 1), "\\");
  EXPECT_EQ(Mid(Own(), 52, 17), "/030/905/BRG/QAL/");
  EXPECT_EQ(RTrim(Mid(Own(), 70)), " on 146.52");
  EXPECT_EQ(k().rep.BeamHeadingStart, 0);
  EXPECT_EQ(k().proto.PositionPeriod, 5);
}

TEST_F(DfEntryTest, ABadQualityAndATemporaryBearingThatIsCancelledAfterThreeHours) {
  // Quality 9 is refused and leaves the digits 000. Without P the start time is stored, and the
  // cancellation falls between 10790 and 10810 seconds.
  Keys("45\r9\r\r");
  DfBearingEntry(k());
  EXPECT_EQ(Mid(Own(), 52, 17), "/045/000/BRG/QAL/");
  EXPECT_NE(k().rep.BeamHeadingStart, 0);
  tp().clock.Advance(3 * 3600 - 10);
  BeamHeadingTimeout(k());
  EXPECT_EQ(Mid(Own(), 52, 4), "/045");
  tp().clock.Advance(20);
  BeamHeadingTimeout(k());
  EXPECT_EQ(Mid(Own(), 45, 35), "Beam heading canceled after 3 hours");
  EXPECT_EQ(k().rep.BeamHeadingStart, 0);
}

TEST_F(DfEntryTest, ARelativeBearingWithoutAHeadingIsRefused) {
  const std::string before = Own();
  Keys("90R\r");
  DfBearingEntry(k());
  EXPECT_EQ(Own(), before);
  EXPECT_NE(tp().screen.TextRow(k().con.Rows - 2).find("Current Vehicle HEADING is ZERO!"), std::string::npos);
}

TEST_F(DfEntryTest, OmniReportAndPhgEntry) {
  // A bearing of 0 leads to the omni report: strength 3 is kept as the digit, and the other
  // answers are coded as for PHG.
  Keys("0\r3\r40\r6\r90\r");
  DfBearingEntry(k());
  EXPECT_EQ(Mid(Own(), 45, 16), "DFS3262/       /");
  Keys("50\r40\r6\r90\r");
  PhgEntry(k());
  EXPECT_EQ(Mid(Own(), 45, 8), "PHG7262/");
}

// The PHG text takes eight columns from 45, so the old comment must continue at 53.
TEST_F(DfEntryTest, PhgEntryMovesAPlainCommentOutOfTheWay) {
  SetMid(k().st.PList[0], 45, Pad("Comment here", 36));
  Keys("\r\r\r\r");
  PhgEntry(k());
  EXPECT_EQ(Mid(Own(), 45, 8), "PHG3130/");
  EXPECT_EQ(Mid(Own(), 53, 12), "Comment here");
}

TEST_F(DfEntryTest, TheDopplerUnitOnTheSecondPort) {
  // Aux owns the port after reset(); the raw pointer is kept just for feeding it.
  ScriptedPort* port = new ScriptedPort("df");
  k().radio.Aux.reset(port);
  k().cfg.DfUnit = 99;
  k().cfg.GpsReadInterval = 10;
  port->Feed("087,089,091\r088,090,999\r");
  AuxUnitStep(k());
  // No vehicle heading: ignored.
  EXPECT_EQ(Mid(Own(), 44, 1), "-");
  EXPECT_NE(tp().screen.TextRow(k().con.Rows - 2).find("No Vehicle Heading. DF fix IGNORED."), std::string::npos);
  k().rep.VehicleHeading = 100;
  // The read interval is 10 s, so the clock moves past it before the second step.
  tp().clock.Advance(11);
  port->Feed("087,089,091\r088,090,999\r");
  AuxUnitStep(k());
  EXPECT_EQ(Mid(Own(), 44, 1), "\\");
  // 999 is dropped as out of range; the other five bearings average 89, and the heading of 100
  // makes 189.
  EXPECT_NEAR(Val(Mid(Own(), 53, 3)), 189, 1);
  EXPECT_EQ(Mid(Own(), 56, 3), "/20");  // 5 bearings x 4 / 10 s
  EXPECT_EQ(Mid(Own(), 60, 9), "/DSInc DF");
}

TEST_F(DfEntryTest, ADopplerUnitSendingNoUsableBearingChangesNothing) {
  ScriptedPort port("df");
  k().cfg.DfUnit = 99;
  k().cfg.GpsReadInterval = 10;
  k().rep.VehicleHeading = 100;
  const std::string before = Own();
  // Covers text, numbers outside the circle, an overlong number and a line with no carriage
  // return.
  const std::string inputs[] = {"abc,xyz,\r", "361,999,-5\r", std::string(600, '9') + "\r", std::string(40, ',')};
  for (const std::string& bytes : inputs) {
    port.Feed(bytes);
    EXPECT_FALSE(ReadDfUnit(k(), port)) << bytes.substr(0, 20);
    EXPECT_EQ(Own(), before);
  }
}

TEST_F(DfEntryTest, TheOtherUnitDesignCodesBearingsAsLetters) {
  ScriptedPort port("q7");
  k().cfg.DfUnit = -1;
  k().cfg.GpsReadInterval = 1;
  k().rep.VehicleHeading = 10;
  // The signs between the letters are skipped, leaving six equal bearings: 90 plus heading 10 is
  // 100. The report is read from WorkRec, where ReadDfUnit builds it.
  port.Feed("DDDD#!~DD\r");  // "D" is 4 x 22.5 = 90 degrees
  ASSERT_TRUE(ReadDfUnit(k(), port));
  EXPECT_NEAR(Val(Mid(k().st.WorkRec, 53, 3)), 100, 1);
  EXPECT_EQ(Mid(k().st.WorkRec, 57, 3), "608");
  EXPECT_EQ(Mid(k().st.WorkRec, 60, 9), "/Q7ZQX DF");
  port.Feed("!!!!!!!!!!\r");
  EXPECT_FALSE(ReadDfUnit(k(), port));
}

}  // namespace
}  // namespace kv::test
