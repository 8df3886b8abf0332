// STREETS.GPS: its columns, the latest 50 entries, stations without a
// position left out, and when it is written.
#include <fstream>

#include "navigation/street_output.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

// Builds on NmeaTest: stations go into the live position table, the street code runs on that
// table, and the result is read back either as lines in memory or as the bytes of STREETS.GPS.
class StreetTest : public NmeaTest {
 protected:
  // AddP makes the entry, then its text is overwritten through PM, which must still index the new
  // entry. The record layout matters: call in columns 1-10, time from 11, report prefix 18-25,
  // position from 26, symbol at 44.
  void AddStation(const std::string& call, const std::string& position) {
    AddP(k(), Pad(call, 10));
    k().st.PList[k().st.PM] = Pad(Pad(call, 10) + "011200 @011200z" + position + ">000/000", 80);
  }
  // Binary mode keeps the CR LF pairs for the comparison. A file that does not exist reads as an
  // empty string.
  std::string StreetFile() {
    std::ifstream in(tp().files.Resolve("STREETS.GPS"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// 3930.00N is 39 + 30/60 = 39.5 and 7615.00W becomes -76.25; south and west are negative. The
// first line is the station's own entry.
TEST_F(StreetTest, ALineHoldsLatitudeLongitudeSymbolAndCall) {
  AddStation("W3ABC-9", "3930.00N/07615.00W");
  AddStation("VK2XYZ", "3352.00S/15112.00E");
  WriteStreets(k());
  // Columns 1-14 and 15-28: the numbers with their sign position and a space.
  EXPECT_EQ(StreetFile(), " 40           -105           Type- N0CALL   \r\n"
                          " 39.5         -76.25         Type> W3ABC-9  \r\n"
                          "-33.86666      151.2         Type> VK2XYZ   \r\n");
}

TEST_F(StreetTest, OnlyTheLatestFiftyStationsWithAPositionAreWritten) {
  for (int i = 1; i <= 60; ++i) AddStation("K" + std::to_string(i), "3930.00N/07615.00W");
  // Keeps columns 1-25 and zeroes the position, which counts as having none.
  k().st.PList[20] = Pad(Mid(k().st.PList[20], 1, 25) + "0000.00N/00000.00W/", 80);
  const std::vector<std::string> lines = StreetLines(k());
  ASSERT_EQ(lines.size(), 49u);  // entries 11..60, less the one without a position
  EXPECT_EQ(Mid(lines.front(), 36), "K11      ");
  EXPECT_EQ(Mid(lines.back(), 36), "K60      ");
}

TEST_F(StreetTest, WithTenStationsTheOwnEntryIsWrittenToo) {
  for (int i = 1; i <= 10; ++i) AddStation("K" + std::to_string(i), "3930.00N/07615.00W");
  const std::vector<std::string> lines = StreetLines(k());
  // Ten added stations and the own entry 0 stay below the limit of 50.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(Mid(lines.front(), 36), "N0CALL   ");
}

TEST_F(StreetTest, TheMainLoopWritesAfterTheReadIntervalAndAMoveWritesAtOnce) {
  k().cfg.StreetOutput = true;
  k().radio.LastGpsReadTime = tp().clock.Timer();
  StreetOutputStep(k());
  EXPECT_FALSE(tp().files.Exists("STREETS.GPS"));
  tp().clock.Advance(31);
  StreetOutputStep(k());
  EXPECT_TRUE(tp().files.Exists("STREETS.GPS"));
  EXPECT_FALSE(tp().files.Exists("temp.pos"));
  // A station's update rewrites it and restarts the interval.
  Decode("W1XYZ>GPS:" + Nmea("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"));
  k().cfg.GgaUse = false;
  Decode("W1XYZ>GPS:" + Nmea("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"));
  EXPECT_NE(StreetFile().find("W1XYZ"), std::string::npos);
  EXPECT_NEAR(k().radio.LastGpsReadTime, tp().clock.Timer(), 0.5);
}

}  // namespace
}  // namespace kv::test
