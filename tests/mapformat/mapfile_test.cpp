// The map file reader and writer shared by KIVO, PLANKO and the map-set builder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map/format/mapfile.h"

namespace kv {
namespace {

// Checks that map files are parsed, written and read back without losing anything. A file is seven
// number lines, a kind line, point records, an end record and labels; points are plain "x,y" text
// or three packed bytes. ReadMapFile and ParseMapFile fill a MapFile and report bad or skipped
// lines, while FormatMapFile and WriteMapFile turn one back into text. In memory a point with x =
// 0 is a record: it opens a feature with the colour in y or, as the last one, ends the points. The
// tests use fixture files or texts built with Head and Lines.
std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(KIVO_SOURCE_DIR) / "tests" / "mapformat" / "data" / name;
}

// Opens in binary so that CR LF pairs survive for the byte for byte comparisons. A file that can't
// be opened gives an empty string.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The seven number lines, in file order: the value, a comma, then a free comment.
const char* const kHead[] = {" 39.5 ,Decimal LAT  of map ORIGIN", " 77.5 ,Decimal LONG of map ORIGIN",
                             " 900 ,Pixels per degree",           " 38.94444 ,LAT of CENTER",
                             " 76.66 ,LON of CENTER",             " 33.33333 ,Map range from center",
                             " 1 ,Reserved"};

// Adds the kind line as the eighth. It decides how the point lines after it are read: "Compressed"
// means packed points, "ASCII" plain ones.
std::string Head(const std::string& kind) {
  std::string s;
  for (const char* l : kHead) s += std::string(l) + "\r\n";
  return s + kind + "\r\n";
}

// Settings for reading without loss: feature names are kept and a label name width of 0 leaves
// names as they stand. The default options drop the feature names and bring label names to 12
// characters, so they can't reproduce a file exactly.
MapReadOptions EditorOptions() {
  MapReadOptions o;
  o.maxPoints = 18000;
  o.maxLabels = 398;
  o.keepNames = true;
  o.labelNameWidth = 0;
  o.dropBlankLastLabel = true;
  return o;
}

TEST(CompressedPoint, EncodingAndDecodingAgreeOverTheWholeRange) {
  // Covers all 2048 x 1024 pairs, which is 11 bits of x and 10 of y, or 21 bits in three bytes.
  for (int x = 0; x <= 2047; ++x) {
    for (int y = 0; y <= 1023; ++y) {
      std::string e = EncodePoint(x, y);
      // Starts outside the valid range, so a decode that leaves an output unset is caught.
      int dx = -1, dy = -1;
      ASSERT_TRUE(DecodePoint(e, dx, dy)) << x << "," << y;
      ASSERT_EQ(dx, x);
      ASSERT_EQ(dy, y);
      // CR, LF and 0x1a are 13, 10 and 26, all below the lowest point byte, 27. A point holding
      // one of them could break its line or end the text early.
      for (char c : e) ASSERT_TRUE(c != '\r' && c != '\n' && c != '\x1a');
    }
  }
  EXPECT_EQ(EncodePoint(2047, 1023), std::string("\x9a\x9a\x9a"));
}

TEST(CompressedPoint, LinesThatAreNotPoints) {
  int x = 0, y = 0;
  EXPECT_FALSE(DecodePoint("", x, y));
  EXPECT_FALSE(DecodePoint("ab", x, y));
  EXPECT_FALSE(DecodePoint("abcd", x, y));
  EXPECT_FALSE(DecodePoint(std::string("\x1a\x40\x40"), x, y));  // below 27
  EXPECT_FALSE(DecodePoint(std::string("\x40\x40\x9b"), x, y));  // above 154
  // The three bytes "0,0" are a point, not a feature start.
  ASSERT_TRUE(DecodePoint("0,0", x, y));
  // The values fit bytes of 7 bits counted from 27. "0,0" gives 21, 17, 21: x = 21 x 16 + 2 = 338,
  // where 2 is the upper part of the last 21, and y = 17 x 8 + 5 = 141, where 5 is its lower three
  // bits.
  EXPECT_EQ(x, 338);
  EXPECT_EQ(y, 141);
}

TEST(MapFileRead, CompressedFixtureKeepsSpacesCommasAndFeatureStarts) {
  MapFile m;
  MapReadResult r = ReadMapFile(Fixture("compressed.map"), m, EditorOptions());
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.badLines, 0u);
  EXPECT_TRUE(m.KindCompressed());
  // Start record, five points (one line " \x1b " begins and ends with a
  // space, one is the bytes "0,0"), end record.
  ASSERT_EQ(m.points.size(), 7u);
  // The feature's start record: x is 0 and y holds the colour, 3.
  EXPECT_EQ(m.points[0].x, 0);
  EXPECT_EQ(m.points[0].y, 3);
  const int want[][2] = {{80, 5}, {338, 141}, {2047, 1023}, {1, 0}, {700, 300}};
  for (int i = 0; i < 5; ++i) {
    // Shifted by one because the start record occupies index 0.
    EXPECT_EQ(m.points[size_t(i) + 1].x, want[i][0]) << i;
    EXPECT_EQ(m.points[size_t(i) + 1].y, want[i][1]) << i;
  }
  EXPECT_EQ(m.points[6].x, 0);
  // There is one name per start record, then the text that follows the end record, so names run in
  // step with the x = 0 records.
  ASSERT_EQ(m.names.size(), 2u);
  EXPECT_EQ(m.names[0], "Creek");
  EXPECT_EQ(m.names[1], "Labels begin here");
  ASSERT_EQ(m.labels.size(), 1u);
  EXPECT_EQ(m.labels[0].name, "CREEK");
}

