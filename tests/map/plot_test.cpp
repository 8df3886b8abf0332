// Station plotting: colours by type and age, visibility and filters,
// dead reckoning, leaders, labels, hurricane and range circles, tracking.
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "map/plot.h"
#include "map/position_text.h"
#include "plot_fixture.h"

namespace kv::test {
namespace {

// The view centre 39 N 77 W plots at (320, 175).
const std::string kCentre = PosText(39, 77);

// Checks how one station record becomes pixels and text, and the helpers that decide its age,
// filter, extension fields, range figures and label. Most tests build an 80-column record with
// Rec, draw it with Plot and probe single pixels or count colours in small boxes around the place
// where the symbol, leader or circle should be. SetUp switches fading, dead reckoning, labels and
// headings off, and a test turns on what it examines. The program object is new for each test, but
// within a test settings and pixels stay, so cases clear the screen and set their options again.
class DrwUnitTest : public PlotTest {
 protected:
  // The base class has to run first, since k() has no object before it. The receive stamp equals
  // the default stamp of Rec, which gives a default record the age 0.
  void SetUp() override {
    PlotTest::SetUp();
    k().st.ReceiveStamp = "221200";
    k().cfg.Fading = false;
    k().cfg.DeadReckoning = false;
    k().map.Features.calls = false;
    k().map.Features.headings = false;
  }
  // The range goes in as 0, an ordinary plot and no replay step, and what DrwUnit writes back is
  // dropped. Tests that need the range or a plot index call DrwUnit themselves.
  void Plot(const std::string& record, int mode = 0, float mark = 0, const std::string& filter = "") {
    float range = 0;
    DrwUnit(k(), range, record, mark, filter, 0, mode);
  }
  std::string Rec(const std::string& type, const std::string& symbol, const std::string& ext = "",
                  const std::string& comment = "", const std::string& pos = kCentre,
                  const std::string& stamp = "221200") {
    return StationRecord("N0CALL-9", stamp, type, pos, symbol, ext, comment);
  }
  int At(int x, int y) { return screen().Point(x, y); }
};

TEST_F(DrwUnitTest, ColourByTypeModeAndContents) {
  const struct {
    const char* name;
    // Rec writes ext from column 45 and comment from column 52. A leading blank in comment
    // therefore puts a word at 53, and five blanks in ext put it at 50, where WIDE-R is not
    // recognised and the type's light red stays.
    std::string type, symbol, ext, comment;
    int mode;
    int colour;
  } cases[] = {
      {"time-stamped report", "@", "/", "", "", 0, kWhite},
      {"plain report", "=", "/", "", "", 0, kLightRed},
      {"own object", "+", "/", "", "", 0, kYellow},
      {"killed object", "_", "/", "", "", 0, kDarkGrey},
      {"object not sent", "*", "/", "", "", 0, kLightMagenta},
      {"status type", "[", "/", "", "", 0, kLightGrey},
      {"previous position", "@", "/", "", "", 2, kBlue},
      {"raw weather", "@", "/", "", " raw", 0, kLightGrey},
      {"weather station", "@", "_", "", "", 0, kLightBlue},
      {"weather even when previous", "@", "_", "", "", 2, kLightBlue},
      {"WIDE-R at 45", "=", "/", "WIDE-R", "", 0, kLightGreen},
      {"WIDE-R at 53", "=", "/", "", " WIDE-R", 0, kLightGreen},
      {"WIDE-R at 50", "=", "/", "     WIDE-R", "", 0, kLightRed},
      {"CZAR at 53", "@", "/", "", " CZAR", 0, kLightRed},
  };
  for (const auto& c : cases) {
    screen().Cls();
    Plot(Rec(c.type, c.symbol, c.ext, c.comment), c.mode);
    // Reads one pixel right of the centre, a point that both symbols used here light in the
    // station's colour.
    EXPECT_EQ(At(321, 175), c.colour) << c.name;
  }
}

TEST_F(DrwUnitTest, UpdatedStationInDxModeIsLightRed) {
  k().cfg.DxMode = true;
  // Mode 1 marks an updated station. The second plot, with mode 0, shows that DX mode alone does
  // not change the colour.
  Plot(Rec("@", "/"), 1);
  EXPECT_EQ(At(321, 175), kLightRed);
  screen().Cls();
  Plot(Rec("@", "/"), 0);
  EXPECT_EQ(At(321, 175), kWhite);
}

TEST_F(DrwUnitTest, FadedByAge) {
  k().cfg.Fading = true;
  const struct {
    // Age is measured against 221200: 221000 is exactly 2 hours old and keeps its colour, 220959
    // is a minute older and turns dark grey.
    const char* stamp;
    std::string symbol;
    int colour;
  } cases[] = {
      {"221200", "/", kWhite},    {"221100", "/", kWhite}, {"221000", "/", kWhite},  // at 2 hours not yet faded
      {"220959", "/", kDarkGrey}, {"220700", "_", kDarkGrey},                        // weather at 5 hours too
      {"220700", "/", kDarkGrey}, {"221100", "_", kLightBlue},
  };
  for (const auto& c : cases) {
    screen().Cls();
    Plot(Rec("@", c.symbol, "", "", kCentre, c.stamp));
    EXPECT_EQ(At(321, 175), c.colour) << c.stamp << " " << c.symbol;
  }
  // The same five-hour-old report stays white once fading is off, so age alone does not change the
  // colour.
  k().cfg.Fading = false;
  screen().Cls();
  Plot(Rec("@", "/", "", "", kCentre, "220700"));
  EXPECT_EQ(At(321, 175), kWhite);
}

TEST_F(DrwUnitTest, TemplatePositionAndFarStationsAreNotDrawn) {
  // With labels on, a station that should be skipped would also give itself away by its call.
  k().map.Features.calls = true;
  Plot(Rec("@", "/", "", "", "0000.00N/00000.00W"));
  EXPECT_EQ(LitAll(), 0);
  Plot(Rec("@", "/", "", "", PosText(49, 77)));   // ten degrees north: beyond twice the range
  Plot(Rec("@", ">", "", "", PosText(39, 60)));
  Plot(Rec("@", ">", "", "", PosText(40.2f, 77)));  // just off the top edge
  EXPECT_EQ(LitAll(), 0);
  // Reads the text rows as well as the pixels, to catch a label printed without its symbol.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trim(screen().TextRow(row)), "") << row;
}

TEST_F(DrwUnitTest, ShowJustFilters) {
  auto& ps = k().map.plot;
  // The filter counts only while ShowAll is off. A mark of -1 or the key "*" then lets a station
  // through that the filter would hide.
  ps.ShowAll = false;
  const struct {
    std::string filter, symbol;
    float mark;
    std::string key;
    bool shown;
  } cases[] = {
      {"DoM", ">", 0, "", true},  {"DoM", "-", 0, "", false}, {"DoM", "-", -1, "", true},
      {"DoW", "_", 0, "", true},  {"DoW", ">", 0, "", false}, {"K", "K", 0, "", true},
      {"K", "-", 0, "", false},   {"", "-", 0, "", false},    {"", "-", 0, "*", true},
      {"DoL", "-", 0, "", true},
  };
  for (const auto& c : cases) {
    screen().Cls();
    k().con.KeyCode = c.key;
    Plot(Rec("@", c.symbol), 0, c.mark, c.filter);
    EXPECT_EQ(LitAll() > 0, c.shown) << c.filter << " " << c.symbol << " mark " << c.mark;
  }
  // "DoL" hides the faded stations.
  k().con.KeyCode = "";
  // At 220700 the report is five hours old, so it counts as faded and "DoL" drops it; the last
  // case of the table showed the same symbol fresh.
  k().cfg.Fading = true;
  screen().Cls();
  Plot(Rec("@", "-", "", "", kCentre, "220700"), 0, 0, "DoL");
  EXPECT_EQ(LitAll(), 0);
}

TEST_F(DrwUnitTest, FilterMatchTable) {
  const struct {
    // "DoM" and "DoW" stand for groups of symbols, and "$" belongs to the weather group but not to
    // the mobile one. Other filters must equal the symbol, so an empty filter matches just an
    // empty symbol.
    const char* symbol;
    const char* filter;
    bool pass;
  } cases[] = {
      {">", "DoM", true},  {"'", "DoM", true},  {"^", "DoM", true},  {"Y", "DoM", true},
      {"$", "DoM", false}, {"-", "DoM", false}, {"", "DoM", false},  {"_", "DoW", true},
      {"W", "DoW", true},  {"$", "DoW", true},  {">", "DoW", false}, {"\x17", "DoW", true},
      {"-", "DoW", false}, {"-", "-", true},    {"-", "K", false},   {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterMatch(c.symbol, c.filter), c.pass) << c.symbol << " " << c.filter;
}

TEST_F(DrwUnitTest, StationAgeTable) {
  const struct {
    const char* now;
    // One leading character, day, hour and minute, then the zone mark: "z" for UTC, "/" for local
    // time. With a local clock at 12:00 and zone -5, UTC is 12 + 5 = 17:00, so a 10:00z stamp is 7
    // hours old. With a UTC clock a local 05:00 is 10:00 UTC, which leaves 2 hours.
    const char* field;
    bool clockUtc;
    float zone;
    float age;
  } cases[] = {
      {"221200", " 221000 ", false, -5, 2},
      {"221200", " 221230 ", false, -5, 0},    // in the future: 0
      {"221200", " 010000 ", false, -5, 48},   // clipped
      {"010100", " 312300 ", false, -5, 2},    // across the month's end
      {"221200", "@221000z", false, -5, 7},    // local clock, UTC stamp: zone added
      {"221200", "@221000/", false, -5, 2},    // local clock, local stamp
      {"221200", "@220500/", true, -5, 2},     // UTC clock, local stamp: zone subtracted
      {"221200", "@221000z", true, -5, 2},
      {"221200", "", false, -5, 48},           // no field: as old as can be
  };
  for (const auto& c : cases) {
    // All three inputs are set for each case, because they would otherwise carry over from the one
    // before.
    k().st.ReceiveStamp = c.now;
    k().cfg.ClockOnUtc = c.clockUtc;
    k().cfg.TimeZone = c.zone;
    EXPECT_NEAR(StationAge(k(), c.field), c.age, 1e-4) << c.now << " [" << c.field << "]";
  }
}

TEST_F(DrwUnitTest, ExtensionFieldsTable) {
  const struct {
    std::string symbol, ext, comment;
    // The numbers and the texts are read differently. In "0901045" the digit in the separator's
    // column counts for the speed, giving 1045, while the text keeps the three columns after it,
    // "045". Unreadable digits such as "%%%" become 0 and "000".
    float course, speed;
    // A record without a PHG or DFS field still gets a range field by default, and which one
    // depends on the symbol and on whether a course is given: ">" has PHG3020 with "090/045" and
    // PHG3130 with nothing. Bearing and quality come from the "/045/705" that starts the comment.
    std::string courseText, speedText, range, bearing, quality;
  } cases[] = {
      {">", "090/045", "", 90, 45, "090", "045", "PHG3020", "", ""},
      {">", "090@045", "", 90, 45, "090", "045", "PHG3020", "", ""},
      {">", "0901045", "", 90, 1045, "090", "045", "PHG3020", "", ""},
      {">", "090/%%%", "", 90, 0, "090", "000", "PHG3020", "", ""},
      {">", "", "", 0, 0, "000", "000", "PHG3130", "", ""},
      {"-", "PHG5132", "", 0, 0, "000", "000", "PHG5132", "", ""},
      {"-", "Pwr5132", "", 0, 0, "000", "000", "PHG5132", "", ""},
      {"_", "180/010", "", 180, 10, "180", "010", "PHG3130", "", ""},
      {"\\", "090/000", "/045/705", 90, 0, "090", "000", "PHG5230", "045", "705"},
      {"\\", "DFS2360", "/045/705", 0, 0, "000", "000", "DFS2360", "045", "705"},
  };
  for (const auto& c : cases) {
    const ExtensionData e = ExtensionFields(Rec("@", c.symbol, c.ext, c.comment));
    EXPECT_FLOAT_EQ(e.course, c.course) << c.ext;
    EXPECT_FLOAT_EQ(e.speed, c.speed) << c.ext;
    EXPECT_EQ(e.courseText, c.courseText) << c.ext;
    EXPECT_EQ(e.speedText, c.speedText) << c.ext;
    EXPECT_EQ(e.rangeField, c.range) << c.ext;
    EXPECT_EQ(e.dfBearing, c.bearing) << c.ext;
    EXPECT_EQ(e.dfQuality, c.quality) << c.ext;
  }
  // Short and empty records read as nothing at all.
  const ExtensionData e = ExtensionFields("N0CALL");
  EXPECT_EQ(e.course, 0);
  EXPECT_EQ(e.rangeField, "PHG3130");
}

TEST_F(DrwUnitTest, CourseLeaderPointsAlongTheCourse) {
  k().map.Features.headings = true;
  Plot(Rec("@", ">", "090/000"));
  // 9 x ln 2 = 6.2 pixels, stretched by 1 / cos 39 to about 8, east.
  EXPECT_EQ(At(326, 175), kWhite);
  EXPECT_EQ(At(328, 175), kWhite);
  EXPECT_NE(At(330, 175), kWhite);
  // DrwUnit keeps both ends of the leader so that a later replay step can erase it.
  EXPECT_EQ(k().map.plot.LastLeader.x, 320);
  EXPECT_EQ(k().map.plot.LastLeader.x2, 328);
  EXPECT_EQ(k().map.plot.LastLeader.y2, 175);
  // Course 0: straight up.
  screen().Cls();
  Plot(Rec("@", ">", "360/000"));
  // Five pixels above the centre; a leader still pointing east would leave this point unlit.
  EXPECT_EQ(At(320, 170), kWhite);
  // Without Headings no leader.
  k().map.Features.headings = false;
  screen().Cls();
  Plot(Rec("@", ">", "090/000"));
  EXPECT_NE(At(328, 175), kWhite);
  // The previous position's leader is dark grey.
  k().map.Features.headings = true;
  screen().Cls();
  Plot(Rec("@", ">", "360/000"), 2);
  EXPECT_EQ(At(320, 170), kDarkGrey);
}

TEST_F(DrwUnitTest, DeadReckoningMovesTheSymbol) {
  k().cfg.DeadReckoning = true;
  // 60 mph for one hour, due east: 60 miles = 1.287 degrees of longitude
  // at 39 N, about 214 pixels at range 64.
  std::string rec = Rec("@", "/", "090/060");
  // Overwrites the type and the report time from column 18 on, eight characters in all. Reported
  // at 11:00 and received at 12:00, the station has moved on for one hour.
  SetMid(rec, 18, "@221100z");
  // The stamp ends in "z", so the clock must be on UTC too; otherwise the time zone would be added
  // to the hour.
  k().cfg.ClockOnUtc = true;
  Plot(rec);
  // 60 miles over 60 x cos 39 = 46.6 miles per degree make 1.287 degrees, which the view's scale
  // turns into pixels. The check below holds the result near 214.
  const int dx = static_cast<int>(std::lround(60 / (60 * std::cos(39 / 57.29578)) * k().map.PixPerDeg *
                                              k().map.XFactor));
  EXPECT_NEAR(dx, 214, 1);
  EXPECT_EQ(At(320 + dx + 1, 175), kLightCyan);    // drawn light cyan at the reckoned point
  EXPECT_GT(Count(316, 171, 324, 179, kWhite), 4);  // white ring at the reported point
  EXPECT_EQ(At(330, 175), kLightGrey);             // light grey line between
  // At range 16 the 60 miles are beyond twice the range: no reckoning.
  SetView(39, 77, 16);
  screen().Cls();
  Plot(rec);
  // Without reckoning the symbol is back at the reported point in its usual white, and no light
  // cyan is left anywhere on the 640 x 350 screen.
  EXPECT_EQ(At(321, 175), kWhite);
  EXPECT_EQ(Count(0, 0, 639, 349, kLightCyan), 0);
  // Off: drawn where reported.
  SetView(39, 77, 64);
  k().cfg.DeadReckoning = false;
  screen().Cls();
  Plot(rec);
  EXPECT_EQ(At(321, 175), kWhite);
  EXPECT_EQ(Count(0, 0, 639, 349, kLightCyan), 0);
}

TEST_F(DrwUnitTest, CallsignLabel) {
  k().map.Features.calls = true;
  Plot(Rec("@", "/"));
  // Row (175 + 1) / 14 = 12.6, column 320 / 8 + 3 = 43.
  EXPECT_EQ(screen().TextRow(13).substr(42, 9), "N0CALL-9 ");
  // Faded stations get no label.
  k().cfg.Fading = true;
  screen().Cls();
  Plot(Rec("@", "/", "", "", kCentre, "220700"));
  EXPECT_EQ(Trim(screen().TextRow(13)), "");
  // Labels near the right edge are cut, beyond it left out.
  screen().Cls();
  CallLabel(k(), 600, 175, "/", 0, 0, "N0CALL-9", 15);
  // x 600 gives column 600 / 8 + 3 = 78. Two characters are kept, so the label ends at column 79.
  // At x 620 the column would be 80.5, and nothing is printed.
  EXPECT_EQ(Trim(screen().TextRow(13)), "N0");
  screen().Cls();
  CallLabel(k(), 620, 175, "/", 0, 0, "N0CALL-9", 15);
  EXPECT_EQ(Trim(screen().TextRow(13)), "");
  // "*" hides the labels of unmarked stations; "J" those older than 2 hours.
  k().con.KeyCode = "*";
  CallLabel(k(), 320, 175, "/", 0, 0, "N0CALL-9", 15);
  EXPECT_EQ(Trim(screen().TextRow(13)), "");
  // A mark of -1 keeps the label in spite of the "*" key.
  CallLabel(k(), 320, 175, "/", 0, -1, "N0CALL-9", 15);
  EXPECT_EQ(Trim(screen().TextRow(13)), "N0CALL-9");
  // Needed before the "J" case, which expects an empty row: the marked station's label still
  // stands there.
  screen().Cls();
  k().con.KeyCode = "J";
  CallLabel(k(), 320, 175, "/", 3, 0, "N0CALL-9", 15);
  EXPECT_EQ(Trim(screen().TextRow(13)), "");
}

TEST_F(DrwUnitTest, MilepostLabelIsItsBracedText) {
  k().map.Features.calls = true;
  SetView(39, 77, 16);
  Plot(Rec("@", "m", "", " {MM 42}"));
  // Index 40 is column 41, two columns left of an ordinary call label. The braces are not printed,
  // and the call does not appear in place of the text.
  EXPECT_EQ(screen().TextRow(13).substr(40, 5), "MM 42");
  SetView(39, 77, 64);
  screen().Cls();
  Plot(Rec("@", "m", "", " {MM 42}"));
  EXPECT_EQ(Trim(screen().TextRow(13)), "");
}

TEST_F(DrwUnitTest, HurricaneCircles) {
  SetView(39, 77, 256);
  Plot(Rec("@", "@", "", " HC>045&120"));
  const float scale = k().map.PixPerDeg / 51;  // pixels per mile of radius
  // The radii come from the comment: 45 after ">" and 120 after "&", both in miles.
  const int r1 = static_cast<int>(std::lround(45 * scale)), r2 = static_cast<int>(std::lround(120 * scale));
  // Looks where the circle crosses the centre row on the right. The box is 3 pixels wide and 5
  // high, which allows for rounding of the radius and the curve.
  EXPECT_GT(Count(320 + r1 - 1, 173, 320 + r1 + 1, 177, kLightRed), 0);
  EXPECT_GT(Count(320 + r2 - 1, 173, 320 + r2 + 1, 177, kYellow), 0);
  EXPECT_EQ(At(321, 175), kLightRed);  // "HC" colours the symbol light red
}

TEST_F(DrwUnitTest, RangeFigures) {
  // The digits are power, height, gain and direction: 5 gives 25, 1 gives 20, 3 gives 10^0.3 =
  // 1.995, and 0 gives no direction. Direction goes in steps of 45 degrees, so 2 is 90, and 9
  // would be 405 but is held at 360.
  RangeCircle rc = RangeFigures("PHG5130", false);
  EXPECT_FLOAT_EQ(rc.power, 25);
  EXPECT_FLOAT_EQ(rc.height, 20);
  EXPECT_NEAR(rc.gain, 1.995, 0.001);
  EXPECT_FLOAT_EQ(rc.direction, 0);
  EXPECT_NEAR(rc.range, 7.95, 0.01);
  EXPECT_FLOAT_EQ(RangeFigures("PHG5132", false).direction, 90);
  EXPECT_FLOAT_EQ(RangeFigures("PHG0130", false).power, 0.8f);
  // A DFS field does not state a power, so 10 is taken. With the second argument true the first
  // digit lowers it: 2 gives 2.5.
  EXPECT_FLOAT_EQ(RangeFigures("DFS2130", false).power, 10);
  EXPECT_FLOAT_EQ(RangeFigures("DFS2130", true).power, 2.5);
  EXPECT_FLOAT_EQ(RangeFigures("DFS0130", true).power, 10);  // no division by zero
  EXPECT_FLOAT_EQ(RangeFigures("PHG5139", false).direction, 360);
  // An empty field still yields a range above 0.
  EXPECT_GT(RangeFigures("", false).range, 0);
}

TEST_F(DrwUnitTest, RangeCircleIsDrawnAndMovedAlongItsDirection) {
  SetView(39, 77, 8);
  k().map.plot.PhgMode = -1;
  float range = 0;
  DrwUnit(k(), range, Rec("@", "-", "PHG5130"), 0, "", 0, 0);
  // The range comes back through the argument, here the 7.95 miles that RangeFigures gives for the
  // same digits.
  EXPECT_NEAR(range, 7.95, 0.01);
  // PixPerDeg / 51 is the number of pixels for a mile of radius, as with the hurricane circles.
  const int r = static_cast<int>(std::lround(7.95 * k().map.PixPerDeg / 51));
  EXPECT_GT(Count(320 - r - 1, 173, 320 - r + 1, 177, kWhite), 0);
  screen().Cls();
  range = 0;  // a non-zero range going in would mark a replay step
  DrwUnit(k(), range, Rec("@", "-", "PHG5132"), 0, "", 0, 0);
  // Direction digit 2 is east, and the centre moves a third of the range that way: 7.95 / 3 = 2.65
  // miles, divided by 60 x cos 39 to get degrees of longitude, then scaled to pixels.
  const float shift = 7.95f / 3 / (60 * std::cos(39 / 57.29578f)) * k().map.PixPerDeg * k().map.XFactor;
  const int cx = static_cast<int>(std::lround(320 + shift));
  EXPECT_GT(Count(cx + r - 1, 173, cx + r + 1, 177, kWhite), 0);
  // The right and left edges together prove that the whole circle moved and kept its radius.
  EXPECT_GT(Count(cx - r - 1, 173, cx - r + 1, 177, kWhite), 0);
  // Without the range plot no circle.
  k().map.plot.PhgMode = 0;
  screen().Cls();
  range = 0;
  DrwUnit(k(), range, Rec("@", "-", "PHG5132"), 0, "", 0, 0);
  EXPECT_EQ(Count(cx + r - 1, 173, cx + r + 1, 177, kWhite), 0);
}

TEST_F(DrwUnitTest, AutoTrackBringsTheStationBack) {
  SetView(39, 77, 64);
  // The distance in longitude at which tracking starts, about 1.10 degrees at range 64. Half the
  // screen is about 1.92 degrees, and 1.10 / 1.92 gives the 57 % used below.
  const float kLon = 64 / (75 * k().map.CosLat);
  const float half = 320 / (k().map.PixPerDeg * k().map.XFactor);  // degrees to the screen edge
  // Inside the middle: nothing moves.
  EXPECT_FALSE(AutoTrack(k(), 39, 77 - 0.5f * half, false));
  EXPECT_FLOAT_EQ(k().map.ViewLon, 77);
  // Past 57 % of the half width, east: back to about 46 % on the same side.
  const float lon = 77 - 0.6f * half;
  EXPECT_TRUE(AutoTrack(k(), 39.1f, lon, false));
  // The view goes to 0.8 of the limit from the station, and 0.8 x 57 % is the 46 % checked next.
  // Stopping short of the limit keeps the following small move from shifting the map again.
  EXPECT_NEAR(k().map.ViewLon, lon + 0.8f * kLon, 1e-4);
  EXPECT_NEAR((k().map.ViewLon - lon) / half, 0.457, 0.01);
  // When the longitude triggers the move, the latitude is set to the station's own.
  EXPECT_FLOAT_EQ(k().map.ViewLat, 39.1f);
  // North beyond 0.7 x range / 75 degrees.
  SetView(39, 77, 64);
  EXPECT_TRUE(AutoTrack(k(), 39.7f, 77, false));
  // The limit is 0.7 x 64 / 75 = 0.597 degrees, which a station 0.7 degrees north passes. The view
  // ends 0.8 x 0.597 = 0.478 degrees south of it, at about 39.222.
  EXPECT_NEAR(k().map.ViewLat, 39.7f - 0.8f * 0.7f * 64 / 75, 1e-4);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 77);
}

TEST_F(DrwUnitTest, ShowJustMenu) {
  const struct {
    // "S" asks for further keys, and "MVC" after it ends in the symbol ">". Return, at once or
    // after "S", and a key without a meaning change nothing.
    const char* keys;
    const char* filter;
    bool changed;
  } cases[] = {{"L", "DoL", true}, {"M", "DoM", true}, {"W", "DoW", true}, {"SMVC", ">", true},
               {"\r", "", false},  {"S\r", "", false}, {"X", "", false}};
  for (const auto& c : cases) {
    auto& ps = k().map.plot;
    // Puts back what the case before may have changed, so that each case starts with all stations
    // shown and no fading.
    ps.ShowAll = true;
    ps.ShowJust = "";
    k().cfg.Fading = false;
    // Drops keys that the case before may have left unread.
    tp().keyboard.Clear();
    for (const char* p = c.keys; *p; ++p) tp().keyboard.Push(std::string(1, *p));
    EXPECT_EQ(ShowJustMenu(k()), c.changed) << c.keys;
    EXPECT_EQ(ps.ShowJust, c.filter) << c.keys;
    EXPECT_EQ(ps.ShowAll, !c.changed) << c.keys;
    // "L" also turns fading on, since "DoL" hides stations by being faded.
    EXPECT_EQ(k().cfg.Fading, std::string(c.keys) == "L") << c.keys;
  }
  k().map.plot.ShowJust = "DoM";
  k().map.plot.ShowAll = false;
  ShowJustNote(k());
  EXPECT_NE(screen().TextRow(1).find("   ONLY Mobile Symbols"), std::string::npos);
}

TEST_F(DrwUnitTest, PlotAllDrawsEveryStationWithItsMark) {
  auto& t = k().st;
  t.PList[0] = Rec("@", "/", "", "", PosText(39, 77));
  t.PList[1] = Rec("@", "-", "", "", PosText(39.2f, 77.2f));
  t.PList[2] = Rec("@", "-", "", "", PosText(38.8f, 76.8f));
  // The index of the last record, not a count: three records are in the table.
  t.PCount = 2;
  t.MarkFlag[2] = -1;
  k().map.plot.ShowAll = false;
  k().map.plot.ShowJust = "DoM";
  PlotAllStations(k());
  EXPECT_EQ(At(321, 175), kBlack);  // "/" is no mobile symbol
  // A box around the symbol at 39.2 N 77.2 W, taller above the point than below. The house there
  // is unmarked and not mobile, so the box stays empty.
  EXPECT_EQ(Lit(Xval(k(), 77.2f) - 8, Yval(k(), 39.2f) - 12, Xval(k(), 77.2f) + 8, Yval(k(), 39.2f) + 5), 0);
  // The same symbol shows here, because the mark in MarkFlag[2] outranks the filter. This proves
  // that the marks are passed on by table index.
  EXPECT_GT(Lit(Xval(k(), 76.8f) - 8, Yval(k(), 38.8f) - 12, Xval(k(), 76.8f) + 8, Yval(k(), 38.8f) + 5), 10);
}

TEST_F(DrwUnitTest, GarbageRecordsDoNotCrash) {
  k().map.Features.calls = true;
  k().map.Features.headings = true;
  k().cfg.DeadReckoning = true;
  k().map.plot.PhgMode = -1;
  // Empty, shorter and longer than 80 columns, bytes above 127, and fields with numbers far out of
  // range. The options above are all on, so these records reach the code for labels, leaders,
  // reckoning and circles.
  const std::string junk[] = {"", "X", std::string(80, '\xff'), std::string(200, '9'),
                              Rec("@", "@", "999/999", ">>>&&&out99"), Rec("@", "l", "999/999", "{999"),
                              Rec("@", "\\", "DFS9999", "/999/999")};
  for (const auto& r : junk) Plot(r);
  SUCCEED();
}


TEST_F(DrwUnitTest, ReplayStepErasesThePreviousLeader) {
  k().map.Features.headings = true;
  screen().Line(100, 100, 110, 100, kWhite);
  // Made to match the line drawn by hand above, so the replay step takes it for the leader of the
  // previous position.
  k().map.plot.LastLeader = {100, 100, 110, 100};
  // Any non-zero range going in makes this a replay step.
  float replay = 1;
  DrwUnit(k(), replay, Rec("@", ">", "090/000"), -1, "", 0, 0);
  EXPECT_EQ(Count(100, 100, 110, 100, kWhite), 0);
  EXPECT_EQ(At(321, 176), kLightCyan);  // replayed positions are light cyan
  // The new leader replaces the erased one, ready for the next step.
  EXPECT_EQ(k().map.plot.LastLeader.x2, 328);
}

TEST_F(DrwUnitTest, AltitudeInPerspective) {
  k().map.PerspectiveOn = true;
  k().map.AltScale = 10;
  k().cfg.GroundLevel = 0;
  // 10000 ft at 10000 ft per mark: 292 x 2 / 10 = 58 pixels above row 292.
  Plot(Rec("@", "/", "", " /A=010000"));
  float gx = 320, gy = 175;
  // Changes gx and gy in place to the tilted point on the ground, where the ring and the foot of
  // the stem belong.
  Perspective(k(), gx, gy);
  const int top = static_cast<int>(std::lround(292 - 58.4));
  EXPECT_EQ(At(static_cast<int>(std::lround(gx)) + 1, top), kWhite);  // the station up there
  EXPECT_GT(Count(static_cast<int>(gx) - 4, static_cast<int>(gy) - 4, static_cast<int>(gx) + 4,
                  static_cast<int>(gy) + 4, kWhite),
            4);  // ring on the ground
  // Halfway between the raised symbol and the ground point, clear of both.
  EXPECT_EQ(At(static_cast<int>(std::lround(gx)), (top + static_cast<int>(gy)) / 2), kLightGrey);  // grey stem
  // Without an altitude the station sits at its tilted point.
  screen().Cls();
  Plot(Rec("@", "/"));
  EXPECT_EQ(At(static_cast<int>(std::lround(gx)) + 1, static_cast<int>(std::lround(gy))), kWhite);
}

TEST_F(DrwUnitTest, DfBearingLine) {
  k().map.Features.headings = true;
  SetView(39, 77, 16);
  // Bearing 90, quality 108: solid yellow line east for 8 x 16 = 128 miles.
  Plot(Rec("@", "\\", "000/000", "/090/108"));
  EXPECT_EQ(At(400, 175), kYellow);
  EXPECT_EQ(At(630, 175), kYellow);
  // The bearing line runs one way from the station, so the west side stays free of yellow.
  EXPECT_NE(At(200, 175), kYellow);
  // Quality 101: the dotted pattern 4^1 - 1 leaves gaps.
  screen().Cls();
  Plot(Rec("@", "\\", "000/000", "/090/101"));
  // Of 300 pixels a solid line would light them all, so 10 to 100 accepts a line with gaps. By the
  // same rule quality 108 gives 4^8 - 1 = 65535, sixteen set bits, hence the solid line above.
  const int yellow = Count(340, 175, 639, 175, kYellow);
  EXPECT_GT(yellow, 10);
  EXPECT_LT(yellow, 100);
  // No bearing without Headings or without quality.
  k().map.Features.headings = false;
  screen().Cls();
  Plot(Rec("@", "\\", "000/000", "/090/108"));
  EXPECT_EQ(Count(340, 175, 639, 175, kYellow), 0);
}

TEST_F(DrwUnitTest, DfSignalPlotFillsWithTheIndexColour) {
  SetView(39, 77, 8);
  k().map.plot.PhgMode = 2;
  float range = 0;
  DrwUnit(k(), range, Rec("@", "\\", "DFS2130", "/000/000"), 0, "", 5, 0);
  EXPECT_GT(range, 0);
  // Off the centre but well inside the circle, so an outline alone would not pass.
  EXPECT_EQ(At(330, 180), kLightCyan);  // plot index 5: light cyan, filled
  EXPECT_EQ(At(320, 175), kLightCyan);  // no symbol in the signal plot
}


TEST_F(DrwUnitTest, DotsAndTheRangeCircleModes) {
  // Track replay draws every station as the dot symbol.
  k().map.plot.DotsOn = true;
  Plot(Rec("@", ">"));
  // Equal counts mean that nothing is lit outside the 9 x 9 box of the dot, although the record
  // asks for another symbol.
  EXPECT_EQ(LitAll(), Lit(316, 171, 324, 179));
  EXPECT_EQ(At(321, 175), kWhite);
  k().map.plot.DotsOn = false;
  // After a DF pass (mode 3) a station gets its circle in its own colour,
  // except one with a DFS value: its signal circle of the pass stands alone.
  SetView(39, 77, 8);
  k().map.plot.PhgMode = 3;
  const int r = static_cast<int>(std::lround(RangeFigures("PHG5130", false).range * k().map.PixPerDeg / 51));
  screen().Cls();
  Plot(Rec("@", "-", "PHG5130"));
  EXPECT_GT(Count(320 - r - 1, 173, 320 - r + 1, 177, kWhite), 0);
  // Taken from the station's own DFS field, so the check looks exactly where its circle would
  // cross the centre row.
  const int rd = static_cast<int>(std::lround(RangeFigures("DFS5130", false).range * k().map.PixPerDeg / 51));
  screen().Cls();
  Plot(Rec("@", "\\", "DFS5130", "/000/000"));
  EXPECT_EQ(Count(320 - rd - 1, 173, 320 - rd + 1, 177, kWhite), 0);
}


TEST_F(DrwUnitTest, AnyBytesInARecordAreSurvived) {
  k().map.Features.calls = true;
  k().map.Features.headings = true;
  k().cfg.DeadReckoning = true;
  k().cfg.Fading = true;
  // A fixed seed, so a failing record turns up again at the same i.
  std::mt19937 rng(7);
  // Characters that the fields and marks of a record are made of, so that changed columns often
  // still look like something to parse.
  const std::string alphabet = "0123456789./@*_-+!z>WIDE-RCZAR{}PHGDFSA=raw \\lm@TDTSHC&out%";
  for (int i = 0; i < 3000; ++i) {
    // The options step with different periods, so the circle modes meet perspective, cut records,
    // filters and plot modes in many combinations.
    k().map.plot.PhgMode = std::array<int, 4>{0, -1, 2, 3}[i % 4];
    k().map.PerspectiveOn = i % 5 == 0;
    std::string r = Rec("@", ">", "090/045", "", PosText(39.01f, 77.01f));
    const int n = static_cast<int>(rng() % 30);
    for (int j = 0; j < n; ++j) {
      const int col = 1 + static_cast<int>(rng() % 80);
      // Two draws in three come from the alphabet, the third is any byte at all.
      const char c = rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
      SetMid(r, col, std::string(1, c));
    }
    // Every seventh record is cut to between 0 and 79 characters, for the reads past its end.
    if (i % 7 == 0) r = r.substr(0, rng() % 80);
    // Odd rounds are replay steps, and the same rounds pass the mark -1.
    float range = static_cast<float>(i % 2);
    DrwUnit(k(), range, r, static_cast<float>(-(i % 2)), i % 3 ? "" : "DoW", static_cast<float>(i % 12), i % 3);
    // Whatever the record held, only the 16 colours reach the page.
    if (i % 100 == 0) {
      // Reading a whole page is slow, so it is done once in 100 records. The message prints the
      // latest record, though an earlier one may have left the pixel.
      for (uint8_t px : screen().Page(0)) ASSERT_LT(px, 16) << r;
    }
  }
  // And the plotter still works afterwards.
  k().map.PerspectiveOn = false;
  k().map.plot.PhgMode = 0;
  screen().Cls();
  Plot(Rec("@", "/"));
  EXPECT_EQ(At(321, 175), kWhite);
  // DrwUnit sets this text when it is through, so the last plot ran to its end.
  EXPECT_EQ(k().exec.ErrorSite, "Finished DrwUnit");
}

}  // namespace
}  // namespace kv::test
