// DX mode: prefix keys and the prefix table, the spot filter, spot lines
// to placed stations, duplicates, cluster location records, talk lines,
// the mail directory and bad lines.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "reports/dx_cluster.h"
#include "reports/grid_squares.h"
#include "reports/state.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// A United States call becomes # and its call-area digit, a Canadian one * and the digit. The
// other calls here stay themselves, in upper case and cut to nine characters, so DL1ABCDEFGH
// becomes DL1ABCDEF. KH6 and AH6 keep the full call although they begin like United States calls.
// With the letter A as the area there is no digit to build a key from, so K1ABC stays whole. KG4A1
// has two characters after the digit but not two letters, so it goes to #4.
TEST(DxPrefix, Keys) {
  struct Case {
    const char* call;
    char area;
    const char* key;
  } cases[] = {
      {"K1ABC", '1', "#1"},     {"KA1ABC", '1', "#1"}, {"W6XYZ", '6', "#6"},  {"AA9ZZ", '9', "#9"},
      {"N0AX", '0', "#0"},      {"VE3XYZ", '3', "*3"}, {"VA7AB", '7', "*7"},  {"KH6XYZ", '6', "KH6XYZ"},
      {"AH6XX", '6', "AH6XX"},  {"JA1XYZ", '1', "JA1XYZ"}, {"DL1ABCDEFGH", '1', "DL1ABCDEF"},
      {"K1ABC", 'A', "K1ABC"},
      // KG4 with a two-letter suffix is Guantanamo Bay, with three a US call.
      {"KG4AB", '4', "KG4AB"},  {"kg4ab", '4', "KG4AB"}, {"KG4ABC", '4', "#4"}, {"KG4A1", '4', "#4"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrefixKey(c.call, c.area), c.key) << c.call;
}

// Of the twelve rows nine are stored: "bad row" is counted as ignored, END closes the table, and
// ZA behind it is neither stored nor counted. ZZZ is stored although it has no position, because
// it must still catch the keys that sort after it instead of leaving them to JE.
TEST(DxPrefix, TableLookUpTakesTheLastRowNotAboveTheKey) {
  int ignored = 0;
  const auto table = ParsePrefixTable({"#1 ,42,71", "*3 ,47,83", "G  ,53,1", "GD ,54,4", "GI ,54,6", "JA ,36,-138",
                                       "JD1,27,-142", "JE ,36,-138", "ZZZ,0,0", "bad row", "END,0,0", "ZA ,41,-20"},
                                      ignored);
  EXPECT_EQ(table.size(), 9u);
  EXPECT_EQ(ignored, 1);
  // The look-up gives an index, negative when no row applies, so the sign is tested before the
  // table is indexed. RTrim takes off the blanks that fill a short prefix to three characters.
  auto at = [&](const std::string& key) {
    const int i = LookUpPrefix(table, key);
    return i < 0 ? std::string("none") : RTrim(table[size_t(i)].prefix);
  };
  EXPECT_EQ(at("#1"), "#1");
  EXPECT_EQ(at("*3"), "*3");
  // A blank sorts below a digit and a digit below a letter, so "G  " is not above G3ABC but "GD "
  // is. The search therefore stops at the plain G row.
  EXPECT_EQ(at("G3ABC"), "G");
  EXPECT_EQ(at("GD4XYZ"), "GD");
  EXPECT_EQ(at("GM3XYZ"), "GI");  // between GI and JA: the row before
  EXPECT_EQ(at("JA1ABC"), "JA");
  EXPECT_EQ(at("JD1ABC"), "JD1");
  // JH1ABC has no row of its own. It sorts after "JE " and before "ZZZ", so it takes the JE row,
  // which carries the same position as JA.
  EXPECT_EQ(at("JH1ABC"), "JE");
  EXPECT_EQ(at("ZZZ9"), "none");  // a row without a position
  EXPECT_EQ(at("!!"), "none");    // before the first row
}

// The first argument is the filter setting, the second the frequency in MHz. Setting 0 lets 144
// through, 1 refuses it and 2 refuses 14. 28 passes under both 1 and 2, so the two ranges overlap
// there.
TEST(DxSpot, FrequencyFilter) {
  EXPECT_FALSE(SpotPassesFilter(1, 144));
  EXPECT_TRUE(SpotPassesFilter(2, 144));
  EXPECT_TRUE(SpotPassesFilter(1, 28));
  EXPECT_TRUE(SpotPassesFilter(2, 28));
  EXPECT_TRUE(SpotPassesFilter(0, 144));
  EXPECT_FALSE(SpotPassesFilter(2, 14));
}

// A spot line: the spotter, the frequency right-aligned in columns 17-24,
// the call at 27 and the comment at 40.
std::string Spot(const std::string& freq, const std::string& call, const std::string& comment) {
  // Right keeps the last eight characters, so "14025.0" gets one leading blank, "144200.0" fills
  // the field and an empty frequency leaves eight blanks. The columns behind it do not move.
  return "DX de K1SPT:    " + Right("        " + freq, 8) + "  " + Pad(call, 10) + "   " + comment;
}

// The flag adds the frequency to the call, and the call is cut to six characters. The blank after
// AT comes from the right-aligned frequency field: " 14025.0" gives "AT 14025", while "144200.0"
// has no leading blank and gives "AT144200". Zero decimals are dropped, and a point that stays is
// sent as R, as in 144R200.
TEST(DxSpot, MorseAnnouncement) {
  EXPECT_EQ(SpotMorseText(Spot("14025.0", "JA1XYZ", "cq"), false), "JA1XYZ");
  EXPECT_EQ(SpotMorseText(Spot("14025.0", "JA1XYZABC", "cq"), true), "JA1XYZ AT 14025");
  EXPECT_EQ(SpotMorseText(Spot("144200.0", "W1AW", "cq"), true), "W1AW AT144200");
  EXPECT_EQ(SpotMorseText(Spot("7025.00", "W1AW", "cq"), true), "W1AW AT 7025");
  EXPECT_EQ(SpotMorseText("DX de K1SPT:    144.200   W1AW", true), "W1AW AT144R200");
}

// DX mode is on and a small prefix table is in place before the first packet. The tests of this
// class never load the table themselves: they rely on the decoder finding the file.
class DxTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    k().cfg.DxMode = true;
    std::filesystem::create_directories(dir() / "SYSTEM");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a spot is decoded. The Q row has the position 0,0 and so gives its calls no place.
    std::ofstream(dir() / "SYSTEM" / "dxcalls.dat")
        << "#1 ,42,71\r\n*3 ,47,83\r\nG  ,53,1\r\nJA ,36,-138\r\nJD1,27,-142\r\nJE ,36,-138\r\nQ  ,0,0\r\nEND,0,0\r\n";
  }
  int AllLines() { return k().st.AllCount; }
  // The packet is addressed to N0CALL, the own call, so that decoding it touches no other user's
  // entry.
  std::string Decoded(const std::string& spot) {
    Decode("K1CLU>N0CALL:" + spot);
    return spot;
  }
};