TEST(MapFileRead, CompressedFixtureSavesBackByteForByte) {
  MapFile m;
  ASSERT_TRUE(ReadMapFile(Fixture("compressed.map"), m, EditorOptions()).Ok());
  MapWriteResult w;
  EXPECT_EQ(FormatMapFile(m, true, &w), Slurp(Fixture("compressed.map")));
  // Passing true asks for packed points; w tells whether they were really written that way.
  EXPECT_TRUE(w.compressed);
}

TEST(MapFileRead, NewMapLoadsWithOnlyTheEndRecordAndSavesBackUnchanged) {
  MapFile m;
  MapReadResult r = ReadMapFile(Fixture("new.map"), m, EditorOptions());
  ASSERT_TRUE(r.Ok());
  EXPECT_TRUE(r.problems.empty());
  // Even a map without features holds one point, the end record.
  ASSERT_EQ(m.points.size(), 1u);
  EXPECT_EQ(m.points[0].x, 0);
  EXPECT_TRUE(m.labels.empty());
  EXPECT_FLOAT_EQ(m.OriginLat(), 39.5f);
  EXPECT_FLOAT_EQ(m.PixPerDeg(), 900);
  EXPECT_EQ(m.comments[0], "Decimal LAT  of map ORIGIN");
  EXPECT_EQ(FormatMapFile(m, false), Slurp(Fixture("new.map")));
  // A new map built in memory writes the same file.
  MapFile fresh = NewMapFile(39.5f, 77.5f, 900, 38.94444f, 76.66f, 33.33333f);
  // Equality here also fixes the default header comments and kind line that NewMapFile supplies.
  EXPECT_EQ(FormatMapFile(fresh, false), Slurp(Fixture("new.map")));
}

