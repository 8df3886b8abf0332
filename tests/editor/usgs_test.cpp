// USGS line graphs: the records, the category limits, the filter, and a
// load into a new map from a small category file.
#include "editor/usgs.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

// Feeds line graph records to ParseGrf, some built here with Coord and some read from the sample
// S01_RD.GRF, and checks the lines, the bad record count and the cut-short flag that come back.
// The rank limits, colours and line filter are tested as plain functions with no editor running.
// The scenarios then copy the sample into the MAPS directory of the test, open a map and type the
// commands, so that parser, filter and report row work together.
std::string Coord(const char* lat, const char* lon) { return Pad(std::string(lat) + " " + lon, kGrfRecord); }

TEST(Grf, RecordsOfALine) {
  // The header takes 20 characters: id RD00001, rank 13, count 000002, code 0021 and a blank.
  // Coordinates run degrees, minutes, seconds, so 391530 is 39 degrees 15 minutes 30 seconds.
  const std::string data = "RD00001130000020021 " + Coord("390000", "0770000") + Coord("391530", "0764512");
  const GrfRead r = ParseGrf(data);
  ASSERT_EQ(r.lines.size(), 1u);
  const GrfLine& l = r.lines[0];
  EXPECT_EQ(l.id, "RD00001");
  EXPECT_EQ(l.rank, 13);
  EXPECT_EQ(l.code, "0021");
  ASSERT_EQ(l.points.size(), 2u);
  EXPECT_DOUBLE_EQ(l.points[0].lat, 39);
  EXPECT_DOUBLE_EQ(l.points[0].lon, 77);
  EXPECT_NEAR(l.points[1].lat, 39 + 15 / 60.0 + 30 / 3600.0, 1e-12);
  EXPECT_NEAR(l.points[1].lon, 76 + 45 / 60.0 + 12 / 3600.0, 1e-12);
  EXPECT_EQ(GrfFeatureName(l), "RD00001-13-0021");
  EXPECT_FALSE(r.cutShort);
  EXPECT_EQ(r.badRecords, 0);
}

TEST(Grf, AFileCutShortKeepsTheWholeLines) {
  const std::string data = ReadAll(EditorData() / "S01_RD.GRF");
  const GrfRead whole = ParseGrf(data);
  ASSERT_EQ(whole.lines.size(), 3u);
  EXPECT_EQ(whole.badRecords, 1);  // "39AB00"
  EXPECT_FALSE(whole.cutShort);
  // Taking off 20 bytes removes the length of one record, 7 leaves a record in pieces. Both must
  // cost the last line and leave the two before it.
  for (size_t cut : {data.size() - 20, data.size() - 7}) {
    const GrfRead r = ParseGrf(std::string_view(data).substr(0, cut));
    EXPECT_TRUE(r.cutShort) << cut;
    EXPECT_EQ(r.lines.size(), 2u) << cut;
  }
  // A line end after the last record is not a cut.
  EXPECT_FALSE(ParseGrf(data + "\r\n").cutShort);
}

TEST(Grf, GarbageIsSkippedRecordByRecord) {
  // A header promising a million records, binary bytes, a blank record.
  std::string data = "RD00001139999990021 " + Coord("390000", "0770000");
  // The count field says 999999 and one coordinate follows, so the data ends inside the line.
  EXPECT_TRUE(ParseGrf(data).cutShort);
  data = std::string(20, '\xff') + std::string(20, ' ') + "RD00002 1000001    1" + Coord("395960", "0770000");
  const GrfRead r = ParseGrf(data);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].id, "RD00002");
  EXPECT_EQ(r.lines[0].points.size(), 0u);  // 60 seconds is no coordinate
  // The three are the 0xff record, the blank record and the coordinate with 60 seconds.
  EXPECT_EQ(r.badRecords, 3);
  // The bad coordinate still uses up the one record the header promised, so the line counts as
  // complete.
  EXPECT_FALSE(r.cutShort);
}

TEST(Grf, CategoryLimitsAndColours) {
  const struct {
    const char* cat;
    int rank;
    bool kept;
  } ranks[] = {{"RD", 0, true},  {"RD", 99, true}, {"WB", 0, true},  {"WB", 1, false}, {"WB", 4, false},
               {"WB", 5, true},  {"WB", 20, true}, {"WB", 21, false}, {"ST", 2, true},  {"ST", 3, false},
               {"ST", 5, true},  {"ST", 16, true}, {"ST", 17, false}, {"ST", 42, false}, {"ST", 43, true},
               {"ST", 50, true}, {"ST", 51, false}, {"RR", 50, true}};
  // The table sits on the edges of the ranges: WB keeps 20 and drops 21, ST drops 42 and keeps 43.
  for (const auto& c : ranks) EXPECT_EQ(RankKept(c.cat, c.rank), c.kept) << c.cat << c.rank;
  EXPECT_EQ(GrfColour("RD", 30), kLightGrey);
  EXPECT_EQ(GrfColour("RD", 22), kRed);
  EXPECT_EQ(GrfColour("RD", 15), kLightRed);
  EXPECT_EQ(GrfColour("RD", 3), kLightGreen);
  EXPECT_EQ(GrfColour("WB", 3), kLightCyan);
  EXPECT_EQ(GrfColour("RR", 3), kDarkGrey);
  // The directory is skipped and a lower-case name comes back in capitals.
  EXPECT_EQ(GrfCategory("C:\\MAPS\\S01_X"), "S0");
  EXPECT_EQ(GrfCategory("st.grf"), "ST");
}

