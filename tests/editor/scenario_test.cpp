// Command scenarios: keys typed into the editor on a small map, checked
// through the file it saves, byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "common/text.h"
#include "editor/draw.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

// The centre and range follow from the first three values: 39.5 - 500/900 = 38.94444, 77.5 -
// 756/900 = 76.66 and 30000/900 = 33.33333. Blanks and wording count, since saved files are
// compared byte for byte.
const std::vector<std::string> kHeader = {
    " 39.5 ,Decimal LAT  of map ORIGIN", " 77.5 ,Decimal LONG of map ORIGIN", " 900 ,Pixels per degree",
    " 38.94444 ,LAT of CENTER",          " 76.66 ,LON of CENTER",             " 33.33333 ,Map range from center",
    " 1 ,Reserved"};

// small.map: Interstate 95 (records 1-4), Stream (5-7), Lonely (8-9), the
// end record (10), two labels. The cursor starts at the map centre, map
// units (756, 500).
std::string Small(std::vector<std::string> header, std::vector<std::string> body, std::vector<std::string> labels) {
  // A map file is the header, a title line, the features, the end record with its name line, then
  // the labels. The end record is written even when there are no labels.
  std::vector<std::string> lines = header;
  lines.push_back("Test map of the editor");
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(" 0,-1");
  lines.push_back("0,Labels begin here");
  lines.insert(lines.end(), labels.begin(), labels.end());
  return CrLf(lines);
}

// A feature opens with a 0,0 line, then its colour and name, then its points. In memory the first
// two lines make one start record, so these five lines are records 1 to 4.
const std::vector<std::string> kInterstate = {"0,0", " 10 ,Interstate 95", "1200,480", "1260,455", "1300,430"};
const std::vector<std::string> kStream = {"0,0", " 3 ,Stream", "800,300", "820,310"};
// This feature has a single point, which is what the C command clears.
const std::vector<std::string> kLonely = {"0,0", " 12 ,Lonely", "900,900"};
// A label is its name, latitude, longitude and range, parted by commas.
const std::vector<std::string> kLabels = {"BALTIMORE,39.283,76.6123,64", "TOWSON,39.4,76.6,16"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Scenario {
  const char* name;
  const char* keys;
  std::string expected;  // MAPS/small.map afterwards
};

class EditorScenario : public EditorTest {};

// The pointer starts on record 2, Interstate 95's first point, and the moves are traced from
// there. N goes to record 6, Stream's first point; minus from there skips start record 5 and lands
// on 4. Three plus keys go 3, 4, 6. NNP goes 6, 9, 7, the last being Stream's last point.
TEST_F(EditorScenario, KeysInMapFileOut) {
  // An X of 0 marks a start or end record in the file, so a point added or moved there could not
  // be told from one. Those cases must leave the map as it was, as must a colour of 16 or a range
  // of 0.
  const std::string unchanged = Small(kHeader, Join({kInterstate, kStream, kLonely}), kLabels);
  // Enter after Ctrl-S accepts the map's own name. New labels are written with three decimals,
  // 38.94444 as 38.944, and a comma typed in a name is dropped because it would split the fields.
  // After a refused quit the edit is still in memory, so the save that follows writes it.
  const Scenario cases[] = {
      {"save unchanged", "{Ctrl-S}\r", unchanged},
      {"delete one point of a two-point feature: the feature goes", "N{Alt-D}{Ctrl-S}\r",
       Small(kHeader, Join({kInterstate, kLonely}), kLabels)},
      {"- from a feature's first point skips the start record", "N-{Alt-D}{Ctrl-S}\r",
       Small(kHeader, Join({{"0,0", " 10 ,Interstate 95", "1200,480", "1260,455"}, kStream, kLonely}), kLabels)},
      {"+ steps along, + at a feature's end passes its start", "+++{Alt-M}{Ctrl-S}\r",
       Small(kHeader, Join({kInterstate, {"0,0", " 3 ,Stream", "756,500", "820,310"}, kLonely}), kLabels)},
      {"kill the current feature", "{Alt-K}{Ctrl-S}\r", Small(kHeader, Join({kStream, kLonely}), kLabels)},
      {"clear single points", "C{Ctrl-S}\r", Small(kHeader, Join({kInterstate, kStream}), kLabels)},
      {"change colour", "{Ctrl-C}7\r{Ctrl-S}\r",
       Small(kHeader, Join({{"0,0", " 7 ,Interstate 95", "1200,480", "1260,455", "1300,430"}, kStream, kLonely}),
             kLabels)},
      {"a colour outside 1-15 changes nothing", "{Ctrl-C}16\r{Ctrl-S}\r", unchanged},
      {"move the point to the cursor", "{Alt-M}{Ctrl-S}\r",
       Small(kHeader, Join({{"0,0", " 10 ,Interstate 95", "756,500", "1260,455", "1300,430"}, kStream, kLonely}),
             kLabels)},
      {"add a point after the pointer", "{Alt-A}{Ctrl-S}\r",
       Small(kHeader,
             Join({{"0,0", " 10 ,Interstate 95", "1200,480", "756,500", "1260,455", "1300,430"}, kStream, kLonely}),
             kLabels)},
      {"find the point under the cursor", "{Alt-M}NF{Alt-D}{Ctrl-S}\r",
       Small(kHeader, Join({{"0,0", " 10 ,Interstate 95", "1260,455", "1300,430"}, kStream, kLonely}), kLabels)},
      {"find another from after the pointer", "{Alt-A}R{Ctrl-F}{Alt-D}{Ctrl-S}\r", unchanged},
      {"add a label", "{Alt-L}HOME\r100\r{Ctrl-S}\r",
       Small(kHeader, Join({kInterstate, kStream, kLonely}),
             {"BALTIMORE,39.283,76.6123,64", "TOWSON,39.4,76.6,16", "HOME,38.944,76.66,100"})},
      {"a label's default range is 2048 and commas leave its name", "{Alt-L}HO,ME\r\r{Ctrl-S}\r",
       Small(kHeader, Join({kInterstate, kStream, kLonely}),
             {"BALTIMORE,39.283,76.6123,64", "TOWSON,39.4,76.6,16", "HOME,38.944,76.66,2048"})},
      {"kill the label at the cursor", "{Alt-L}HOME\r\rK{Ctrl-S}\r", unchanged},
      {"kill with no label near: nothing", "K{Ctrl-S}\r", unchanged},
      {"the map range", "{Alt-R}50\r{Ctrl-S}\r",
       Small({kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], " 50 ,Map range from center", kHeader[6]},
             Join({kInterstate, kStream, kLonely}), kLabels)},
      {"a map range of 0 changes nothing", "{Alt-R}0\r{Ctrl-S}\r", unchanged},
      {"no point at X = 0", "7{Alt-A}{Ctrl-S}\r", unchanged},
      {"no move to X = 0 either", "7{Alt-M}{Ctrl-S}\r", unchanged},
      {"P goes to the previous feature's last point", "NNP{Alt-M}{Ctrl-S}\r",
       Small(kHeader, Join({kInterstate, {"0,0", " 3 ,Stream", "800,300", "756,500"}, kLonely}), kLabels)},
      {"quit saves when told to", "{Alt-K}Q\r\r\r", Small(kHeader, Join({kStream, kLonely}), kLabels)},
      {"quit without saving", "{Alt-K}Q\rN\r", unchanged},
      {"quit asked and refused: the map stays", "{Alt-K}QN\r{Ctrl-S}\r",
       Small(kHeader, Join({kStream, kLonely}), kLabels)},
  };
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new directory, or it would load the map an earlier case saved. TearDown
    // comes first because gtest has already called SetUp once.
    TearDown();
    SetUp();
    Open("small.map");
    Run(c.keys);
    EXPECT_EQ(Saved("small.map"), c.expected);
  }
}

