// NWS data: the sites inside the view loaded (kept or only drawn) and
// filled from an observation file, garbled and unknown reports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/pages.h"
#include "map/projection.h"
#include "reports/nws.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

class NwsTest : public ReceiveTest {
 protected:
  // Boston and Providence lie inside the view and Denver far outside. CosLat must fit ViewLat, so
  // it is set by hand along with it.
  void SetUp() override {
    ReceiveTest::SetUp();
    std::filesystem::create_directories(dir() / "SYSTEM");
    std::ofstream(dir() / "SYSTEM" / "NWSposns.dat") << "KBOS   4222  7100  Boston Logan, MA\r\n"
                                                        "KPVD   4144  7126  Providence, RI\r\n"
                                                        "KDEN   3951 10452  Denver, CO\r\n"
                                                        "BAD1   42xx  7100  garbled\r\n"
                                                        "\r\n";
    k().map.ViewLat = 42;
    k().map.ViewLon = 71;
    k().map.ViewRange = 64;
    k().map.CosLat = static_cast<float>(std::cos(42 / 57.29578));
  }
  // Opening the file empties it, so each call replaces the earlier observations, and the temporary
  // stream is closed before they are read.
  void Observations(const std::string& text) { std::ofstream(dir() / "NWSDATA.TXT") << text; }
};