TEST(MapFileRead, PlainFixtureRoundTrips) {
  MapFile m;
  ASSERT_TRUE(ReadMapFile(Fixture("plain.map"), m, EditorOptions()).Ok());
  // Three of the eight are records with x = 0: two feature starts, with colours 10 and 12, and the
  // end record. That matches the three names.
  ASSERT_EQ(m.points.size(), 8u);
  EXPECT_EQ(m.points[0].y, 10);
  EXPECT_EQ(m.points[1].x, 1200);
  EXPECT_EQ(m.points[1].y, 480);
  EXPECT_EQ(m.points[3].y, 12);
  EXPECT_EQ(m.names, (std::vector<std::string>{"Interstate 95", "Route 40", "Labels begin here"}));
  ASSERT_EQ(m.labels.size(), 2u);
  EXPECT_FLOAT_EQ(m.labels[0].lat, 39.283f);
  EXPECT_FLOAT_EQ(m.labels[0].range, 64);
  EXPECT_EQ(FormatMapFile(m, false), Slurp(Fixture("plain.map")));
  // Written compressed and read back: the same points, colours, names, labels.
  MapFile back;
  ParseMapFile(FormatMapFile(m, true), back, EditorOptions());
  ASSERT_EQ(back.points.size(), m.points.size());
  for (size_t i = 0; i < m.points.size(); ++i) {
    EXPECT_EQ(back.points[i].x, m.points[i].x) << i;
    EXPECT_EQ(back.points[i].y, m.points[i].y) << i;
  }
  EXPECT_EQ(back.names, m.names);
  EXPECT_EQ(back.labels.size(), m.labels.size());
}

TEST(MapFileRead, KivoKeepsTwelveCharacterLabelNamesAndDropsFeatureNames) {
  MapFile m;
  ASSERT_TRUE(ReadMapFile(Fixture("plain.map"), m).Ok());
  EXPECT_TRUE(m.names.empty());
  ASSERT_EQ(m.labels.size(), 2u);
  // BALTIMORE has 9 letters and is padded with 3 spaces to 12.
  EXPECT_EQ(m.labels[0].name, "BALTIMORE   ");
}

TEST(MapFileRead, PlainAndCompressedFeatureStarts) {
  // In plain form "0,0" opens a feature; in compressed form only " 0,0" does.
  MapFile plain;
  // "0,0" and the colour line after it become one record, and so do " 0,-1" and its text line.
  // That makes four points: start, two positions, end.
  ParseMapFile(Head("ASCII") + Lines({"0,0", " 5 ,A", "10,10", "20,20", " 0,-1", "0,Labels begin here"}), plain);
  ASSERT_EQ(plain.points.size(), 4u);
  EXPECT_EQ(plain.points[0].x, 0);
  EXPECT_EQ(plain.points[0].y, 5);

  MapFile packed;
  std::string p1 = EncodePoint(10, 10), p2 = EncodePoint(20, 20);
  // The leading space makes " 0,0" four bytes long, so it can't be mistaken for a three-byte
  // point. The bare "0,0" between the two encoded points must come out as a position, giving five
  // points in all.
  ParseMapFile(Head("Compressed") + " 0,0\r\n 5 ,A\r\n" + p1 + "\r\n0,0\r\n" + p2 + "\r\n 0,-1\r\n0,x\r\n", packed);
  ASSERT_EQ(packed.points.size(), 5u);
  EXPECT_EQ(packed.points[2].x, 338);  // "0,0" decoded as a point
  EXPECT_EQ(packed.points[2].y, 141);
}

TEST(MapFileRead, YIsRoundedAndScaledForThe200LineDisplay) {
  std::string text = Head("ASCII") + Lines({"0,0", " 7 ,A", "10,3.6", "20,70", " 0,-1", "0,end"});
  MapFile m;
  ParseMapFile(text, m);
  // 3.6 is rounded to 4.
  EXPECT_EQ(m.points[1].y, 4);
  MapReadOptions o;
  // 4/7 brings 350 lines down to 200.
  o.yScale = 4.0f / 7.0f;
  // Reuses m, so the parse must replace the earlier points rather than add to them.
  ParseMapFile(text, m, o);
  EXPECT_EQ(m.points[0].y, 7);   // the colour is not scaled
  EXPECT_EQ(m.points[2].y, 40);  // 70 x 4/7
  EXPECT_EQ(m.points[2].x, 20);
}

