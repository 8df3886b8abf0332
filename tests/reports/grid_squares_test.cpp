// Grid squares: locators to positions at the edges of the grid and back,
// bad locators, the meteor-scatter comment, the decoder's placing of
// grid-square reports, and the grid and CAP plots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/platform/screen.h"
#include "map/projection.h"
#include "reports/grid_squares.h"
#include "tests/map/map_fixture.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// For a locator that is not valid the position and precision are not compared. Four characters
// give a precision of 128, six give 8.
struct LocatorCase {
  const char* name;
  std::string text;
  bool valid;
  double lat, lon;  // expected position (degrees, west positive)
  int precision;
};

// With the call "N0CALL" the spread is (78 + 48 - 110) for latitude and
// (67 + 65 - 110) for longitude.
const LocatorCase kLocators[] = {
    {"FN31 square", "[FN31]", true, 41 + 16.0 / 96, 74 - 0.5 - 36.0 / 32, 128},
    {"FN31pr sub-square", "[FN31pr]", true, 41 + 17 * 2.5 / 60 + 0.01 + 16.0 / 2400,
     74 - (5.0 * 'P' - 325) / 60 - 0.02 - 22.0 / 1200, 8},
    {"south-west corner of the grid", "[AA00aa]", true, -90 + 0.01 + 16.0 / 2400, 180 - 0.02 - 22.0 / 1200, 8},
    {"north-east corner of the grid", "[RR99xx]", true, 89 + 23 * 2.5 / 60 + 0.01 + 16.0 / 2400,
     -178 - (5.0 * 'X' - 325) / 60 - 0.02 - 22.0 / 1200, 8},
    {"lower case", "[fn31pr]", true, 41 + 17 * 2.5 / 60 + 0.01 + 16.0 / 2400,
     74 - (5.0 * 'P' - 325) / 60 - 0.02 - 22.0 / 1200, 8},
    {"field letters past R", "[ZZ99]", false, 0, 0, 0},
    {"field S", "[SA00aa]", false, 0, 0, 0},
    {"square not digits", "[FNAB]", false, 0, 0, 0},
    {"sub-square letters past X", "[FN31zz]", false, 0, 0, 0},
    {"digits for field letters", "[0031]", false, 0, 0, 0},
    {"empty", "", false, 0, 0, 0},
};

// An empty posText is the sign of a bad locator, and its comment is then just "c". The expected
// positions start at the south-west corner of the square, 41 N 74 W for FN31. The letters of a
// sub-square add 2.5 minutes of latitude or 5 of longitude each, so r adds 17 * 2.5 minutes and p
// 75 minutes, before the spread by call.
TEST(Locator, ToPosition) {
  for (const auto& c : kLocators) {
    const LocatorFix fix = ReadLocator(c.text, 0, "N0CALL    ", false);
    EXPECT_EQ(!fix.posText.empty(), c.valid) << c.name;
    if (!c.valid) {
      EXPECT_EQ(fix.comment, "c") << c.name;
      continue;
    }
    EXPECT_NEAR(fix.lat, c.lat, 1e-4) << c.name;
    EXPECT_NEAR(fix.lon, c.lon, 1e-4) << c.name;
    EXPECT_EQ(fix.precision, c.precision) << c.name;
    EXPECT_EQ(fix.posText.size(), 18u) << c.name;
  }
}

TEST(Locator, FourCharactersBlankTheMinutesDecimalsSixTheLastDigit) {
  const LocatorFix four = ReadLocator("[FN31]", 0, "N0CALL    ", false);
  // The latitude is 41 + 16/96 = 41.167 degrees, or 41 degrees 10 minutes. The longitude is 74 -
  // 0.5 - 36/32 = 72.375, or 72 degrees 22 minutes. The blanks fill the places of the point and
  // both decimals, so the text keeps its 18 characters.
  EXPECT_EQ(four.posText, "4110   N/07222   W");
  EXPECT_EQ(four.comment, "q");
  const LocatorFix six = ReadLocator("[FN31pr] hello", 0, "N0CALL    ", false);
  // Columns 7 and 17 hold the second decimal of the latitude and longitude minutes.
  EXPECT_EQ(Mid(six.posText, 7, 1), " ");
  EXPECT_EQ(Mid(six.posText, 17, 1), " ");
  EXPECT_EQ(six.comment, "? hello");
}

TEST(Locator, StationsOfOneSquareLandApartByCall) {
  const LocatorFix a = ReadLocator("[FN31pr]", 0, "N0CALL    ", false);
  const LocatorFix b = ReadLocator("[FN31pr]", 0, "W1XYZ     ", false);
  EXPECT_TRUE(a.lat != b.lat || a.lon != b.lon);
  EXPECT_EQ(CursorLocator(a.lat, a.lon), CursorLocator(b.lat, b.lon));
}

