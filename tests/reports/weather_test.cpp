// Weather: station lines and raw packets to weather columns, the rain
// history, hand-entered weather, the read-out line, the alarm limits and
// the alarm dialogue, and the weather station on the second port.
#include <gtest/gtest.h>

#include "common/platform/screen.h"
#include "executive/port_steps.h"
#include "reports/state.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "stations/weather_alarm.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Follows weather data from its sources to the stored record and on to the read-out and the alarm.
// DecodeStationLine turns a station's line into weather columns; received packets, hand entry and
// the second port put such columns into a position record from column 44. WeatherLineText and
// WeatherAlarmTest read them back from there, so the column layout is the contract between all
// parts. The rain history in ReportState and the alarm settings last between calls, and tests
// reset or reuse them on purpose.
struct StationLineCase {
  const char* name;
  std::string line;
  // Rain gauge setting: in this table 99 gives the "(remote)" form with a raw rain count, and 0
  // leaves rain out. Other values are counts per inch, as in the rain history test.
  float calibration;
  std::string expected;
};

// Short records: char 2 "#" = km/h, char 3 direction digit, 4-5 speed,
// 6-7 temperature + 56, 12-15 rain count (all hexadecimal).
const StationLineCase kStationLines[] = {
    {"direction digit 4 is east", "$*40A7C00000000", 99, "_090/010/T068/U-II(remote)"},
    {"direction digit 0 is north", "$*00A7C00000000", 99, "_360/010/T068/U-II(remote)"},
    {"km/h divided by 1.6", "$#4107C00000000", 99, "_090/010/T068/U-II(remote)"},
    {"below zero", "$*40A3300000000", 99, "_090/010/T-05/U-II(remote)"},
    {"raw rain count without history", "$*40A7C00000012", 99, "_090/010/T068#0018/U-II(remote)"},
    {"no gauge: no rain field", "$*40A7C00000012", 0, "_090/010/T068/U-II(auto)"},
    {"other characters count as 0", "$*Z0Axx0000zzzz", 99, "_360/010/T-56/U-II(remote)"},
    {"data logger", "$!!" "00A0" "0040" "02AE" "0010" "2797" "0000" "01C2" "0000" "0000" "0000", 0,
     "_090/010/T069/B014/H045/U2a"},
    {"data logger below zero", "$!!" "00A0" "0040" "FFCE" "0010" "2797" "0000" "01C2" "0000" "0000" "0000", 0,
     "_090/010/T-05/B014/H045/U2a"},
    {"remote data logger", "LTW" "00A0" "0040" "02AE" "0010" "2797" "0000" "0064" "0000" "01C2" "0000" "0000",
     99, "_090/010/T069/P016/B014/H045/C100/U2r"},
    {"wrong length", "$*40A7C0000000", 99, ""},
    {"empty", "", 99, ""},
};

// "$*40A7C..." traced: 4 x 22.5 = 90 degrees, 0x0A = 10 mph, 0x7C = 124 - 56 = 68 F. With "#" the
// speed 0x10 = 16 km/h is divided by 1.6 and gives the same 10.
TEST(StationLine, DecodesEachFormToWeatherColumns) {
  for (const auto& c : kStationLines) {
    // A new state for each row, so that no rain history carries over from the row before.
    ReportState r;
    EXPECT_EQ(DecodeStationLine(r, c.line, c.calibration, {1, 12}), c.expected) << c.name;
  }
}

TEST(StationLine, RainHistoryCountsTheLastHourAndDayAndRefillsAfterAGaugeReset) {
  // One state is used for the whole test, because each result depends on the counts stored by the
  // calls before.
  ReportState r;
  // 100 counts per inch: a count is a hundredth.
  EXPECT_EQ(DecodeStationLine(r, "$*40A7C00000064", 100, {1, 12}), "_090/010/T068/R000/P000/U-II(auto)");
  // The mark follows the first number of the time pair, which goes up by one every ten minutes.
  EXPECT_EQ(r.RainSlotMark, 1);
  // Twenty minutes later the gauge counted 5 more: the slot of the hour
  // before still holds the first count.
  EXPECT_EQ(DecodeStationLine(r, "$*40A7C00000069", 100, {3, 12}), "_090/010/T068/R005/P005/U-II(auto)");
  EXPECT_EQ(r.RainSlotMark, 3);
  // The gauge went back: no rain fields, the history refills next time.
  EXPECT_EQ(DecodeStationLine(r, "$*40A7C00000001", 100, {4, 12}), "_090/010/T068/U-II(auto)");
  // 9 is the mark that asks for a refill. The next call then stores the present count in the whole
  // history, so both differences start again at zero.
  EXPECT_EQ(r.RainSlotMark, 9);
  EXPECT_EQ(DecodeStationLine(r, "$*40A7C00000001", 100, {4, 12}), "_090/010/T068/R000/P000/U-II(auto)");
}

class WeatherTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    // The stations of these tests are mostly placed at 40/105, the centre of this view.
    k().map.ViewLat = 40;
    k().map.ViewLon = 105;
    k().cfg.Transmit = false;
  }
  // Keys have to be queued before the dialogue that reads them is called.
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp().keyboard.PushScript(script, &error)) << error;
  }
  // Entry 0 is the own station. This returns a copy, so call it again after each change.
  std::string Own() { return k().st.PList[0]; }
};

struct PacketCase {
  const char* name;
  std::string line;
  std::string weather;  // record from column 44, "" when nothing is placed
};

// The long forms, traced: speed 0x00A0 = 160 tenths of km/h = 10 mph, direction 0x0040 = 64 of 256
// = 90 degrees, temperature 0x02AE = 68.6 F shown as 069, pressure 0x2797 = 1013.5 shown as B014,
// humidity 0x01C2 = 45.0 percent. Each field is four hexadecimal digits.
const PacketCase kPackets[] = {
    {"short record", "N1WX>KIVO:*40A7C00000012", "_090/010/T068#0018/U-II(remote)"},
    {"km/h short record", "N1WX>KIVO:#4107C00000000", "_090/010/T068/U-II(remote)"},
    {"data logger", "N1WX>KIVO:!!00A0004002AE001027970000006400000" "1C20000",
     "_090/010/T069/P016/B014/H045/C100/U2r"},
    {"ultimeter", "N1WX>KIVO:$ULTW00A0004002AE00102797000000640000" "01C200000000",
     "_090/010/T069/P016/B014/H045/C100/U2r"},
};

// Every row comes from the same sender, so each packet must also replace the weather left by the
// one before.
TEST_F(WeatherTest, RawWeatherPacketsPlaceTheSenderWithItsWeather) {
  for (const auto& c : kPackets) {
    Decode(c.line);
    const std::string rec = PRecord("N1WX");
    ASSERT_FALSE(rec.empty()) << c.name;
    EXPECT_EQ(RTrim(Mid(rec, 44)), c.weather) << c.name;
    ExpectTablesConsistent();
  }
}

TEST_F(WeatherTest, BadWeatherPacketsPlaceNothing) {
  const std::string bad[] = {
      "N2WX>KIVO:*40A7C0000001",                    // 13 characters
      "N2WX>KIVO:$ULTW00A0004002AE",                // short
      "N2WX>KIVO:!!" + std::string(200, 'F'),       // over-long
  };
  for (const auto& line : bad) {
    Decode(line);
    const std::string rec = PRecord("N2WX");
    // The test does not ask whether a record exists, only that the sender is not given the weather
    // symbol.
    EXPECT_NE(Mid(rec, plist::Symbol), "_") << line;
    ExpectTablesConsistent();
  }
}

TEST_F(WeatherTest, AWeatherPacketPastTheLimitsMakesTheSenderTheAlarmStation) {
  // 0x9C - 56 = 100 F, the high limit set to 100.
  k().cfg.WxSettings[0] = 100;
  // The station is in the table beforehand with no weather after its symbol, so the packet has to
  // update entry 1 in place.
  k().st.PList[1] = Pad("N1WX      011200 @011200/4000.00N/10500.00W_", 80);
  // The count has to cover the entry written by hand, or the lookup would not reach it.
  k().st.PCount = 1;
  Decode("N1WX>KIVO:*40A9C00000000");
  EXPECT_EQ(k().st.AlarmIndex, 1);
}

struct AlarmCase {
  const char* name;
  std::string weather;  // from column 44
  float lat, lon;
  bool alarm;
};