TEST(MapFileRead, InvalidLinesAreReportedAndSkipped) {
  struct Case {
    const char* name;
    std::string text;
    size_t points;
    size_t labels;
    size_t bad;
  };
  std::string shortLine = "ab";
  // The point counts include the start and end records: 3 means start, 5,5 and end, while 2 means
  // the only position was rejected. A colour out of range is reported but its feature stays, and
  // blank lines among labels are no error.
  const Case cases[] = {
      {"plain garbage", Head("ASCII") + Lines({"0,0", " 2 ,A", "hello", "5,5", " 0,-1", "0,e"}), 3, 0, 1},
      {"plain missing comma", Head("ASCII") + Lines({"0,0", " 2 ,A", "55", "5,5", " 0,-1", "0,e"}), 3, 0, 1},
      {"plain X too large", Head("ASCII") + Lines({"0,0", " 2 ,A", "99999,1", "5,5", " 0,-1", "0,e"}), 3, 0, 1},
      {"compressed short line", Head("Compressed") + Lines({" 0,0", " 2 ,A", "ab", " 0,-1", "0,e"}), 2, 0, 1},
      {"compressed long line", Head("Compressed") + Lines({" 0,0", " 2 ,A", "abcd", " 0,-1", "0,e"}), 2, 0, 1},
      {"label with three fields", Head("ASCII") + Lines({" 0,-1", "0,e", "A,1,2", "B,1,2,3"}), 1, 1, 1},
      {"colour out of range", Head("ASCII") + Lines({"0,0", " 99 ,A", "5,5", " 0,-1", "0,e"}), 3, 0, 1},
      {"blank lines among labels", Head("ASCII") + Lines({" 0,-1", "0,e", "", "B,1,2,3", "  "}), 1, 1, 0},
  };
  for (const Case& c : cases) {
    MapFile m;
    MapReadResult r = ParseMapFile(c.text, m);
    EXPECT_EQ(m.points.size(), c.points) << c.name;
    EXPECT_EQ(m.labels.size(), c.labels) << c.name;
    EXPECT_EQ(r.badLines, c.bad) << c.name;
    // Each bad line leaves one problem entry.
    EXPECT_EQ(r.problems.size(), c.bad) << c.name;
    ASSERT_FALSE(m.points.empty());
    // Whatever was skipped, the end record is still the last point.
    EXPECT_EQ(m.points.back().x, 0) << c.name;
  }
}

TEST(MapFileRead, MissingEndRecordIsSuppliedAndReported) {
  MapFile m;
  MapReadResult r = ParseMapFile(Head("ASCII") + Lines({"0,0", " 2 ,A", "5,5", "6,6"}), m);
  // Start record, two positions and the supplied end record.
  ASSERT_EQ(m.points.size(), 4u);
  EXPECT_EQ(m.points.back().x, 0);
  EXPECT_EQ(r.badLines, 1u);
  MapFile empty;
  r = ParseMapFile("", empty);
  // Empty text also yields an end record, so code using points.back() finds one.
  ASSERT_EQ(empty.points.size(), 1u);
  EXPECT_GE(r.badLines, 1u);
}

TEST(MapFileRead, TablesAreNeverFilledPastTheirLimits) {
  std::string text = Head("ASCII") + "0,0\r\n 2 ,A\r\n";
  for (int i = 1; i <= 10; ++i) text += std::to_string(i) + ",1\r\n";
  text += " 0,-1\r\n0,end\r\n";
  for (int i = 1; i <= 5; ++i) text += "L" + std::to_string(i) + ",1,2,3\r\n";
  MapReadOptions o;
  // The limit counts the records too: start, positions 1 to 3 and the end record fill the five
  // places. Positions 4 to 10 are the 7 skipped.
  o.maxPoints = 5;
  o.maxLabels = 3;
  MapFile m;
  MapReadResult r = ParseMapFile(text, m, o);
  ASSERT_EQ(m.points.size(), 5u);
  EXPECT_EQ(m.points.back().x, 0);  // the end record keeps its place
  EXPECT_EQ(m.points[3].x, 3);
  EXPECT_EQ(r.skippedPoints, 7u);
  EXPECT_EQ(m.labels.size(), 3u);
  EXPECT_EQ(r.skippedLabels, 2u);
  // One problem per full table, not one per skipped line.
  EXPECT_EQ(r.problems.size(), 2u);
}