TEST_F(DxTest, SpotsArePlacedByPrefixCallAreaGridSquareOrIota) {
  Decoded(Spot("14025.0", "JA1XYZ", "loud"));
  std::string rec = PRecord("JA1XYZ");
  ASSERT_FALSE(rec.empty());
  // Columns 18-25 tell how the station was placed, the position follows in columns 26-43, and the
  // symbol with the comment starts at column 44.
  EXPECT_EQ(Mid(rec, 18, 8), "*ByCall/");
  RecordPos p = RecordPosition(rec);
  // A station placed by its prefix may lie up to 2 degrees of latitude and 3 of longitude from its
  // row. JA at 36,-138 allows 34 to 38 and -141 to -135.
  EXPECT_GE(p.lat, 34);
  EXPECT_LE(p.lat, 38);
  EXPECT_GE(p.lon, -141);
  EXPECT_LE(p.lon, -135);
  EXPECT_EQ(Mid(rec, 30, 4), "   N");  // minutes' decimals blanked
  // The c is the symbol, and the spot's comment "loud" follows it directly.
  EXPECT_EQ(Mid(rec, 44, 5), "cloud");

  Decoded(Spot("7025.0", "K1ABC", "cq"));
  p = RecordPosition(PRecord("K1ABC"));
  EXPECT_NEAR(p.lat, 42, 2.01);
  EXPECT_NEAR(p.lon, 71, 3.01);

  Decoded(Spot("21025.0", "VE3XYZ", "FN03 strong"));
  rec = PRecord("VE3XYZ");
  // The grid square in the comment wins over the *3 row. ReadLocator spreads stations by their
  // call, so the expected text must be made with the same padded call to match exactly.
  EXPECT_EQ(Mid(rec, 26, 18), ReadLocator("[FN03] /", 0, Pad("VE3XYZ", 10), false).posText);
  EXPECT_EQ(Mid(rec, 44, 1), "q");

  Decoded(Spot("14260.0", "G3ABC", "IOTA EU-005"));
  rec = PRecord("G3ABC");
  EXPECT_EQ(Mid(rec, 44, 12), "iIOTA EU-005");
  ExpectTablesConsistent();
}