TEST_F(WeatherTest, AlarmLimits) {
  // A reference into the configuration: changes through w are what WeatherAlarmTest reads.
  auto& w = k().cfg.WxSettings;
  w = {95, 10, 5, 30, 0, 1024};  // high, low, rain, wind, metric, range
  // The high limit and the wind and rain limits trigger when reached, the low limit only when
  // passed. Rain limit 5 is met by R050, fifty hundredths of an inch, so it counts tenths. The
  // last two rows lie 18 degrees off, one in latitude and one in longitude, and stay quiet
  // although their values are past the limits.
  const AlarmCase cases[] = {
      {"quiet", "_090/010/T068/R001", 40, 105, false},
      {"exactly the high limit", "_090/010/T095/R001", 40, 105, true},
      {"just below the low limit", "_090/010/T009", 40, 105, true},
      {"the low limit itself", "_090/010/T010", 40, 105, false},
      {"wind at the threshold", "_090/030/T068", 40, 105, true},
      {"rain at the limit", "_090/010/T068/R050", 40, 105, true},
      {"rain field too far out", "_090/010/T068/D050/B123/R099", 40, 105, false},
      {"outside the alarm square", "_090/099/T150/R099", 58, 105, false},
      {"west of the square", "_090/099/T150", 40, 123, false},
  };
  for (const auto& c : cases) {
    char pos[40];
    std::snprintf(pos, sizeof pos, "%02d00.00N/%03d00.00W", static_cast<int>(c.lat), static_cast<int>(c.lon));
    const std::string rec = Pad(Pad("N1WX", 10) + "011200 @011200/" + pos + c.weather, 80);
    // The result is a colour, and light red is the one that means alarm.
    EXPECT_EQ(WeatherAlarmTest(k(), rec) == kLightRed, c.alarm) << c.name;
  }
  w[3] = 0;  // a threshold of 0 turns the wind alarm off
  EXPECT_NE(WeatherAlarmTest(k(), Pad("N1WX      011200 @011200/4000.00N/10500.00W_090/200/T068", 80)), kLightRed);
}

struct EntryCase {
  const char* name;
  // Seven answers, each ended by Enter: direction, speed, temperature, dew point, rain or snow,
  // pressure, other conditions.
  std::string keys;
  std::string weather;  // own record from column 44, trailing spaces removed
  bool metric;
};

// An empty answer drops its field, but an empty speed shows dots and an empty direction 000, as
// does 400, which is out of range. 36K becomes 36 / 1.6 = 22 mph, and 20 Celsius becomes 68 F.
// Records always hold mph and Fahrenheit; metric units change only the setting. "2S" is stored as
// snow, S002.
const EntryCase kEntries[] = {
    {"typed values", "45\r10\r68\r50\r5\r123\rclear\r", "_045/010/T068/D050/B123/R005/WX rept", false},
    {"below zero and snow", "400\r5\r-5\r\r2S\r\r\r", "_000/005/T -5/S002/WX rept", false},
    {"minus fifteen", "\r\r-15\r\r\r\r\r", "_000/.../T-15/WX rept", false},
    {"km/h makes the temperature Celsius", "90\r36K\r20\r20\r\r\r\r", "_090/022/T068/WX rept", true},
    {"Celsius asked for", "90\r10\r20C\r10\r\r\r\r", "_090/010/T068/D050/WX rept", true},
};

TEST_F(WeatherTest, EnteringWeatherByHand) {
  for (const auto& c : kEntries) {
    // An entry can switch metric units on, and without this reset the next row would start with
    // them.
    k().cfg.WxSettings[4] = 0;
    Keys(c.keys);
    EnterWeather(k());
    EXPECT_EQ(RTrim(Mid(Own(), 44)), c.weather) << c.name;
    EXPECT_EQ(k().cfg.WxSettings[4] != 0, c.metric) << c.name;
    EXPECT_EQ(Own().size(), 80u);
    EXPECT_EQ(k().proto.PositionPeriod, 15) << c.name;
  }
  // The last row gives no other conditions, so the status text must be empty.
  EXPECT_EQ(RTrim(Mid(k().st.LList[0], 26)), "");
  EXPECT_EQ(Mid(k().st.LList[0], 18, 1), "@");
}

TEST_F(WeatherTest, TheOtherConditionsBecomeTheStatusText) {
  Keys("\r\r\r\r\r\rfog and drizzle\r");
  EnterWeather(k());
  EXPECT_EQ(Mid(k().st.LList[0], 1, 10), Pad("N0CALL", 10));
  // The typed text is stored in capitals.
  EXPECT_EQ(RTrim(Mid(k().st.LList[0], 26)), "FOG AND DRIZZLE");
}

struct ReadoutCase {
  const char* name;
  std::string weather;
  bool metric;
  std::string text;
};

// Metric read-out, traced: 36 x 1.6 = 57.6, shown as 58, and 68 F becomes 20 C. R005 is
// hundredths, so it reads 0.05 in.
TEST(WeatherLine, ReadsTheWeatherColumns) {
  const ReadoutCase cases[] = {
      {"dew point", "_090/010/T068/D050/WX rept", false, "N1WX     090:10 MPH 068\xF8" "F Dp 050\xF8"},
      {"rain", "_090/010/T068/R005/WX rept", false, "N1WX     090:10 MPH 068\xF8" "F 0.05 in"},
      {"metric", "_090/036/T068/D050", true, "N1WX     090:58 KPH 20\xF8" "C Dp 10\xF8"},
      {"NWS text", "W NWS in BOSTON", false, "N1WX     BOSTON"},
  };
  for (const auto& c : cases) {
    std::string rec = Pad(Pad("N1WX", 10) + "011200 @011200/4000.00N/10500.00W" + c.weather, 80);
    // The NWS row gets its own record, with "NWS" straight after the symbol; its weather text only
    // selects this case.
    if (StartsWith(c.weather, "W NWS")) rec = Pad(Pad("N1WX", 10) + "011200 @011200/4000.00N/10500.00WWNWS    BOSTON", 80);
    EXPECT_EQ(RTrim(WeatherLineText(rec, c.metric)), c.text) << c.name;
  }
}