TEST(MapFileRead, EditorDropsABlankLastLabel) {
  // Label B has a name, but its latitude of 0 makes it count as blank.
  std::string text = Head("ASCII") + Lines({" 0,-1", "0,e", "A,1,2,3", "B,0,2,3"});
  MapFile m;
  ParseMapFile(text, m, EditorOptions());
  EXPECT_EQ(m.labels.size(), 1u);
  ParseMapFile(text, m);
  // The default options keep it. Two labels, not three, also shows that the second parse cleared
  // the first.
  EXPECT_EQ(m.labels.size(), 2u);
}

TEST(MapFileRead, MissingFileAndMissingFolder) {
  MapFile m;
  auto dir = std::filesystem::temp_directory_path();
  // Only the file is missing here, which gives NotFound. A missing folder, or a folder given in
  // place of a file, gives OpenFailed.
  EXPECT_EQ(ReadMapFile(dir / "no-such-map.map", m).status, MapReadStatus::NotFound);
  EXPECT_EQ(ReadMapFile(dir / "no-such-folder-kivo" / "x.map", m).status, MapReadStatus::OpenFailed);
  EXPECT_EQ(ReadMapFile(dir, m).status, MapReadStatus::OpenFailed);
}

TEST(MapFileWrite, LabelCoordinatesAreCutNotRounded) {
  struct Case {
    float ppd;
    int n;
  };
  // Each limit belongs to the lower step: 60 still gives 4 and 61 gives 5. More pixels a degree
  // need more digits to place a label.
  const Case digits[] = {{60, 4}, {61, 5}, {240, 5}, {241, 6}, {900, 6}, {901, 7}, {2400, 7}, {2401, 8}};
  for (const Case& c : digits) EXPECT_EQ(LabelDigits(c.ppd), c.n) << c.ppd;

  EXPECT_EQ(LabelCoordText(39.283333f, 6), "39.283");
  EXPECT_EQ(LabelCoordText(-0.51234f, 7), "-.51234");
  EXPECT_EQ(LabelCoordText(76.61239f, 7), "76.6123");  // cut, not rounded to 76.6124
  // The width of 6 counts the decimal point but not the minus sign.
  EXPECT_EQ(LabelCoordText(-33.86789f, 6), "-33.867");
  EXPECT_EQ(LabelCoordText(0.5f, 4), ".5");
  // Cutting away the exponent would turn a tiny value into about 1.5.
  EXPECT_EQ(LabelCoordText(1.5e-8f, 6), "0");  // an exponent form is never cut

  MapFile m = NewMapFile(39.5f, 77.5f, 900, 39, 77, 33);
  m.labels.push_back({"BALTIMORE", 39.283333f, 76.61239f, 64});
  // The comma separates label fields, so it is written as a space inside a name.
  m.labels.push_back({"FAR,EAST", 39.1f, -0.51234f, 2048});
  std::string out = FormatMapFile(m, false);
  // Longitude gets one character more than latitude: at 900 pixels a degree the width is 6, giving
  // 39.283 but 76.6123.
  EXPECT_NE(out.find("\r\nBALTIMORE,39.283,76.6123,64\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nFAR EAST,39.1,-.51234,2048\r\n"), std::string::npos);
}