TEST_F(NwsTest, SitesInsideTheViewAreKept) {
  EXPECT_EQ(LoadNwsSites(k(), true), 2);
  const std::string bos = PRecord("KBOS");
  ASSERT_FALSE(bos.empty());
  EXPECT_EQ(Mid(bos, 18, 1), "*");
  // Positions in the site file are whole degrees and minutes, so the decimals stay blank, as does
  // the hundreds place of a longitude below 100.
  EXPECT_EQ(Mid(bos, 26, 18), "4222.  N/ 7100.  W");
  EXPECT_EQ(RTrim(Mid(bos, 44)), "W NWS in Boston Logan, MA");
  EXPECT_EQ(RTrim(Mid(LRecord("KBOS"), 26)), "Boston Logan, MA");
  EXPECT_TRUE(PRecord("KDEN").empty());
  // Only the garbled BAD1 line counts as ignored; the blank line does not.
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

// The wind field holds the direction in tens of degrees and then the speed, so 2710 is 270 degrees
// at 10 and 3710 is out of range. A temperature of 130 is accepted; 150, -150 and a dew point of
// 140 turn the whole text into the garbled note.
TEST(NwsText, ObservationFields) {
  const std::string garbled = "NWS Wx garbled..." + Spaces(19);
  const struct {
    const char* fields;
    std::string text;
  } cases[] = {
      {"123/68/50/2710/992", "270/010/T068/D050/B992/NWS data"},
      {"123/68/50/3609/992", "360/009/T068/D050/B992/NWS data"},  // due north
      {"123/-5/-8/0105/992", "010/005/T-05/D-08/B992/NWS data"},
      {"123/-22/-31/0105/992", "010/005/T-22/D-31/B992/NWS data"},
      {"123/130/50/2710/992", "270/010/T130/D050/B992/NWS data"},
      {"123/150/50/2710/992", garbled},
      {"123/68/140/2710/992", garbled},
      {"123/68/50/3710/992", garbled},
      {"123/68/50/3X10/992", garbled},
      {"123/6x/50/2710/992", garbled},
      {"123/-150/50/2710/992", garbled},
  };
  for (const auto& c : cases) {
    // Fresh fields for each case, since values carry over from one call to the next.
    NwsFields f;
    // The text fills the record to its end.
    EXPECT_EQ(NwsWeatherText(std::string("KBOSSA 1250 CLR 15 ") + c.fields, f), Pad(c.text, 36)) << c.fields;
  }
  // A line without its fields keeps the previous line's values.
  NwsFields g;
  NwsWeatherText("KBOSSA 1250 CLR 15 123/-5/-8/2710/992", g);
  EXPECT_EQ(RTrim(NwsWeatherText("KBOSSA 1350 no separators", g)), "270/010/T-05/D-08/B992/NWS data");
}

TEST_F(NwsTest, ObservationsFillTheLoadedSites) {
  // The sites must be loaded first: an observation fills an existing record and adds none, as KXYZ
  // shows.
  LoadNwsSites(k(), true);
  Observations(
      "KBOSSA 1250 CLR 15 123/68/50/2710/992\r\n"
      "KPVDSA 1250 CLR 15 123/150/50/2710/992\r\n"
      "KXYZSA 1250 CLR 15 123/70/50/2710/992\r\n"
      "\r\n"
      "K\r\n");
  // The garbled KPVD report counts too, because it writes its note into the record. The unknown
  // site, the blank line and the lone K do not.
  EXPECT_EQ(ReadNwsData(k(), "NWSDATA.TXT"), 2);
  const std::string bos = PRecord("KBOS");
  EXPECT_EQ(Mid(bos, 21, 4), "1250");
  EXPECT_EQ(Mid(bos, 45, 31), "270/010/T068/D050/B992/NWS data");
  // The string is split after \xF8 because F is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(RTrim(WeatherLineText(bos, false)), "KBOS     270:10 MPH 068\xF8" "F Dp 050\xF8");
  EXPECT_EQ(Mid(PRecord("KPVD"), 45, 17), "NWS Wx garbled...");
  EXPECT_EQ(RTrim(Mid(LRecord("KBOS"), 26)), "SA CLR 15 123/68/50/2710/992");
  EXPECT_TRUE(PRecord("KXYZ").empty());
  ExpectTablesConsistent();
}

TEST_F(NwsTest, AnObservationReplacesTheWholeDescription) {
  std::ofstream(dir() / "SYSTEM" / "NWSposns.dat") << "KBOS   4222  7100  Boston Logan International Airport, MA\r\n";
  LoadNwsSites(k(), true);
  // Without a description that reaches these columns, leftovers behind a shorter weather text
  // would go unnoticed.
  ASSERT_NE(Trim(Mid(PRecord("KBOS"), 76)), "");  // the description reaches the last columns
  Observations("KBOSSA 1250 CLR 15 123/-5/-8/3609/992\r\nKBOSSA 1350 CLR 15 123/150/50/2710/992\r\n");
  ReadNwsData(k(), "NWSDATA.TXT");
  // The later, garbled report is the one that stays.
  EXPECT_EQ(Mid(PRecord("KBOS"), 45), "NWS Wx garbled..." + Spaces(19));
  Observations("KBOSSA 1450 CLR 15 123/-5/-8/3609/992\r\n");
  ReadNwsData(k(), "NWSDATA.TXT");
  const std::string bos = PRecord("KBOS");
  EXPECT_EQ(Mid(bos, 45), Pad("360/009/T-05/D-08/B992/NWS data", 36));
  EXPECT_EQ(RTrim(WeatherLineText(bos, false)), "KBOS     360:09 MPH -05\xF8" "F Dp -08\xF8");
}

TEST_F(NwsTest, AFilledSiteIsLabelledWithItsTemperature) {
  k().io.screen.SetMode(9);
  k().exec.PageName = page::Map;
  k().map.Features.calls = true;
  k().cfg.Fading = false;
  k().map.ViewLat = 42.37f;
  k().map.ViewLon = 71;
  k().map.ViewRange = 64;
  // The view has moved since SetUp, so the cosine and then the scale are taken anew before a site
  // is drawn.
  TakeCosLat(k());
  SetViewScale(k());
  LoadNwsSites(k(), true);
  // The site is labelled with its identifier, then with its temperature
  // in the same place, over the identifier.
  int row = 0, col = 0;
  for (int r = 1; r <= 25 && row == 0; ++r) {
    if (const int c = Instr(k().io.screen.TextRow(r), "KBOS"); c > 0) row = r, col = c;
  }
  ASSERT_GT(row, 0) << "no KBOS label";
  Observations("KBOSSA 1250 CLR 15 123/68/50/2710/992\r\n");
  ReadNwsData(k(), "NWSDATA.TXT");
  // The blank after 068 matters: it covers the S of KBOS.
  EXPECT_EQ(Mid(k().io.screen.TextRow(row), col, 4), "068 ");
}

TEST_F(NwsTest, AMissingObservationFileIsReported) {
  EXPECT_EQ(ReadNwsData(k(), "NOFILE.TXT"), 0);
  EXPECT_EQ(k().exec.ErrorCode, 53);
}

}  // namespace
}  // namespace kv::test