TEST_F(DxTest, TheSameSpotIsPlacedAndLoggedOnce) {
  const int before = AllLines();
  Decoded(Spot("14025.0", "JA1XYZ", "loud"));
  EXPECT_EQ(AllLines(), before + 1);
  // This packet equals the one before it, so neither the log nor its count may grow.
  Decoded(Spot("14025.0", "JA1XYZ", "loud"));
  EXPECT_EQ(AllLines(), before + 1);
}

TEST_F(DxTest, FilteredSpotsAreLoggedButNotPlaced) {
  k().cfg.DxSpotFilter = 1;  // HF
  Decoded(Spot("144200.0", "JA1XYZ", "eme"));
  EXPECT_TRUE(PRecord("JA1XYZ").empty());
  // The refused spot still counts as one logged line, although JA1XYZ got no position record.
  EXPECT_EQ(AllLines(), 1);
  k().cfg.DxSpotFilter = 2;  // VHF
  // Another call is used here, since a repeat of the first spot would be dropped as a duplicate
  // whatever the filter says.
  Decoded(Spot("144200.0", "JA2XYZ", "eme"));
  EXPECT_FALSE(PRecord("JA2XYZ").empty());
}

TEST_F(DxTest, TheClusterUserIsAddedWithItsText) {
  Decoded(Spot("14025.0", "JA1XYZ", "loud"));
  EXPECT_EQ(RTrim(Mid(LRecord("N0CALL"), 18)), "Own status text");  // the own entry stays as it was
  // The frequency differs from the first spot, so this line is not taken for a repeat.
  Decode("K1CLU>W9USR:" + Spot("14026.0", "JA1XYZ", "loud"));
  EXPECT_EQ(RTrim(Mid(LRecord("W9USR"), 18)), "DXcluster user");
}

TEST_F(DxTest, BadSpotLinesPlaceNothing) {
  // The first two lines end before the frequency columns, and the third has them blank. Q1ABC
  // finds a row without a position. The 300 characters of comment run far past the width of a
  // record. ZZ99 uses field letters past R.
  const std::string bad[] = {
      "DX de ",
      "DX de K1SPT:",
      Spot("", "", ""),
      Spot("14025.0", "Q1ABC", "no position for Q"),
      Spot("14025.0", "", "no call"),
      Spot("abcdefgh", "JA1XYZ", std::string(300, 'x')),
      Spot("14025.0", "VE3XYZ", "ZZ99 bad grid"),
  };
  // The tables are checked after each line, so a failure shows up next to the line that caused it.
  for (const auto& s : bad) {
    Decoded(s);
    ExpectTablesConsistent();
  }
  EXPECT_TRUE(PRecord("Q1ABC").empty());
  const std::string ve = PRecord("VE3XYZ");
  ASSERT_FALSE(ve.empty());
  const RecordPos p = RecordPosition(ve);
  EXPECT_NEAR(p.lat, 47, 2.01);  // the bad grid square falls back to the call area
  // The count of ignored lines must have risen, so bad input is counted and not just dropped.
  EXPECT_GT(k().rep.IgnoredLines, 0);
}