TEST_F(EditorScenario, NewFeatureInANewMap) {
  Open("new.map");
  // Alt-N asks for a name and a colour and puts the first point at the cursor, (756, 500). Two
  // Down keys move the cursor 23 map units, and Y grows downwards, so the added points are at 523
  // and 546.
  Run("{Alt-N}Interstate 95\r10\r{Down}{Down}{Alt-A}{Down}{Down}{Alt-A}{Ctrl-S}\r");
  EXPECT_EQ(Saved("new.map"),
            CrLf({kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], kHeader[5], kHeader[6],
                  "NEW Map generated by PLANKO routine...", "0,0", " 10 ,Interstate 95", "756,500", "756,523",
                  "756,546", " 0,-1", "0,Labels begin here"}));
  // One name belongs to the feature and one to the end record; points have none.
  ASSERT_EQ(p().map.file.names.size(), 2u);
  EXPECT_EQ(p().map.file.names[0], "Interstate 95");
  EXPECT_EQ(p().map.file.names[1], "Labels begin here");
}

TEST_F(EditorScenario, SaveUnderAnotherNameAndCompressed) {
  Open("small.map");
  // OTHER gets the extension .map, while a name typed with its own extension is kept. Shift-F3
  // comes between the saves, so only the second one is compressed.
  Run("{Ctrl-S}OTHER\r{Shift-F3}{Ctrl-S}PACKED.MAP\r");
  // The plain save must equal the source byte for byte, so loading and saving lose nothing.
  EXPECT_EQ(ReadAll(EditorData() / "small.map"), ReadFile("MAPS/OTHER.map"));
  const std::string packed = ReadFile("MAPS/PACKED.MAP");
  EXPECT_NE(packed.find("\r\nCompressed\r\n"), std::string::npos);
  EXPECT_NE(packed.find("\r\n 0,0\r\n"), std::string::npos);
  // The compressed file reads back as the same map.
  MapFile back;
  ASSERT_TRUE(ReadMapFile(dir() / "MAPS/PACKED.MAP", back, EditorReadOptions()).Ok());
  // This has to stop the test on a mismatch, because the loop indexes both lists by the size of
  // one.
  ASSERT_EQ(back.points.size(), p().map.file.points.size());
  for (size_t i = 0; i < back.points.size(); ++i) {
    EXPECT_EQ(back.points[i].x, p().map.file.points[i].x);
    EXPECT_EQ(back.points[i].y, p().map.file.points[i].y);
  }
  // The map takes the name it was last saved under, and saving sets the count of changes back to
  // zero.
  EXPECT_EQ(p().fileName, "PACKED.MAP");
  EXPECT_EQ(p().map.mods, 0);
}

