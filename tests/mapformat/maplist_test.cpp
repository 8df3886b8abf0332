// Map lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "map/format/maplist.h"

namespace kv {
namespace {

// Checks the reading and writing of map lists, the text files that name the maps and the default
// view. A list has four header lines (latitude, longitude, range and a fourth that may carry a
// symbol table), optional preamble lines, an exact "* BEGIN *" line and then entries of name,
// position, range and comment. ParseMapList works on text and ReadMapList on a file; both fill a
// MapList that also counts suppressed, bad and skipped entries.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

TEST(MapList, FixtureEntriesSuppressionAndBadLines) {
  MapList l;
  ASSERT_EQ(ReadMapList(std::filesystem::path(KIVO_SOURCE_DIR) / "tests/mapformat/data/MAPLIST.TST", l),
            MapReadStatus::Ok);
  EXPECT_FLOAT_EQ(l.defaultLat, 39);
  EXPECT_FLOAT_EQ(l.defaultLon, 77);
  // The range is kept as written; it is not brought down to the 64 that PowerOfTwoRange gives for
  // 100.
  EXPECT_FLOAT_EQ(l.defaultRange, 100);
  EXPECT_TRUE(l.isDefaultList);
  EXPECT_EQ(l.symbolTable, "abcdefghijklmnopq");
  EXPECT_TRUE(l.beginFound);
  // The suppressed entry between two active ones leaves them consecutive.
  ASSERT_EQ(l.entries.size(), 3u);
  EXPECT_EQ(l.entries[0].name, "USA.MAP");
  EXPECT_EQ(l.entries[1].name, "MD.MAP");
  EXPECT_EQ(l.entries[2].name, "BALT.MAP");
  EXPECT_FLOAT_EQ(l.entries[2].lat, 39.3f);
  EXPECT_EQ(l.entries[1].comment, "Maryland");
  // A suppressed entry has its own count and is not a bad line.
  EXPECT_EQ(l.suppressed, 1u);
  // No fourth comma; a name too long for KIVO's table.
  EXPECT_EQ(l.badLines, 2u);
}

TEST(MapList, DefaultMarkNeedsCharacter15OrLater) {
  struct Case {
    const char* line1;
    bool isDefault;
  };
  // Positions are counted from the character after the comma, so 14 characters before the mark put
  // it at 15.
  const Case cases[] = {
      {" 39 ,123456789DEFAULT", false},          // position 10
      {" 39 ,12345678901234567890DEFAULT", true}, // position 21
      {" 39 ,12345678901234DEFAULT", true},       // position 15
      {" 39 ,1234567890123DEFAULT", false},       // position 14
      {" 39 ,no mark at all", false},
  };
  for (const Case& c : cases) {
    MapList l = ParseMapList(std::string(c.line1) + "\r\n 77 ,x\r\n 64 ,x\r\n 0 ,x\r\n* BEGIN *\r\n");
    EXPECT_EQ(l.isDefaultList, c.isDefault) << c.line1;
  }
}

TEST(MapList, SymbolTableNeedsExactly24Characters) {
  // The 7 characters "!KIVO1<" and 18 symbols make 25, one too many. The next list has the right
  // 24 but a different mark, so its table is refused too.
  MapList l = ParseMapList(Lines({" 1 ,a", " 2 ,b", " 3 ,c", " 0 ,!KIVO1<abcdefghijklmnopqr", "* BEGIN *"}));
  EXPECT_TRUE(l.symbolTable.empty());
  l = ParseMapList(Lines({" 1 ,a", " 2 ,b", " 3 ,c", " 0 ,!KIVO2<abcdefghijklmnopq", "* BEGIN *"}));
  EXPECT_TRUE(l.symbolTable.empty());
}

TEST(MapList, BeginLineMustBeExactAndEntriesStopAtTheLimit) {
  // The leading space spoils the BEGIN line, so the entry after it is not read.
  MapList l = ParseMapList(Lines({" 1 ,a", " 2 ,b", " 3 ,c", " 0 ,d", " * BEGIN *", "A.MAP,1,2,3,x"}));
  EXPECT_FALSE(l.beginFound);
  EXPECT_TRUE(l.entries.empty());

  std::string text = Lines({" 1 ,a", " 2 ,b", " 3 ,c", " 0 ,d", "* BEGIN *"});
  // The last comma is needed even with no comment, since an entry without a fourth comma is bad.
  // M0 to M169 fill the 170 places and five are skipped.
  for (int i = 0; i < 175; ++i) text += "M" + std::to_string(i) + ".MAP,1,2,3,\r\n";
  l = ParseMapList(text);
  EXPECT_EQ(l.entries.size(), 170u);
  EXPECT_EQ(l.skippedEntries, 5u);
  EXPECT_EQ(l.entries.back().name, "M169.MAP");
  EXPECT_EQ(l.entries.back().comment, "");
}

TEST(MapList, PowerOfTwoRange) {
  // Rounds down to a power of two, fractions included: 63.9 gives 32 and 0.3 gives 0.25. Zero and
  // negative ranges give 0.
  const float cases[][2] = {{100, 64}, {64, 64}, {63.9f, 32}, {1, 1}, {0.3f, 0.25f}, {8192, 8192}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PowerOfTwoRange(c[0]), c[1]) << c[0];
}

TEST(MapList, FormatReadsBack) {
  MapList l;
  l.defaultLat = 39;
  l.defaultLon = 77.5f;
  l.defaultRange = 512;
  l.comments[0] = "Default latitude";
  l.preamble = {"made by a tool"};
  l.entries.push_back({"A.MAP", 39.25f, 77, 128, "area A", 0});
  // Covers negative coordinates and an empty comment on the way out and back.
  l.entries.push_back({"B.MAP", -10, -20.5f, 16, "", 0});
  MapList back = ParseMapList(FormatMapList(l));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].name, "B.MAP");
  EXPECT_FLOAT_EQ(back.entries[1].lon, -20.5f);
  EXPECT_EQ(back.entries[0].comment, "area A");
  EXPECT_EQ(back.preamble, l.preamble);
  EXPECT_EQ(back.comments[0], "Default latitude");
  EXPECT_FLOAT_EQ(back.defaultRange, 512);
}

TEST(MapList, MissingFile) {
  MapList l;
  EXPECT_EQ(ReadMapList(std::filesystem::temp_directory_path() / "MAPLIST.NONE-kivo", l), MapReadStatus::NotFound);
}

}  // namespace
}  // namespace kv