TEST(Grf, TheFilterKeepsCornersAndEnds) {
  GrfLine line;
  // A straight diagonal of five points, then a turn north.
  for (int k = 0; k < 5; ++k) line.points.push_back({39 + 0.1 * k, 77 + 0.1 * k});
  line.points.push_back({39.41, 77.4});
  GrfFilter f;
  f.originLat = 39.5f;
  f.originLon = 77.5f;
  const GrfFiltered r = FilterGrfLine(line, f);
  std::vector<std::pair<int, int>> got;
  for (const MapPoint& m : r.stored) got.push_back({m.x, m.y});
  // Map units are (77.5 - lon) * 900 and (39.5 - lat) * 900, so the start gives 450, 450 and the
  // turn at 39.41 gives y = 81. The points at 270 and 180 lie inside the straight run and are not
  // stored.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{450, 450}, {360, 360}, {90, 90}, {90, 81}}));
  int dropped = 0;
  for (const GrfMark& m : r.marks) dropped += m.colour == kRed;
  EXPECT_EQ(dropped, 3);
  // Segments shorter than the shortest judged are straight whatever their slope.
  EXPECT_NEAR(GrfShortestSegment(900), 2.4 / 900, 1e-12);
  EXPECT_EQ(GrfShortestSegment(600), 0.004);
}

class UsgsScenario : public EditorTest {};

TEST_F(UsgsScenario, LoadIntoANewMap) {
  WriteFile("MAPS/S01_RD.GRF", ReadAll(EditorData() / "S01_RD.GRF"));
  Open("new.map");
  // A key pressed during the load stops it, so the save comes after.
  Run("{Alt-U}900\r39.5\r77.5\r\r\rRD\r\r");
  // ParseGrf finds three lines in this same file, yet two are counted as loaded.
  EXPECT_EQ(Trim(Row(43)), "Loaded 2 lines. 1 bad records skipped.");
  Pump("{Ctrl-S}\r");
  EXPECT_EQ(Saved("new.map"), ReadAll(EditorData() / "usgs.expected.map"));
  EXPECT_EQ(p().tools.usgsCategory, "RD.GRF");
  EXPECT_TRUE(p().tools.usgsOriginSet);
}

TEST_F(UsgsScenario, OverlayDrawsOnlyAndACutFileIsReported) {
  const std::string data = ReadAll(EditorData() / "S01_RD.GRF");
  WriteFile("MAPS/S01_RD.GRF", data.substr(0, data.size() - 7));
  Open("new.map");
  Run("URD\r\r");
  // The overlay leaves the map's count at 1 and its change counter at 0.
  EXPECT_EQ(p().map.Count(), 1);
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(Trim(Row(43)), "Overlaid 2 lines. The file ends inside a line: that line left out.");
  Pump("UNONE\r\r");
  EXPECT_NE(Row(43).find("-not-found"), std::string::npos);
}

TEST_F(UsgsScenario, AfterTheOverlayRedrawsWaitForSpace) {
  WriteFile("MAPS/S01_RD.GRF", ReadAll(EditorData() / "S01_RD.GRF"));
  Open("new.map");
  // The overlay's lines are red; the empty map draws nothing red itself.
  const auto redPixels = [&] {
    Screen& s = tp().screen;
    int n = 0;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) n += s.Point(x, y) == kRed;
    return n;
  };
  const auto redrawField = [&] { return Row(1).substr(55, 14); };
  Run("URD\r\r");
  const float range = p().view.range;
  const int overlaid = redPixels();
  ASSERT_GT(overlaid, 0);
  EXPECT_EQ(redrawField(), "NO ReDraw...  ");
  struct Step {
    const char* keys;
    bool overlayKept;
    const char* field;
  };
  const Step steps[] = {
      {"{PgDn}", true, "NO ReDraw...  "},      // a full redraw asked for: suppressed
      {"{Home}", true, "NO ReDraw...  "},
      {"{Ctrl-R}", true, "NO ReDraw...  "},    // redraw on again, but the hold holds
      {" ", false, "REDRAW ENABLED"},          // Space: the redraw asked for is made
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.keys);
    Pump(st.keys);
    EXPECT_EQ(redPixels() == overlaid, st.overlayKept);
    EXPECT_EQ(redrawField(), st.field);
  }
  EXPECT_EQ(p().view.range, 2 * range);  // PgDn's range, shown now
}

TEST_F(UsgsScenario, ALoadWithoutItsFileLeavesTheMap) {
  Open("small.map");
  // A copy, taken before the keys run, so the comparison below is with the state before the
  // command.
  const MapFile before = p().map.file;
  Run("{Alt-U}900\r39\r78\r\r\rNONE\r\r");
  EXPECT_NE(Row(43).find("-not-found"), std::string::npos);
  EXPECT_EQ(p().map.mods, 0);
  EXPECT_EQ(p().map.file.kind, before.kind);
  EXPECT_EQ(p().map.file.header, before.header);
  // The origin was typed before the file name, but a load that finds no file must not leave it
  // marked as set.
  EXPECT_FALSE(p().tools.usgsOriginSet);
}

}  // namespace
}  // namespace kv::test