TEST_F(EditorScenario, CompressionRefusedForPointsOutOfItsRange) {
  Open("small.map");
  // The list counts from 0 and Rec from 1, so this is record 2, the point 1200,480. It is changed
  // before the key is pressed, so the switch itself must refuse.
  p().map.file.points[1].y = 1024;  // beyond the compressed form's 0..1023
  Run("{Shift-F3}");
  EXPECT_FALSE(p().flags.compressed);
  EXPECT_EQ(Row(43).substr(0, 37), "POINTS OUT OF RANGE.  CANNOT COMPRESS");
}

TEST_F(EditorScenario, ACompressedSaveThatFallsBackToPlainSaysSo) {
  Open("small.map");
  Run("{Shift-F3}");
  ASSERT_TRUE(p().flags.compressed);
  EXPECT_EQ(Row(1).substr(41, 14), "COMPRESSED    ");
  // The form was accepted while all points were in range. The save must check again, as 1024
  // cannot be held in it.
  p().map.file.points[1].y = 1024;  // an edit since: beyond the compressed form's 0..1023
  Pump("{Ctrl-S}\r");
  const std::string saved = Saved("small.map");
  EXPECT_EQ(saved.find("Compressed"), std::string::npos);
  // The edited value reaches the plain file unchanged, neither clipped nor left out.
  EXPECT_NE(saved.find("\r\n1200,1024\r\n"), std::string::npos);
  EXPECT_NE(Row(43).find("CANNOT COMPRESS"), std::string::npos) << Row(43);
  EXPECT_NE(Row(43).find("ASCII"), std::string::npos) << Row(43);
  EXPECT_EQ(Row(1).substr(41, 14), Spaces(14));  // the form written
  EXPECT_FALSE(p().flags.compressed);
  // Falling back to the plain form still counts as a complete save.
  EXPECT_EQ(p().map.mods, 0);
}

TEST_F(EditorScenario, TheMarker) {
  Open("new.map");
  Run("{Shift-F8}");
  const EditMap& m = p().map;
  ASSERT_EQ(m.Count(), 8);  // start, six points, end
  EXPECT_EQ(m.Rec(1).x, 0);
  EXPECT_EQ(m.Rec(1).y, 14);
  EXPECT_EQ(m.file.names.front(), "Ref Point");
  // The cursor point, then up 6, right 10, down 6, left 10, up 6 pixels.
  EXPECT_EQ(m.Rec(2).x, 756);
  EXPECT_EQ(m.Rec(2).y, 500);
  const Scale s = CurrentScale(p());
  // Pixel distances become map units, rounded to whole numbers because points are compared as
  // integers. Across and down have different factors, so they are worked out apart.
  const int dx = static_cast<int>(std::lround(10 / (s.a * s.u))), dy = static_cast<int>(std::lround(6 / s.u));
  EXPECT_EQ(m.Rec(3).x, 756);
  EXPECT_EQ(m.Rec(3).y, 500 - dy);
  EXPECT_EQ(m.Rec(4).x, 756 + dx);
  EXPECT_EQ(m.Rec(5).y, 500);
  EXPECT_EQ(m.Rec(6).x, 756);
  // The path is back at the cursor point on record 6, and this last point goes over the first edge
  // again.
  EXPECT_EQ(m.Rec(7).y, 500 - dy);
  // Drawing the marker leaves the cursor where it was.
  EXPECT_FLOAT_EQ(p().view.cursorLat, 38.94444f);
}

TEST_F(EditorScenario, ChangesAreCountedAndLoadingAsksFirst) {
  Open("small.map");
  WriteFile("MAPS/EMPTY.MAP", ReadAll(EditorData() / "new.map"));
  // Two changes are pending when Ctrl-L is pressed, so the save question comes first. The two
  // Enters accept it and the map's own name; only then is empty taken as the map to load, found
  // although it is typed in lower case.
  Run("{Alt-K}{Alt-L}X\r\r{Ctrl-L}\r\rempty\r");
  // The kill and the label were saved before the other map came in.
  EXPECT_EQ(Saved("small.map"),
            Small(kHeader, Join({kStream, kLonely}),
                  {"BALTIMORE,39.283,76.6123,64", "TOWSON,39.4,76.6,16", "X,38.944,76.66,2048"}));
  EXPECT_EQ(p().fileName, "EMPTY.MAP");
  EXPECT_EQ(p().map.mods, 0);
  // The new map holds nothing but its end record, so no feature of the old one is left.
  EXPECT_EQ(p().map.Count(), 1);
}

}  // namespace
}  // namespace kv::test