TEST(MapFileWrite, HeaderAndKindLines) {
  MapFile m = NewMapFile(-12.25f, 0.5f, 7200, 1, 2, 3);
  m.kind = "Compressed";
  std::string out = FormatMapFile(m, false);
  // rfind with position 0 tests the start of the text. A positive number has a space where the
  // minus would be, and the zero before the point is left out.
  EXPECT_EQ(out.rfind("-12.25 ,Decimal LAT  of map ORIGIN\r\n .5 ,Decimal LONG of map ORIGIN\r\n 7200 ,", 0), 0u);
  // The old "Compressed" kind must not survive a plain save, or the points would be read back as
  // packed bytes. Other kind texts are kept, as the last check shows.
  EXPECT_NE(out.find("\r\nASCII\r\n"), std::string::npos);
  out = FormatMapFile(m, true);
  EXPECT_NE(out.find("\r\nCompressed\r\n"), std::string::npos);
  m.kind = "Map generated by a tool";
  EXPECT_NE(FormatMapFile(m, false).find("\r\nMap generated by a tool\r\n"), std::string::npos);
}

TEST(MapFileWrite, CompressedSaveFallsBackToPlainWhenPointsLeaveTheRange) {
  MapFile m = NewMapFile(40, 80, 900, 39, 77, 33);
  // 2048 is one past the largest x that fits in a packed point, and that single point makes the
  // whole map plain. The closing {0, 0} is the end record, written as " 0,-1" and its text line.
  m.points = {{0, 10}, {100, 50}, {2048, 5}, {0, 0}};
  m.names = {"Road", "Labels begin here"};
  EXPECT_FALSE(MapCompressible(m));
  MapWriteResult w;
  std::string out = FormatMapFile(m, true, &w);
  EXPECT_FALSE(w.compressed);
  EXPECT_NE(out.find("\r\n0,0\r\n 10 ,Road\r\n100,50\r\n2048,5\r\n 0,-1\r\n0,Labels begin here\r\n"),
            std::string::npos);
  m.points[2].x = 2047;
  EXPECT_TRUE(MapCompressible(m));
}

TEST(MapFileWrite, CautionForMapsKivoCannotHold) {
  MapFile m = NewMapFile(40, 80, 900, 39, 77, 33);
  EXPECT_TRUE(MapSizeCaution(m).empty());
  // 3001 points and 200 labels are each one over the limit, and the end record counts as a point.
  m.points.assign(3001, MapPoint{5, 5});
  m.points.back() = {0, 0};
  m.labels.assign(200, MapLabel{"X", 1, 1, 1});
  MapWriteResult w;
  FormatMapFile(m, false, &w);
  EXPECT_TRUE(w.tooManyPoints);
  EXPECT_TRUE(w.tooManyLabels);
  std::vector<std::string> c = MapSizeCaution(m);
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], "CAUTION!");
  EXPECT_EQ(c[1], "            The number of points, 3001is greater than 3000");
  EXPECT_EQ(c[2], "            The number of LABELS, 200is greater than 199");
  EXPECT_EQ(c[3], " Therefore this map will not work with KIVO (yet) ");
  EXPECT_EQ(c[4], "HIT Enter to continue...");
}

TEST(MapFileWrite, WritesAFileThatReadsBack) {
  auto path = std::filesystem::temp_directory_path() / "kivo_mapformat_write_test.map";
  MapFile m = NewMapFile(40, 80, 900, 39, 77, 33);
  m.points = {{0, 6}, {10, 20}, {30, 40}, {0, 0}};
  m.names = {"Line", "Labels begin here"};
  MapWriteResult w = WriteMapFile(path, m, true);
  EXPECT_TRUE(w.ok);
  MapFile back;
  ASSERT_TRUE(ReadMapFile(path, back, EditorOptions()).Ok());
  EXPECT_EQ(back.points.size(), 4u);
  EXPECT_EQ(back.points[2].y, 40);
  std::filesystem::remove(path);
  // WriteMapFile doesn't create a missing folder; it reports failure through ok.
  EXPECT_FALSE(WriteMapFile(std::filesystem::temp_directory_path() / "no-such-dir-kivo" / "x.map", m, false).ok);
}

}  // namespace
}  // namespace kv