TEST_F(DxTest, ASpotOfTheOwnCallLeavesTheOwnEntryAlone) {
  const std::string own = k().st.PList[0];
  // The grid square is needed: N0CALL has the key #0, which sorts before the first row #1, so by
  // its prefix the spot would have no place and the own entry would not be put to the test.
  Decoded(Spot("14025.0", "N0CALL", "FN03 heard you"));  // placed by its grid square
  EXPECT_EQ(k().st.PList[0], own);
  // Entry 0 is the own station and is not counted, so a count of 0 means that no second N0CALL was
  // added.
  EXPECT_EQ(k().st.PCount, 0);
}

// The cluster answers in two lines. The User line stores the call in DxUserCall, and the Location
// line places that call and sets the field back to "xxxx", so that a later location cannot move
// the same station.
TEST_F(DxTest, ALocationRecordPlacesTheRememberedUser) {
  Decode("K1CLU>N0CALL:User           W1XYZ is here");
  EXPECT_EQ(k().rep.DxUserCall, "W1XYZ");
  Decode("K1CLU>N0CALL:Location       42 22 N 071 03 W");
  const std::string rec = PRecord("W1XYZ");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(Mid(rec, 18, 26), "*DXbase/4222.  N/07103.  W");
  EXPECT_EQ(RTrim(Mid(rec, 44)), "? From Cluster Database");
  EXPECT_EQ(k().rep.DxUserCall, "xxxx");
  // Without a remembered user, or with a garbled position, nothing is placed.
  Decode("K1CLU>N0CALL:Location       42 22 N 071 03 W");
  Decode("K1CLU>N0CALL:User           W2XYZ");
  Decode("K1CLU>N0CALL:Location       4x 22 N 071 03 W");
  EXPECT_TRUE(PRecord("W2XYZ").empty());
}

TEST_F(DxTest, TalkLinesGoToTheTrafficRing) {
  Decode("K1CLU>N0CALL:W1AW de K1ABC: see you on 20\a\a");
  // TrafficPos is the slot written last. The slot holds the sender, >, the addressee and a blank,
  // here 11 characters, and the text from column 12 on, without the bell characters.
  const std::string slot = k().st.TrafficRing[size_t(k().st.TrafficPos)];
  EXPECT_EQ(Left(slot, 11), "K1ABC>W1AW ");
  EXPECT_EQ(RTrim(Mid(slot, 12)), "see you on 20");
  const int pos = k().st.TrafficPos;
  // Without its bells the line equals the stored text, so the position in the ring must not
  // advance.
  Decode("K1CLU>N0CALL:W1AW de K1ABC: see you on 20");
  EXPECT_EQ(k().st.TrafficPos, pos);  // the same text is not stored twice
}

// SetMid overwrites in place, so the fields stay at fixed columns whatever the length of the one
// before.
std::string MailLine(const std::string& number, const std::string& subject) {
  std::string l(80, ' ');
  SetMid(l, 1, number);
  SetMid(l, 9, "512");
  SetMid(l, 15, "ALL");
  SetMid(l, 25, "K1ABC");
  SetMid(l, 35, "22-Dec");
  SetMid(l, 42, "1200Z");
  SetMid(l, 48, subject);
  return RTrim(l);
}

TEST_F(DxTest, MailDirectoryLinesAreKeptOnceAndSortedDescending) {
  EXPECT_EQ(Decode(MailLine("1234", "Contest rules")), "Mail");
  Decode(MailLine("1240", "DXpedition news"));
  // The repeat of message 1234 comes after 1240, so it must be found among all stored lines, not
  // just the latest.
  Decode(MailLine("1234", "Contest rules"));
  EXPECT_EQ(k().st.DxListCount, 2);
  SortDxMail(k());
  EXPECT_EQ(Left(k().st.PathList[1], 4), "1240");
  EXPECT_EQ(Left(k().st.PathList[2], 4), "1234");
  // Not in DX mode the line is an ordinary one.
  k().cfg.DxMode = false;
  // 1250 is a new number, so it is the mode and not the duplicate check that keeps it out.
  EXPECT_NE(Decode(MailLine("1250", "x")), "Mail");
  EXPECT_EQ(k().st.DxListCount, 2);
}

