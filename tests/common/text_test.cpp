/*
 * Checks the text helpers for fixed-column records: cutting out and overwriting columns,
 * searching, trimming, splitting, and turning numbers into text and back. Columns count from 1,
 * and a column or length outside the record is clamped and not treated as an error. The view
 * functions must agree with their copying forms, and Field names a column range that Mid and
 * SetMid accept in place of two numbers. Most tests run a table of inputs and expected results.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace kv {
namespace {

TEST(Text, ColumnSlicesAreClamped) {
  EXPECT_EQ(Mid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(Mid("ABCDEF", 5, 10), "EF");
  EXPECT_EQ(Mid("ABCDEF", 7, 1), "");
  // Columns 0 and 1 are asked for and only column 1 exists, so one character comes back. A start
  // before the record uses up part of the length.
  EXPECT_EQ(Mid("ABCDEF", 0, 2), "A");
  EXPECT_EQ(Mid("ABCDEF", -3, 2), "");
  EXPECT_EQ(Mid("ABCDEF", 3), "CDEF");
  EXPECT_EQ(Left("AB", 5), "AB");
  EXPECT_EQ(Right("ABC", 2), "BC");
  EXPECT_EQ(Right("ABC", -1), "");
}

TEST(Text, ViewsFollowTheCopyingHelpers) {
  const std::string rec = "N0CALL    221530 !3345.00N/08423.00W>   ";
  // The record is 40 columns wide, so the starts cover before it, its first and last column, and
  // just past its end, each with negative, zero and oversized lengths.
  for (int col : {-2, 0, 1, 11, 40, 41, 60})
    for (int n : {-1, 0, 1, 6, 100}) EXPECT_EQ(std::string(MidView(rec, col, n)), Mid(rec, col, n)) << col << "," << n;
  EXPECT_EQ(RTrimView(rec), RTrim(rec));
  EXPECT_EQ(RTrimView("    "), "");
  // Trim takes spaces only; TrimBlanks tabs as well.
  EXPECT_EQ(Trim(" \tMYCALL N0CALL\t "), "\tMYCALL N0CALL\t");
  EXPECT_EQ(TrimBlanks(" \tMYCALL N0CALL\t "), "MYCALL N0CALL");
  EXPECT_EQ(TrimBlanks("\t \t"), "");
  // Spaces, tabs and commas all separate words, and a run of them counts as one, so no empty words
  // appear.
  EXPECT_EQ(SplitWords(" UN KIVO,\tVIA  RELAY,,WIDE "), (std::vector<std::string>{"UN", "KIVO", "VIA", "RELAY", "WIDE"}));
  EXPECT_TRUE(SplitWords(" ,\t").empty());
  EXPECT_EQ(RightView("ABC", 5), "ABC");
  EXPECT_TRUE(EndsWith("xxNEW", "NEW"));
  EXPECT_FALSE(EndsWith("EW", "NEW"));
}

TEST(Text, SetMidKeepsTheRecordWidth) {
  std::string rec = "1234567890";
  // Only columns 9 and 10 are left, so "CD" is dropped and the record does not grow.
  SetMid(rec, 9, "ABCD");
  EXPECT_EQ(rec, "12345678AB");
  SetMid(rec, 1, "xyz", 2);
  EXPECT_EQ(rec, "xy345678AB");
  SetMid(rec, 11, "Q");
  EXPECT_EQ(rec, "xy345678AB");
  // "Q" falls on column 0, which does not exist, and "R" lands in column 1.
  SetMid(rec, 0, "QR");
  EXPECT_EQ(rec, "Ry345678AB");
  // Columns of the record itself, moved over columns they overlap.
  SetMid(rec, 3, std::string_view(rec).substr(0, 6));
  // "Ry3456" goes to columns 3 to 8. Copying forwards one character at a time would read columns
  // already overwritten and give "RyRyRyRyAB".
  EXPECT_EQ(rec, "RyRy3456AB");
  SetMid(rec, 1, std::string_view(rec).substr(4, 6));
  // The move to the left overlaps the other way round, so a copy that always ran backwards would
  // fail here.
  EXPECT_EQ(rec, "3456AB56AB");
}

TEST(Text, FieldsReadAndWriteTheirColumns) {
  constexpr Field call{1, 4}, stamp{6, 3}, tail{9, 2};
  static_assert(Through(call, stamp).len == 8 && Through(stamp, tail).Last() == 10);
  // Within gives a field's place relative to another: column 9 inside a range that starts at 6 is
  // column 4. The length stays 2 even where the field lies outside the other one.
  static_assert(Within(tail, Through(stamp, tail)).col == 4 && Within(tail, stamp).len == 2);
  const std::string rec = "ABCD 123xy";
  EXPECT_EQ(Mid(rec, call), "ABCD");
  EXPECT_EQ(Mid(rec, Through(stamp, tail)), "123xy");
  EXPECT_EQ(Mid(rec, Onward(stamp)), "123xy");
  EXPECT_EQ(Mid("ABCD 1", stamp), "1");  // clamped like Mid
  EXPECT_EQ(std::string(MidView(rec, tail)), "xy");
  struct Case {
    Field field;
    const char* text;
    const char* after;
  } cases[] = {
      {stamp, "98", "ABCD 983xy"},      // a shorter text leaves the rest of the field
      {stamp, "98765", "ABCD 987xy"},   // a longer one is cut at the field's end
      {Onward(stamp), "98765", "ABCD 98765"},  // running to the end: cut at the record's end
      {tail, "QRS", "ABCD 123QR"},
  };
  for (const Case& c : cases) {
    std::string r = rec;
    SetMid(r, c.field, c.text);
    EXPECT_EQ(r, c.after) << c.field.col << "," << c.field.len << " " << c.text;
  }
}

// The result is a column, with 0 for not found. The third argument is where the search starts, but
// the answer still counts from the front of the text: the match at 2 is skipped and 5 is returned.
TEST(Text, InstrFindsFromAColumn) {
  EXPECT_EQ(Instr("A>B,C*:x", ">"), 2);
  EXPECT_EQ(Instr("abcabc", "bc", 3), 5);
  EXPECT_EQ(Instr("abc", "z"), 0);
  EXPECT_EQ(Instr("abc", "c", 9), 0);
  EXPECT_EQ(Pad("ab", 4), "ab  ");
  EXPECT_EQ(Pad("abcdef", 3), "abc");
}

// Reading stops at the first character that does not fit and keeps the number so far. Blanks
// inside a number are skipped, so "1 2" is 12; D works as an exponent letter like E; an exponent
// without digits is ignored; and a value too large for a double gives 0, not infinity.
TEST(Text, LenientNumberReading) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},       {"   ", 0},      {"abc", 0},    {"12abc", 12},  {" -3.5", -3.5},
      {".5", 0.5},   {"1 2", 12},     {"1E3", 1000}, {"2.5D-1", 0.25}, {"+7", 7},
      {"-", 0},      {"4.2.1", 4.2},  {"1e", 1},     {"  0042", 42}, {"1e999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Text, NumbersReadExactlyAsTheLibraryReadsThem) {
  // Val reads short plain decimals on its own: the result must be the
  // library's, bit for bit, for every length, point position and sign.
  std::mt19937 rng(11);
  for (int n = 0; n < 200000; ++n) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    // The point may fall on any digit or beyond the last one. With 3 digits it ranges from 0 to 4,
    // and 3 and 4 give a number without a point.
    const int point = static_cast<int>(rng() % (digits + 2));
    std::string text = rng() % 3 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + rng() % 10);
    }
    const double want = std::strtod(text.c_str(), nullptr);
    const double got = Val(text);
    // Comparing the bytes also tells -0 from 0, which == would treat as equal.
    ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << " " << got << " " << want;
  }
}

// Seven significant digits are kept, so 1234567 prints in full while 12345678 is rounded and gets
// an exponent. A positive number has a blank where the minus would stand, and no zero is written
// before the point.
TEST(Text, NumberTextAsRecordsCarryIt) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},           {0.5, " .5"},          {-0.5, "-.5"},        {12, " 12"},
      {-3, "-3"},          {1234567, " 1234567"}, {1e7, " 1E+07"},      {12345678, " 1.234568E+07"},
      {3.14159265, " 3.141593"}, {0.001, " .001"}, {1e-8, " 1E-08"},    {8192, " 8192"},
      {-84.38333, "-84.38333"},  {33.1, " 33.1"}, {0.1, " .1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumText(c.value), c.text) << c.value;
  EXPECT_EQ(NumTextTrim(8192), "8192");
  EXPECT_EQ(NumTextTrim(-2), "-2");
}

TEST(Text, TagTextHoldsLiteralsAndComposedText) {
  TagText tag{"Hrd:"};
  EXPECT_EQ(tag, "Hrd:");
  std::string composed = "DUPE[2] ";
  composed += "N0CALL>KIVO:hello";
  tag.Assign(composed);
  composed.assign("changed afterwards");
  EXPECT_EQ(tag, "DUPE[2] N0CALL>KIVO:hello");  // a copy, not a view of the caller's text
  // Copied while the tag holds composed text, then the tag is given a literal, so text shared
  // between the two would show up in the copy.
  const TagText copy = tag;
  tag = "Pos:";
  EXPECT_EQ(copy, "DUPE[2] N0CALL>KIVO:hello");  // the copy holds text of its own
  EXPECT_EQ(tag, "Pos:");
  tag.clear();
  EXPECT_TRUE(tag.empty());
}

}  // namespace
}  // namespace kv
