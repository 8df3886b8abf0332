// NWS data: the sites inside the view loaded (kept or only drawn) and
// filled from an observation file, garbled and unknown reports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "reports/nws.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Runs site loading and observation reading against small files written into the test's own
// directory. SetUp writes the site list and puts the view near Boston; LoadNwsSites then picks the
// sites inside it, and ReadNwsData fills the records that were loaded. Sites therefore have to be
// loaded before observations are read. NwsWeatherText is also tested alone, with the caller's
// NwsFields carrying values from line to line.
class NwsTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    std::filesystem::create_directories(dir() / "SYSTEM");
    // Positions are degrees and minutes, so 4222 is 42 degrees 22 minutes. KDEN is readable but
    // far outside the view, BAD1 has letters in its latitude, and the last line is blank.
    std::ofstream(dir() / "SYSTEM" / "NWSposns.dat") << "KBOS   4222  7100  Boston Logan, MA\r\n"
                                                        "KPVD   4144  7126  Providence, RI\r\n"
                                                        "KDEN   3951 10452  Denver, CO\r\n"
                                                        "BAD1   42xx  7100  garbled\r\n"
                                                        "\r\n";
    k().map.ViewLat = 42;
    k().map.ViewLon = 71;
    k().map.ViewRange = 64;
    // Must match ViewLat; 57.29578 is the number of degrees in a radian.
    k().map.CosLat = static_cast<float>(std::cos(42 / 57.29578));
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read at once.
  void Observations(const std::string& text) { std::ofstream(dir() / "NWSDATA.TXT") << text; }
};

TEST_F(NwsTest, SitesInsideTheViewAreKept) {
  EXPECT_EQ(LoadNwsSites(k(), true), 2);
  const std::string bos = PRecord("KBOS");
  ASSERT_FALSE(bos.empty());
  EXPECT_EQ(Mid(bos, 18, 1), "*");
  // Whole minutes only: the decimals stay blank, and so does the leading zero of the longitude.
  EXPECT_EQ(Mid(bos, 26, 18), "4222.  N/ 7100.  W");
  EXPECT_EQ(RTrim(Mid(bos, 44)), "W NWS in Boston Logan, MA");
  EXPECT_EQ(RTrim(Mid(LRecord("KBOS"), 26)), "Boston Logan, MA");
  EXPECT_TRUE(PRecord("KDEN").empty());
  // BAD1 alone counts as ignored; neither the blank line nor the site outside the view does.
  EXPECT_EQ(k().rep.IgnoredLines, 1);
  ExpectTablesConsistent();
}

TEST_F(NwsTest, ShowOnlyKeepsNothingAndTheRangeIsClamped) {
  k().map.ViewRange = 8;
  const int before = k().st.PCount;
  EXPECT_EQ(LoadNwsSites(k(), false), 1);  // the range became 32: Providence is outside
  EXPECT_EQ(k().map.ViewRange, 32);
  EXPECT_EQ(k().st.PCount, before);
}

TEST(NwsText, ObservationFields) {
  NwsFields f;
  // After the first slash come temperature 68, dew point 50, then 2710 as direction 27 tens and
  // speed 10, then pressure 992.
  EXPECT_EQ(NwsWeatherText("KBOSSA 1250 CLR 15 123/68/50/2710/992", f), "270/010/T068/D050/B992/NWS data");
  // This and the next two calls each push one field out of range: temperature 150, dew point 140,
  // direction 370.
  EXPECT_EQ(NwsWeatherText("KBOSSA 1350 CLR 15 123/150/50/2710/992", f), "NWS Wx garbled..." + Spaces(19));
  EXPECT_EQ(NwsWeatherText("KBOSSA 1350 CLR 15 123/68/140/2710/992", f), "NWS Wx garbled..." + Spaces(19));
  EXPECT_EQ(NwsWeatherText("KBOSSA 1350 CLR 15 123/68/50/3710/992", f), "NWS Wx garbled..." + Spaces(19));
  // A line without its fields keeps the previous line's values.
  NwsFields g;
  NwsWeatherText("KBOSSA 1250 CLR 15 123/68/50/2710/992", g);
  EXPECT_EQ(NwsWeatherText("KBOSSA 1350 no separators", g), "270/010/T068/D050/B992/NWS data");
}

TEST_F(NwsTest, ObservationsFillTheLoadedSites) {
  LoadNwsSites(k(), true);
  Observations(
      "KBOSSA 1250 CLR 15 123/68/50/2710/992\r\n"
      "KPVDSA 1250 CLR 15 123/150/50/2710/992\r\n"
      "KXYZSA 1250 CLR 15 123/70/50/2710/992\r\n"
      "\r\n"
      "K\r\n");
  // A garbled report for a loaded site still counts. The unknown site, the blank line and the lone
  // "K" do not.
  EXPECT_EQ(ReadNwsData(k(), "NWSDATA.TXT"), 2);
  const std::string bos = PRecord("KBOS");
  EXPECT_EQ(Mid(bos, 21, 4), "1250");
  EXPECT_EQ(Mid(bos, 45, 31), "270/010/T068/D050/B992/NWS data");
  // The literal is split before "F" because F is a hexadecimal digit and would otherwise become
  // part of the \xF8 escape.
  EXPECT_EQ(RTrim(WeatherLineText(bos, false)), "KBOS     270:10 MPH 068\xF8" "F Dp 050\xF8");
  EXPECT_EQ(Mid(PRecord("KPVD"), 45, 17), "NWS Wx garbled...");
  // The time is taken out of the text, as it went into columns 21 to 24 of the position record.
  EXPECT_EQ(RTrim(Mid(LRecord("KBOS"), 26)), "SA CLR 15 123/68/50/2710/992");
  EXPECT_TRUE(PRecord("KXYZ").empty());
  ExpectTablesConsistent();
}

TEST_F(NwsTest, AMissingObservationFileIsReported) {
  EXPECT_EQ(ReadNwsData(k(), "NOFILE.TXT"), 0);
  EXPECT_EQ(k().exec.ErrorCode, 53);
}

}  // namespace
}  // namespace kv::test