// The character after ^ is the heading in tens of degrees and goes on with A for 10, so A is 100
// and 9 is 090. The digit 5 behind it stands for 250 watts.
TEST(Locator, MeteorScatterBeamHeadingAndPower) {
  EXPECT_EQ(ReadLocator("[FN31pr]^A5", 0, "N0CALL    ", false).comment, "?100/250 watts Meteor Scatter!");
  EXPECT_EQ(ReadLocator("[FN31pr]^95", 0, "N0CALL    ", false).comment, "?090/250 watts Meteor Scatter!");
  // A heading out of range keeps the text as the comment.
  EXPECT_EQ(ReadLocator("[FN31pr]^05", 0, "N0CALL    ", false).comment, "?^05");
}

struct CursorCase {
  const char* name;
  float lat, lon;
  const char* locator;
};

// Boston is 108.94 degrees east of the date line: 5 fields of 20 (F), 4 squares of 2, and 0.94 *
// 12 = 11 sub-squares (l). At 90 N and 180 E the division would give an 18th step, S, which is not
// in the grid, so the result is held at RR99xx.
TEST(Locator, FromCursorPosition) {
  const CursorCase cases[] = {
      {"Boston", 42.36f, 71.06f, "FN42li"},
      {"Sydney", -33.87f, -151.21f, "QF56od"},
      {"south-west corner", -90, 180, "AA00aa"},
      {"north pole, date line west", 90, -180, "RR99xx"},
      {"greenwich on the equator", 0, 0, "JJ00aa"},
  };
  for (const auto& c : cases) EXPECT_EQ(CursorLocator(c.lat, c.lon), c.locator) << c.name;
}

TEST(Locator, BothWaysAcrossTheGrid) {
  for (float lat = -89.5f; lat < 90; lat += 7.3f) {
    for (float lon = -179.5f; lon < 180; lon += 11.7f) {
      const std::string loc = CursorLocator(lat, lon);
      const LocatorFix fix = ReadLocator("[" + loc + "]", 0, "N0CALL    ", false);
      ASSERT_FALSE(fix.posText.empty()) << loc;
      // The spread by call must not push a position out of its sub-square, or the way back would
      // give a neighbour. A sub-square is 1/24 degree high, which also bounds the latitude error
      // below.
      EXPECT_EQ(CursorLocator(fix.lat, fix.lon), loc) << lat << " " << lon;
      EXPECT_LT(std::fabs(fix.lat - lat), 1.0 / 24 + 1e-3);
    }
  }
}

class GridReportTest : public ReceiveTest {};

TEST_F(GridReportTest, GridSquareReportsArePlacedAndBadOnesAreNot) {
  Decode("W1GS>KIVO:[FN31]beacon");
  EXPECT_EQ(Mid(PRecord("W1GS"), 26, 18), ReadLocator("[FN31]", 0, "W1GS      ", false).posText);
  Decode("W2GS>KIVO:[FN31pr]");
  EXPECT_EQ(Mid(PRecord("W2GS"), 26, 18), ReadLocator("[FN31pr]", 0, "W2GS      ", false).posText);
  // These are field letters past R, five characters, a letter in place of a digit, sub-square
  // letters past X, and 300 letters without a closing bracket.
  const std::string bad[] = {"W3GS>KIVO:[ZZ99]", "W4GS>KIVO:[FN31A]", "W5GS>KIVO:[FN3A]x",
                             "W6GS>KIVO:[FN31zz]", "W7GS>KIVO:[" + std::string(300, 'A')};
  for (const auto& line : bad) {
    Decode(line);
    const std::string rec = PRecord(Mid(line, 1, 4));
    // A bad report may leave no record or one with an empty position. The calls in the list are
    // four characters long, so Mid finds them at the start of the line.
    EXPECT_TRUE(rec.empty() || Mid(rec, 26, 7) == "0000.00") << line;
    ExpectTablesConsistent();
  }
}

class GridPlotTest : public MapTest {};

TEST_F(GridPlotTest, GridLinesOnEvenDegreesAndTheCursorLocator) {
  View(41, 75, 128);
  k().map.CursorLat = 41.5f;
  k().map.CursorLon = 73.5f;
  PlotGridSquares(k());
  // This row must lie between the horizontal lines, or the check at 75 W would meet blue.
  const int y = 200;
  EXPECT_EQ(screen().Point(Xval(k(), 74), y), kBlue);
  EXPECT_EQ(screen().Point(Xval(k(), 76), y), kBlue);
  EXPECT_NE(screen().Point(Xval(k(), 75), y), kBlue);
  EXPECT_EQ(screen().Point(100, Yval(k(), 42)), kBlue);
  EXPECT_EQ(Left(screen().TextRow(4), 15), " Grid-SQ " + CursorLocator(41.5f, 73.5f));
}