TEST_F(DxTest, TheMailListPageShowsTheMailLines) {
  Decode(MailLine("1234", "Contest rules"));
  Decode(MailLine("1240", "DXpedition news"));
  // In DX mode this page shows the mail directory. No sort has run, so 1234 stays above 1240 in
  // order of arrival.
  ShowDigipeaterPage(k());
  const Screen& s = k().io.screen;
  EXPECT_EQ(k().exec.PageName, "DXmsgs");
  EXPECT_EQ(RTrim(s.TextRow(4)), "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT");
  // Entry 0 heads the first page, as on the other list pages.
  EXPECT_EQ(RTrim(s.TextRow(7)), MailLine("1234", "Contest rules"));
  EXPECT_EQ(RTrim(s.TextRow(8)), MailLine("1240", "DXpedition news"));
  EXPECT_EQ(RTrim(s.TextRow(9)), "");
}

// A spot as a cluster sends it: the time at columns 71-75.
std::string TimedSpot(const std::string& freq, const std::string& call, const std::string& time) {
  return Pad(Spot(freq, call, "loud"), 70) + time;
}

TEST_F(DxTest, TheAllPageShowsSpotsUnderTheirHeading) {
  Decoded(TimedSpot("14025.0", "JA1XYZ", "1234Z"));
  Decoded(TimedSpot("7025.0", "G3ABC", "1236Z"));
  ShowAllList(k());
  const Screen& s = k().io.screen;
  const std::string heading = s.TextRow(4);
  for (int row : {7, 8}) {  // after entry 0
    const std::string line = s.TextRow(row);
    EXPECT_EQ(Left(line, 6), "DX de ") << line;
    // The column is taken from the heading itself, so the check fails if heading and spot lines
    // drift apart.
    EXPECT_EQ(Mid(line, Instr(heading, "TIME"), 5), row == 7 ? "1234Z" : "1236Z") << line;
  }
  EXPECT_EQ(Trim(Mid(s.TextRow(7), Instr(heading, "DX STATION"), 10)), "JA1XYZ");
}

TEST_F(DxTest, TheAllPageNamesTheSpotFilter) {
  const struct {
    float filter;
    const char* note;
  } cases[] = {{1, " HF  spots only! "}, {2, " VHF spots only! "}, {0, ""}};
  for (const auto& c : cases) {
    k().cfg.DxSpotFilter = c.filter;
    ShowAllList(k());
    // Both sides are trimmed because a screen row ends in blanks. With filter 0 the place of the
    // note must be empty.
    EXPECT_EQ(RTrim(Mid(k().io.screen.TextRow(2), 60)), RTrim(c.note)) << c.filter;
  }
}

// The bundled prefix table, read as KIVO reads it: well-known prefixes
// must land in their own entity, not in a neighbour's row.
class ShippedPrefixTable : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    std::filesystem::create_directories(dir() / "SYSTEM");
    // The file is copied to the place where the program looks for it. copy_file throws when the
    // source is absent, so the test cannot go on without a table.
    std::filesystem::copy_file(std::filesystem::path(KIVO_SOURCE_DIR) / "data" / "SYSTEM" / "dxcalls.dat",
                               dir() / "SYSTEM" / "dxcalls.dat");
  }
};