TEST_F(WeatherTest, NextWeatherStationWalksTheWeatherEntriesAndWrapsAround) {
  auto& t = k().st;
  t.PList[1] = Pad("N1WX      011200 @011200/4000.00N/10500.00W_090/010/T068", 80);
  // The symbol ">" is not weather, so the walk has to step over this entry.
  t.PList[2] = Pad("N2CAR     011200 @011200/4000.00N/10500.00W>", 80);
  t.PList[3] = Pad("KBOS      011200 *011200/4000.  N/10500.  WW NWS in BOSTON", 80);
  t.PCount = 3;
  EXPECT_EQ(NextWeatherStation(k()), 1);
  EXPECT_EQ(Mid(tp().screen.TextRow(1), 18, 9), "N1WX     ");
  EXPECT_EQ(NextWeatherStation(k()), 3);
  // Past the last weather entry the result is -1 and the index goes back to 0, so the next call
  // starts at entry 1 again.
  EXPECT_EQ(NextWeatherStation(k()), -1);
  EXPECT_EQ(k().rep.WxReadoutIndex, 0);
  EXPECT_EQ(NextWeatherStation(k()), 1);
}

TEST_F(WeatherTest, AlarmDialogueChangesOneSettingAndShowsThemAll) {
  // The first key picks the setting, and the number up to Enter is its new value.
  Keys("H95\r");
  WeatherAlarmDialogue(k());
  EXPECT_EQ(k().cfg.WxSettings[0], 95);
  const std::string bottom = tp().screen.TextRow(k().con.Rows - 1);
  EXPECT_EQ(Mid(bottom, 1, 17), " WEATHER ALARMS: ");
  // The values stand in six-column fields from column 19: high limit, low limit, and the range in
  // the fifth field at column 43.
  EXPECT_EQ(Trim(Mid(bottom, 19, 6)), "95");
  EXPECT_EQ(Trim(Mid(bottom, 25, 6)), "-99");
  EXPECT_EQ(Trim(Mid(bottom, 43, 6)), "1024");
  Keys("Wabc\r");
  WeatherAlarmDialogue(k());
  EXPECT_EQ(k().cfg.WxSettings[3], 0);  // not a number reads as 0
  // Set to something other than 9 first, so that the check below can only pass if the Z key
  // changed it.
  k().rep.RainSlotMark = 2;
  Keys("Z");
  WeatherAlarmDialogue(k());
  EXPECT_EQ(k().rep.RainSlotMark, 9);
}

TEST_F(WeatherTest, TheWeatherStationOnTheSecondPortUpdatesTheOwnRecord) {
  ScriptedPort* port = new ScriptedPort("wx");
  // Aux takes ownership of the port; the plain pointer is kept only to feed lines and must not be
  // deleted here.
  k().radio.Aux.reset(port);
  k().cfg.WxOnAux = true;
  k().cfg.RainGaugeCal = 0;
  k().cfg.GpsReadInterval = 20;
  // Lines are read while more than 19 characters wait: the last one
  // stays for the next reading.
  port->Feed("noise line\r$*40A7C00000000\r$*50A7C00000000\r");
  // 11 + 16 + 16 = 43 characters wait. The noise leaves 32, so the second line is read too; that
  // leaves 16, not more than 19, and reading stops.
  AuxUnitStep(k());
  EXPECT_EQ(RTrim(Mid(Own(), 44)), "_090/010/T068/U-II(auto)");
  EXPECT_EQ(Mid(Own(), 1, 6), "N0CALL");
  // A line of another length is shown as it came and changes nothing.
  tp().clock.Advance(30);
  // 21 characters with the Enter, enough to be read under the rule of 19. The line still waiting
  // has direction digit 5, yet the record must go on showing 090.
  port->Feed("STATION RESET OK....\r");
  AuxUnitStep(k());
  EXPECT_EQ(RTrim(Mid(Own(), 44)), "_090/010/T068/U-II(auto)");
  EXPECT_NE(tp().screen.TextRow(1).find("STATION RESET OK"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