// The sector starts at 41 N 75 W and has eight cells to a row, each a quarter of a degree, so cell
// 11 is 8 + 3. The broken line is counted as ignored and does not stop the loading.
TEST_F(GridPlotTest, CapGridSectorsAndCellNumbers) {
  std::filesystem::create_directories(tp().files.Root() / "SYSTEM");
  WriteFile("SYSTEM/CAPGRID.dat", "TEST1  41.00 75.00 08 04\r\nbroken line\r\n");
  View(40.5f, 74.5f, 32);
  PlotCapGrid(k());
  ASSERT_EQ(k().rep.CapSectors.size(), 1u);
  EXPECT_EQ(k().rep.CapCentreSector, 0);
  EXPECT_EQ(k().rep.IgnoredLines, 1);
  // The sector outline in yellow, and quarter-degree lines in yellow.
  EXPECT_EQ(screen().Point(Xval(k(), 75), Yval(k(), 40.6f)), kYellow);
  EXPECT_EQ(screen().Point(Xval(k(), 74.25f), 180), kYellow);
  // Cell 11 is row 2, column 3: its number ends left of its south-east corner.
  std::string all;
  for (int r = 1; r <= 25; ++r) all += screen().TextRow(r);
  EXPECT_NE(all.find(" 11"), std::string::npos);
}

// The bundled CAPGRID.dat: the sectional-chart areas of the United States.
class ShippedCapGridTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    std::filesystem::create_directories(tp().files.Root() / "SYSTEM");
    std::filesystem::copy_file(std::filesystem::path(KIVO_SOURCE_DIR) / "data" / "SYSTEM" / "CAPGRID.dat",
                               tp().files.Root() / "SYSTEM" / "CAPGRID.dat");
  }
  std::string Screenful() {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += screen().TextRow(r) + "\n";
    // The line break keeps a search from matching across the end of one row and the start of the
    // next.
    return all;
  }
};

// The sectors carry the names of charts, not of the nearest town, so Boston is expected in NEWYRK.
// The index is checked first because it is negative outside the sectors.
TEST_F(ShippedCapGridTest, TownsLieInTheirChartsSector) {
  ASSERT_TRUE(LoadCapGrid(k()));
  EXPECT_EQ(k().rep.CapSectors.size(), 37u);
  EXPECT_EQ(k().rep.IgnoredLines, 0);
  const struct {
    const char* town;
    float lat, lon;
    const char* sector;
  } towns[] = {
      {"Washington", 38.9f, 77.04f, "WASHNG"}, {"Boston", 42.36f, 71.06f, "NEWYRK"},
      {"Chicago", 41.88f, 87.63f, "CHICAG"},   {"Denver", 39.74f, 104.99f, "DENVER"},
      {"Seattle", 47.61f, 122.33f, "SEATTL"},  {"Los Angeles", 34.05f, 118.24f, "LOSANG"},
      {"Phoenix", 33.45f, 112.07f, "PHOENX"},  {"Dallas", 32.78f, 96.8f, "DALLAS"},
      {"Miami", 25.76f, 80.19f, "MIAMI"},      {"Atlanta", 33.75f, 84.39f, "ATLANT"},
      {"Minneapolis", 44.98f, 93.27f, "TWINCT"}, {"Albuquerque", 35.08f, 106.65f, "ALBUQU"},
      {"Salt Lake City", 40.76f, 111.89f, "SLTLAK"}, {"Houston", 29.76f, 95.37f, "HOUSTN"},
  };
  for (const auto& t : towns) {
    const int i = CapSectorAt(k(), t.lat, t.lon);
    ASSERT_GE(i, 0) << t.town << " lies in no sector";
    EXPECT_EQ(Trim(k().rep.CapSectors[size_t(i)].name), t.sector) << t.town;
  }
}

TEST_F(ShippedCapGridTest, TheCapPlotShowsSectorsAndCells) {
  // Zoomed out over Washington: the outlines (40 N is the chart's north
  // edge) and the names at their north-west corners.
  View(38.9f, 77.04f, 128);
  PlotCapGrid(k());
  EXPECT_EQ(screen().Point(Xval(k(), 77.04f), Yval(k(), 40)), kYellow);
  EXPECT_NE(Screenful().find("WASHNG"), std::string::npos) << Screenful();
  // Zoomed in: the cells of the chart, numbered from its north-west corner
  // at 40 N 79 W, 28 to a row. Washington lies in row 5, column 8.
  screen().Cls();
  View(38.9f, 77.04f, 16);
  PlotCapGrid(k());
  ASSERT_GE(k().rep.CapCentreSector, 0);
  EXPECT_EQ(Trim(k().rep.CapSectors[size_t(k().rep.CapCentreSector)].name), "WASHNG");
  // Washington is 1.1 degrees south and 1.96 west-to-east from the corner, in quarter degrees 4.4
  // and 7.84, so four full rows of 28 come before it and its cell is 120.
  EXPECT_NE(Screenful().find(std::to_string(4 * 28 + 8)), std::string::npos) << Screenful();
}

// No CAPGRID.dat is written here. The plot must come back with an empty sector list and leave the
// error code of the missing file.
TEST_F(GridPlotTest, AMissingCapFileDrawsNothing) {
  View(40.5f, 74.5f, 32);
  PlotCapGrid(k());
  EXPECT_TRUE(k().rep.CapSectors.empty());
  EXPECT_EQ(k().exec.ErrorCode, 53);
}

}  // namespace
}  // namespace kv::test
