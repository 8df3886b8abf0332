// The keys and menus that lead to the special reports: W and its weather
// commands, N, Alt-T, Alt-F, the INPUTS DF, Heading and PwrHtGain entries
// and the PLOTS DF, GridSq and RngRngs plots.
#include <gtest/gtest.h>

#include "common/pages.h"
#include "common/platform/screen.h"
#include "map/projection.h"
#include "reports/grid_squares.h"
#include "stations/record_layout.h"
#include "tests/executive/keys_fixture.h"

namespace kv::test {
namespace {

class ReportKeysTest : public KeysTest {
 protected:
  // Returns a copy, so it has to be called again after each Press to see the changed record.
  std::string Own() { return k().st.PList[0]; }
};

TEST_F(ReportKeysTest, WxEnterWeatherByHand) {
  // Direction, speed, temperature and dew point are typed. The three bare Enters leave the next
  // values out of the report, and the last answer is the remark. Numbers are padded to three
  // digits: 12 becomes 012.
  Press("WE180\r12\r55\r40\r\r\rlight rain\r");
  EXPECT_EQ(RTrim(Mid(Own(), 44)), "_180/012/T055/D040/WX rept");
  EXPECT_NE(Row(1).find("N0CALL-7 180:12 MPH 055"), std::string::npos) << Row(1);
  EXPECT_EQ(RTrim(Mid(k().st.LList[0], 26)), "LIGHT RAIN");
}

TEST_F(ReportKeysTest, WxAlarmSettingsAndTheWeatherSymbolOption) {
  Press("WAR7\r");
  EXPECT_EQ(k().cfg.WxSettings[2], 7);
  const bool before = k().cfg.WxSymbolOption;
  Press("WU");
  EXPECT_NE(k().cfg.WxSymbolOption, before);
}

TEST_F(ReportKeysTest, NShowsTheNextWeatherStation) {
  Station(1, "N1WX", 39.1f, 77.1f);
  // The underscore in column 44 marks the record as a weather station, which is what N looks for.
  SetMid(k().st.PList[1], 44, "_090/010/T068/R005");
  Press("N");
  EXPECT_EQ(k().rep.WxReadoutIndex, 1);
  EXPECT_NE(Row(1).find("N1WX     090:10 MPH 068"), std::string::npos);
}

TEST_F(ReportKeysTest, AltTOpensTheTelemetryPage) {
  Press("{Alt-T}");
  EXPECT_EQ(k().exec.PageName, page::Telemetry);
  EXPECT_NE(Row(2).find("KIVO TELEMETRY FOR DEFAULT TITLE"), std::string::npos);
}

TEST_F(ReportKeysTest, AltAPrintsTheCallAreasOnTheMapAndListsTheSpotsElsewhere) {
  WriteFile("SYSTEM/dxcalls.dat", "#3 ,39,77\r\n#4 ,34,82\r\nJA ,36,-138\r\nEND,0,0\r\n");
  Press("{Alt-A}");
  EXPECT_EQ(k().exec.PageName, page::Map);
  // The view is 39 N 77 W at 64 miles: "#3" stands at the centre, the
  // others are off the map.
  EXPECT_NE(Screenful().find("#3"), std::string::npos) << Screenful();
  EXPECT_EQ(Screenful().find("JA"), std::string::npos);
  Press("P{Alt-A}");
  EXPECT_EQ(k().exec.PageName, page::All);
}

TEST_F(ReportKeysTest, AltFSetsTheSpotFilter) {
  Press("{Alt-F}V");
  EXPECT_EQ(k().cfg.DxSpotFilter, 2);
  Press("{Alt-F}H");
  EXPECT_EQ(k().cfg.DxSpotFilter, 1);
  // An answer that is neither V nor H sets the filter to 0.
  Press("{Alt-F}x");
  EXPECT_EQ(k().cfg.DxSpotFilter, 0);
}

TEST_F(ReportKeysTest, InputsHeadingThenARelativeBearing) {
  Press("IH300\r");
  EXPECT_EQ(k().rep.VehicleHeading, 300);
  EXPECT_EQ(Mid(Own(), 45, 3), "300");
  // The R makes the bearing relative to the heading entered before: 300 + 90 = 390, less a full
  // circle, is 030.
  Press("ID90R\r8P\r");
  EXPECT_EQ(Mid(Own(), 44, 1), "\\");
  EXPECT_EQ(Mid(Own(), 52, 17), "/030/908/BRG/QAL/");
}

TEST_F(ReportKeysTest, InputsPowerHeightGain) {
  Press("IP50\r40\r6\r90\r");
  // The digits are codes. Power is squared, 7 * 7 = 49 for 50 watts; height doubles from 10 feet,
  // so 2 means 40; gain stands as 6; direction counts in steps of 45 degrees, so 90 is 2.
  EXPECT_EQ(Mid(Own(), 45, 8), "PHG7262/");
}

TEST_F(ReportKeysTest, PlotsGridSquaresAndRangeRings) {
  Press("MPG");
  EXPECT_EQ(Left(Row(4), 15), " Grid-SQ " + CursorLocator(39, 77));
  // Grid squares are two degrees wide with edges on even longitudes, so a blue line must run along
  // 78.
  EXPECT_EQ(screen().Point(Xval(k(), 78), 200), kBlue);
  Press("MPR");
  EXPECT_EQ(Left(Row(4), 9), " B/R 000 ");
}

TEST_F(ReportKeysTest, PlotsDfChoosesTheSignalPlotUntilThePlotsAreCleared) {
  Press("MPD");
  EXPECT_EQ(k().map.plot.DfPlot, "DF");
  EXPECT_EQ(k().map.plot.PhgMode, 3);
  // A second choice replaces the first without clearing the plots in between.
  Press("MPN");
  EXPECT_EQ(k().map.plot.DfPlot, "NotHrd");
  Press(" ");  // the space bar clears the plots
  EXPECT_EQ(k().map.plot.DfPlot, "");
}

}  // namespace
}  // namespace kv::test