TEST_F(ShippedPrefixTable, WellKnownPrefixesLandInTheirEntity) {
  ASSERT_TRUE(LoadPrefixTable(k()));
  EXPECT_LE(k().rep.Prefixes.size(), 451u);
  EXPECT_EQ(k().rep.IgnoredLines, 0);
  // A call of the entity (United States and Canadian calls go by their
  // call-area rows), a place inside the entity (degrees, west positive)
  // and how far off a row may be for its size.
  struct Case {
    const char* call;
    const char* entity;
    double lat, lon, degrees;
  } cases[] = {
      {"KH6ABC", "Hawaii", 20.8, 157.0, 3},        {"KH7XYZ", "Hawaii", 20.8, 157.0, 3},
      {"KP4ABC", "Puerto Rico", 18.2, 66.5, 2},    {"VP8LP", "Falkland Islands", -51.7, 59.0, 3},
      {"EA8ABC", "Canary Islands", 28.3, 15.8, 3}, {"UA9ABC", "Asiatic Russia", 55.0, -82.9, 10},
      {"R9ABC", "Asiatic Russia", 55.0, -82.9, 10}, {"CT3ABC", "Madeira", 32.7, 16.9, 2},
      {"KG4AB", "Guantanamo Bay", 20.0, 75.1, 2},  {"VK2ABC", "Australia", -25.0, -134.0, 10},
      {"ZL2ABC", "New Zealand", -41.0, -174.0, 5}, {"JA1ABC", "Japan", 36.0, -138.0, 5},
      {"PY2ABC", "Brazil", -12.0, 50.0, 10},       {"LU1ABC", "Argentina", -34.0, 64.0, 8},
      {"ZS6ABC", "South Africa", -29.0, -24.0, 5}, {"4X1ABC", "Israel", 31.3, -34.9, 2},
      {"9V1ABC", "Singapore", 1.4, -103.8, 2},     {"HL1ABC", "South Korea", 36.5, -127.8, 3},
      {"BY1ABC", "China", 35.0, -104.0, 10},       {"VU2ABC", "India", 22.0, -79.0, 8},
      {"G3ABC", "England", 52.5, 1.5, 3},          {"DL1ABC", "Germany", 51.0, -10.0, 3},
      {"F5ABC", "France", 46.5, -2.5, 4},          {"I2ABC", "Italy", 42.5, -12.5, 4},
      {"EA1ABC", "Spain", 40.0, 3.7, 4},           {"UA3ABC", "European Russia", 55.0, -40.0, 10},
      {"UA2ABC", "Kaliningrad", 54.7, -20.5, 2},   {"OH2ABC", "Finland", 62.0, -25.5, 5},
      {"SM5ABC", "Sweden", 60.0, -15.0, 6},        {"KL7ABC", "Alaska", 62.0, 150.0, 8},
      {"XE1ABC", "Mexico", 22.0, 101.0, 8},        {"CE3ABC", "Chile", -33.0, 71.0, 6},
      {"SU1ABC", "Egypt", 27.0, -30.0, 5},         {"5Z4ABC", "Kenya", 0.0, -38.0, 5},
      {"KH2ABC", "Guam", 13.5, -144.8, 2},         {"VE3ABC", "Ontario", 47.0, 83.0, 6},
      {"W1AW", "New England", 43.0, 71.5, 3},      {"W6ABC", "California", 36.5, 119.5, 4},
  };
  for (const auto& c : cases) {
    // The call area is the third character, or the second when that is no digit.
    const std::string call = c.call;
    // G3ABC has A in third place and so gives 3, while KH6ABC gives 6. The cast is needed because
    // isdigit is undefined for negative char values.
    const char area = std::isdigit(static_cast<unsigned char>(call[2])) ? call[2] : call[1];
    const int row = LookUpPrefix(k().rep.Prefixes, PrefixKey(call, area));
    // This has to stop the test: a negative row, turned into size_t below, would index far outside
    // the table.
    ASSERT_GE(row, 0) << c.call << " (" << c.entity << ") has no row";
    const PrefixRow& r = k().rep.Prefixes[size_t(row)];
    const double dLat = r.lat - c.lat;
    // A degree of longitude shrinks with the cosine of the latitude, taken halfway between the two
    // points; 57.29578 turns degrees into radians. Near Finland at 62 N, 5 degrees of longitude
    // count as about 2.3.
    const double dLon = (r.lon - c.lon) * std::cos((r.lat + c.lat) / 2 / 57.29578);
    EXPECT_LE(std::hypot(dLat, dLon), c.degrees)
        << c.call << " (" << c.entity << ") lands in row " << r.prefix << " at " << r.lat << "," << r.lon;
  }
}

}  // namespace
}  // namespace kv::test
