// Report forms, objects, the compressed and DE forms, the moved test, the
// record update, the status text store and the own report.
#include "protocol/report_formats.h"
#include "stations/tables.h"

#include <random>

#include "map/position_text.h"
#include "protocol/record_update.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Checks how received reports become station records, from whole monitor lines down to single
// helpers. Decode finds the form of a report, puts its parts into fixed columns and updates PList
// for positions and LList for texts; tests of MovedTest, UpdateRecord and RewritePlainDe enter
// that path halfway. Slot 0 of both lists is the own station and heard stations follow from 1. In
// a PList record the call fills columns 1-10, the time heard 11-16, the report starts at 18, the
// position at 26, the symbol is at 44 and course and speed start at 45.
struct FormCase {
  const char* name;
  const char* line;
  const char* tag;
  const char* call;    // station whose PList record is checked
  const char* record;  // expected PList record, trailing spaces removed ("" = no entry)
  const char* ltext;   // expected LList text of the sender from column 18
};

class ReportFormTest : public ReceiveTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ReportFormTest, DecodesTheForm) {
  const FormCase& c = GetParam();
  EXPECT_EQ(Decode(c.line), c.tag);
  // PRecord returns an empty string for an unknown station, so an empty expectation also proves
  // that no position entry was made.
  EXPECT_EQ(RTrim(PRecord(c.call)), c.record);
  std::string sender = Left(c.line, Instr(c.line, ">") - 1);
  // In the DE form a ">" is the map symbol and not the end of the sender's call, so the call is
  // given here. All DE cases must therefore come from N0ABC 9.
  if (StartsWith(c.line, "KIVO DE")) sender = "N0ABC-9";
  EXPECT_EQ(RTrim(Mid(LRecord(sender), 18)), c.ltext);
  ExpectTablesConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReportFormTest,
    ::testing::Values(
        FormCase{"TimedWithCourseSpeed", "W1AW>KIVO:@221230z3412.34N/11823.45W>090/035/Moving along", "New:", "W1AW",
                 "W1AW      011200 @221230z3412.34N/11823.45W>090/035/Moving along", "@221230/Moving along"},
        FormCase{"TimedWithoutCourseSpeed", "W1AW>KIVO:/221230/3412.34N/11823.45W>Comment here", "New:", "W1AW",
                 "W1AW      011200 /221230/3412.34N/11823.45W>Comment here", "/221230/Comment here"},
        FormCase{"TypeZ", "W1AW>KIVO:z221230z3412.34N\\11823.45E&Alt table east", "New:", "W1AW",
                 "W1AW      011200 z221230z3412.34N\\11823.45E&Alt table east", "z221230/Alt table east"},
        FormCase{"LowerCaseHemisphere", "W1AW>KIVO:@221230z3412.34s/11823.45e>x", "New:", "W1AW",
                 "W1AW      011200 @221230z3412.34s/11823.45e>x", "@221230/x"},
        FormCase{"Untimed", "W1AW>BEACON:!4237.50N/07104.20W-Home station", "New:", "W1AW",
                 "W1AW      011200 !******/4237.50N/07104.20W-Home station", "Home station"},
        FormCase{"UntimedAfterText", "W1AW>BEACON:Station text !4237.50N/07104.20W-Home", "New:", "W1AW",
                 "W1AW      011200 !******/4237.50N/07104.20W-Home", "Home"},
        FormCase{"UntimedWinsOverTimed", "W1AW>KIVO:@221230z3412.34N/11823.45W>see !4237.50N/07104.20W-there",
                 "New:", "W1AW", "W1AW      011200 !******/4237.50N/07104.20W-there", "there"},
        FormCase{"BadZoneCharacter", "W1AW>KIVO:@221230x3412.34N/11823.45W>text", "New:", "W1AW", "",
                 "@221230x3412.34N/11823.45W>text"},
        FormCase{"UnknownType", "W1AW>KIVO:X221230z3412.34N/11823.45W>text", "New:", "W1AW", "",
                 "X221230z3412.34N/11823.45W>text"},
        FormCase{"StatusText", "W1AW>BEACON:>Net tonight at 8", "New:", "W1AW", "", ">Net tonight at 8"},
        FormCase{"TruncatedReport", "W1AW>KIVO:@221230z3412", "New:", "W1AW", "", "@221230z3412"},
        FormCase{"PlainDe", "KIVO DE N0ABC 9/221230/3412.34'11823.45(>comment", "New:", "N0ABC-9",
                 "N0ABC-9   011200 @221230z3412.34N/11823.45W>comment", "@221230/comment"},
        FormCase{"PlainDeSouthEast", "KIVO DE N0ABC 9/221230/3412.34,11823.45)>x", "New:", "N0ABC-9",
                 "N0ABC-9   011200 @221230z3412.34S/11823.45E>x", "@221230/x"},
        FormCase{"PlainDeUntimed", "KIVO DE N0ABC 9!3412.34'11823.45(>here", "New:", "N0ABC-9",
                 "N0ABC-9   011200 !******/3412.34N/11823.45W>here", "here"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// The column after the call holds the SSID: a blank leaves the bare call, "1" gives AB1CD-1. A
// valid time is rewritten from "/221230/" to "@221230z"; a bad one is dropped and the report
// becomes an untimed one with "!".
TEST_F(ReceiveTest, PlainDeWithoutSsidKeepsTheBareCall) {
  std::string line = "KIVO DE AB1CD  /221230/3412.34'11823.45(>x";
  RewritePlainDe(line);
  EXPECT_EQ(line, "AB1CD>KIVO:@221230z3412.34N/11823.45W>x");
  line = "KIVO DE AB1CD 1/22x230/3412.34'11823.45(>x";  // a bad time: untimed
  RewritePlainDe(line);
  EXPECT_EQ(line, "AB1CD-1>KIVO:!3412.34N/11823.45W>x");
}

// The name in the first nine columns becomes the key of the record, not the call that sent it. The
// sender gets an LList entry that reads "NEW" and no position of its own.
TEST_F(ReceiveTest, ALiveObjectGetsItsOwnEntryWithTheSendersTag) {
  EXPECT_EQ(Decode("K2OBJ>KIVO:HOSPITAL *221230z3410.00N/11820.00Wh"), "Add:");
  const std::string rec = PRecord("HOSPITAL");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(Left(rec, 51), "HOSPITAL  011200 *221230z3410.00N/11820.00Wh       ");
  EXPECT_EQ(Mid(rec, 76, 5), "<OBJ>");
  EXPECT_EQ(RTrim(Mid(LRecord("K2OBJ"), 18)), "NEW");  // objects store no status text
  FindP(k(), Pad("K2OBJ", 10));
  EXPECT_EQ(k().st.PM, -1);
}

TEST_F(ReceiveTest, TheKilledFormOfAKnownObjectMarksItKilled) {
  Decode("K2OBJ>KIVO:HOSPITAL *221230z3410.00N/11820.00Wh");
  EXPECT_EQ(Decode("K2OBJ>KIVO:HOSPITAL _221231z3410.00N/11820.00Wh"), "Pos:");
  // Killing changes the type in column 18 to "-" and leaves the record in the table, so the count
  // stays at 1.
  EXPECT_EQ(Mid(PRecord("HOSPITAL"), 18, 1), "-");
  EXPECT_EQ(k().st.PCount, 1);
}

TEST_F(ReceiveTest, TheKilledFormOfAnUnknownObjectChangesNothing) {
  EXPECT_EQ(Decode("K2OBJ>KIVO:UNKNOWN  _221231z3410.00N/11820.00Wh"), "Kld:");
  EXPECT_EQ(k().st.PCount, 0);
  // Not even the sender is entered.
  EXPECT_EQ(k().st.LCount, 0);
  EXPECT_FALSE(k().proto.PositionUpdated);
}

// With "\" between latitude and longitude this is not taken as an object, so the whole information
// becomes the status text of K2OBJ.
TEST_F(ReceiveTest, AnAlternateTableObjectIsTheSendersText) {
  EXPECT_EQ(Decode("K2OBJ>KIVO:ALTOBJ   *221230z3410.00N\\11820.00Wh"), "New:");
  EXPECT_EQ(k().st.PCount, 0);
  EXPECT_EQ(RTrim(Mid(LRecord("K2OBJ"), 18)), "ALTOBJ   *221230z3410.00N\\11820.00Wh");
}

TEST_F(ReceiveTest, AnOwnObjectReportedByAnotherStationLosesItsMarkUnlessMaster) {
  Decode("K2OBJ>KIVO:MYOBJ    *221230z3410.00N/11820.00Wh");
  FindP(k(), Pad("MYOBJ", 10));
  // Kept in a variable because each Decode moves PM.
  const int pm = k().st.PM;
  // "+" in column 18 marks an object as this station's own. A report of it from elsewhere turns
  // the mark into "*", which hands the object over, except when MasterSlave is 1.
  SetMid(k().st.PList[pm], 18, "+");
  Decode("K3XYZ>KIVO:MYOBJ    *221231z3410.00N/11820.00Wh");
  EXPECT_EQ(Mid(k().st.PList[pm], 18, 1), "*");
  SetMid(k().st.PList[pm], 18, "+");
  k().cfg.MasterSlave = 1;
  Decode("K3XYZ>KIVO:MYOBJ    *221232z3410.00N/11820.00Wh");
  EXPECT_EQ(Mid(k().st.PList[pm], 18, 1), "+");
}

TEST_F(ReceiveTest, AnObjectNamedLikeTheStationIsRefused) {
  // Slot 0 is the own station, so an object with its name would overwrite the own position. The
  // live and the killed form both have to leave it alone.
  const std::string own = k().st.PList[0];
  for (const char* line : {"K2OBJ>KIVO:N0CALL   *221230z3410.00N/11820.00Wh moved you",
                           "K2OBJ>KIVO:N0CALL   _221231z3410.00N/11820.00Wh"}) {
    EXPECT_EQ(Decode(line), "MyC?") << line;
    EXPECT_EQ(k().st.PList[0], own) << line;
    EXPECT_EQ(k().st.PCount, 0) << line;
  }
  EXPECT_NE(tp().screen.TextRow(1).find("Report named as you ignored"), std::string::npos);
  // Master mode decodes the own call like any other station's, but an
  // object of that name is still not the station.
  k().cfg.MasterSlave = 1;
  EXPECT_EQ(Decode("K2OBJ>KIVO:N0CALL   *221230z3410.00N/11820.00Wh"), "MyC?");
  EXPECT_EQ(k().st.PList[0], own);
  // A position report sent under the own call does reach slot 0 in master mode; this is the
  // difference from an object that merely has the name.
  Decode("N0CALL>KIVO:@221232z3410.00N/11820.00Wh from the master");
  EXPECT_EQ(Mid(k().st.PList[0], plist::Position), "3410.00N/11820.00W");
}

TEST_F(ReceiveTest, CompressedReportsAreRebuiltAsTimedReports) {
  // Destination "TZ4D8O": north 34 deg 12 min, west 148 deg 23 min;
  // information: fresh fix, hundredths 34 and 45, course 45, speed 20.
  EXPECT_EQ(Decode("W1AW>TZ4D8O:\x1c`bm@mT"), "New:");
  // The information characters stand for their code minus 64: "b" (98) gives 34 hundredths, "m"
  // (109) gives 45, "@" gives 0, and the last two, "m" and "T", give course 45 and speed 20.
  const std::string rec = PRecord("W1AW");
  ASSERT_FALSE(rec.empty());
  // This form carries no time, so the stamp comes from the local clock.
  EXPECT_EQ(Mid(rec, 18, 8), "@011200/");
  const RecordPos p = RecordPosition(rec);
  // The tolerance of 0.0002 degrees is 0.012 minute, just over the last digit stored.
  EXPECT_NEAR(p.lat, 34 + 12.34 / 60, 2e-4);
  EXPECT_NEAR(p.lon, 148 + 23.45 / 60, 2e-4);
  EXPECT_EQ(p.symbol, ".");  // a new station
  EXPECT_EQ(Mid(rec, 45, 14), "045/020/KIVOc ");
  EXPECT_EQ(rec.find("(old fix)"), std::string::npos);
}

TEST_F(ReceiveTest, ACompressedOldFixSaysSoAndAKnownStationGetsItsSsidSymbol) {
  // An ordinary report comes first to make the station known; a new one would get the symbol "."
  // as in the test before. The "@" in place of the backquote after the first byte then marks the
  // old fix.
  Decode("W1AW-3>KIVO:!4237.50N/07104.20W-Home");
  EXPECT_EQ(Decode("W1AW-3>TZ4D8O:\x1c@bm@mT"), "Pos:");
  const std::string rec = PRecord("W1AW-3");
  EXPECT_EQ(Mid(rec, 44, 1), "f");  // SSID 3 of "aBfbYX's>SOjRkv"
  EXPECT_NE(rec.find(" (old fix)"), std::string::npos);
  const RecordPos p = RecordPosition(rec);
  EXPECT_NEAR(p.lat, 34.2057, 2e-3);
}

TEST_F(ReceiveTest, CompressedSouthAndEastComeOutNegative) {
  // D(1) = 4: latitude and longitude bits clear, hundreds 1.
  EXPECT_EQ(Decode("W1AW><Z4D8O:\x1c`bm@mT"), "New:");
  // The destination differs from the north-west case in its first character alone, yet both
  // hemispheres change. South and east are negative here.
  const RecordPos p = RecordPosition(PRecord("W1AW"));
  EXPECT_LT(p.lat, 0);
  EXPECT_LT(p.lon, 0);
  EXPECT_EQ(Mid(PRecord("W1AW"), 33, 1), "S");
  EXPECT_EQ(Mid(PRecord("W1AW"), 43, 1), "E");
}

// Two records for MovedTest, the stored one and the newly heard one, with the filter setting and
// whether the difference should count.
struct MovedCase {
  const char* name;
  const char* stored;  // columns 26-44 and comment
  const char* fresh;
  bool posFilter;
  bool changed;
};

class MovedTestCases : public ReceiveTest, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(MovedTestCases, DecidesChanged) {
  const MovedCase& c = GetParam();
  k().cfg.PositionFilter = c.posFilter;
  // These are exactly the first 25 columns, so the text of each case starts at column 26 where the
  // position belongs.
  const std::string head = "W1AW      011200 @011200z";
  const float result = MovedTest(k(), Pad(head + c.fresh, 80), Pad(head + c.stored, 80), 1);
  // The result 2 means changed. Otherwise MovedTest returns the threshold it used, 0.005 with the
  // position filter on and 0.04 with it off.
  EXPECT_EQ(result == 2.0f, c.changed);
  if (!c.changed) {
    EXPECT_FLOAT_EQ(result, c.posFilter ? 0.005f : 0.04f);
  }
}

// A difference in minutes has to exceed the threshold. With the filter off 12.34 to 12.38 is
// exactly 0.04 and does not count, while 0.05 and 0.06 do; with it on, a step of 0.01 is above
// 0.005. A new course alone is no change, a new comment is one, and trailing spaces are ignored.
// With the filter on a weather station, symbol "_", counts as changed even when nothing differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovedTestCases,
    ::testing::Values(
        MovedCase{"Same", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.45W>000/000/a", false, false},
        MovedCase{"NearLatFilterOff", "3412.34N/11823.45W>000/000/a", "3412.37N/11823.45W>000/000/a", false, false},
        MovedCase{"NearLatFilterOn", "3412.34N/11823.45W>000/000/a", "3412.37N/11823.45W>000/000/a", true, true},
        MovedCase{"LatByTheThreshold", "3412.34N/11823.45W>000/000/a", "3412.38N/11823.45W>000/000/a", false, false},
        MovedCase{"LonByTheThreshold", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.41W>000/000/a", false, false},
        MovedCase{"LatByTheThresholdFilterOn", "3412.34N/11823.45W>000/000/a", "3412.35N/11823.45W>000/000/a", true,
                  true},
        MovedCase{"FarLat", "3412.34N/11823.45W>000/000/a", "3412.40N/11823.45W>000/000/a", false, true},
        MovedCase{"FarLon", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.50W>000/000/a", false, true},
        MovedCase{"CourseOnly", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.45W>090/010/a", false, false},
        MovedCase{"Comment", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.45W>000/000/b", false, true},
        MovedCase{"TrailingSpaces", "3412.34N/11823.45W>000/000/a", "3412.34N/11823.45W>000/000/a   ", false, false},
        MovedCase{"WeatherFilterOn", "3412.34N/11823.45W_000/000/a", "3412.34N/11823.45W_000/000/a", true, true},
        MovedCase{"WeatherFilterOff", "3412.34N/11823.45W_000/000/a", "3412.34N/11823.45W_000/000/a", false, false}),
    [](const ::testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

TEST_F(ReceiveTest, TheAlarmStationRaisesTheAlarmWhenItChanges) {
  k().st.AlarmIndex = 1;
  const std::string a = Pad("W1AW      011200 @011200z3412.34N/11823.45W>", 80);
  const std::string b = Pad("W1AW      011200 @011200z3413.34N/11823.45W>", 80);
  // The last argument is the index of the station. The alarm needs both a change and the watched
  // index, so each condition is first tested without the other; the case that sets the flag comes
  // last because nothing clears it in between.
  MovedTest(k(), a, a, 1);
  EXPECT_FALSE(k().st.AlarmRaised);
  MovedTest(k(), b, a, 2);
  EXPECT_FALSE(k().st.AlarmRaised);
  MovedTest(k(), b, a, 1);
  EXPECT_TRUE(k().st.AlarmRaised);
}

class RecordUpdateTest : public ReceiveTest {
 protected:
  // Skips the decoder and sets the two inputs of UpdateRecord by hand: PM names the slot and
  // WorkRec holds the new record. The test has to add a station first, so that slot 1 exists.
  void Apply(const std::string& rec) {
    k().st.PM = 1;
    k().st.WorkRec = rec;
    UpdateRecord(k());
  }
};

TEST_F(RecordUpdateTest, PercentOrAmpersandInTheReportColumnsIsRefused) {
  AddP(k(), "W1AW");
  const std::string before = k().st.PList[1];
  std::string bad = Pad("W1AW      011200 @011200z3412.34N/11823.45W>moving", 80);
  // One column is spoiled at a time, so each refusal has a single cause. Columns 30 and 43 belong
  // to the position and make the record unacceptable; column 50 lies behind it, where the same "&"
  // may stand.
  SetMid(bad, 30, "&");
  Apply(bad);
  EXPECT_EQ(k().st.PList[1], before);
  SetMid(bad, 30, "2");
  SetMid(bad, 43, "%");
  Apply(bad);
  EXPECT_EQ(k().st.PList[1], before);
  SetMid(bad, 43, "W");
  SetMid(bad, 50, "&");
  Apply(bad);
  EXPECT_EQ(k().st.PList[1], bad);
}

TEST_F(RecordUpdateTest, OnlyAChangedRecordGoesToTheTrackHistory) {
  AddP(k(), "W1AW");
  const std::string rec = "W1AW      011200 @011200z3412.34N/11823.45W>moving";
  Apply(rec);
  // The record that AddP made has no position yet, so the first update is a change and enters the
  // history, which starts at index 1. The same record again adds nothing.
  EXPECT_EQ(k().st.HistCount, 1);
  EXPECT_EQ(RTrim(k().st.HistBuf[1]), rec);
  Apply(rec);
  EXPECT_EQ(k().st.HistCount, 1);
  k().st.PM = 7;  // out of range: nothing happens
  k().st.WorkRec = rec;
  // Called directly because Apply would set PM back to 1.
  UpdateRecord(k());
  EXPECT_EQ(k().st.PCount, 1);
}

TEST_F(ReceiveTest, TheSameBeaconTwiceIsLoggedOnce) {
  EXPECT_EQ(Decode("W1AW>BEACON:>Club net tonight"), "New:");
  // The tag alone shows the second hearing; the log still has one entry.
  EXPECT_EQ(Decode("W1AW>BEACON:>Club net tonight"), "BCN:");
  EXPECT_EQ(k().st.AllCount, 1);
  EXPECT_EQ(RTrim(k().st.AllLog[1]), "W1AW      011200 >Club net tonight");
  k().cfg.OtherBcnsFilter = false;
  EXPECT_EQ(Decode("W1AW>BEACON:>Another text"), "BCN:");  // neither filter on: not logged
  EXPECT_EQ(k().st.AllCount, 1);
}

TEST_F(ReceiveTest, TheSameCommentHeardAgainRefreshesTheTextTime) {
  // The status text is stored with its ">". The later reports have the same words as comment, so
  // they leave that text as it is and renew its time only.
  Decode("W1AW>BEACON:>Status first");
  Decode("W1AW>KIVO:!4237.50N/07104.20W-Status first");
  EXPECT_EQ(Mid(LRecord("W1AW"), 11, 6), "011200");
  tp().clock.Advance(120);
  EXPECT_EQ(Decode("W1AW>KIVO:!4237.50N/07104.20W-Status first"), "Pos:");
  // 120 seconds after 12:00 on day 01.
  EXPECT_EQ(Mid(LRecord("W1AW"), 11, 6), "011202");
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), ">Status first");
}

// Latitude north and longitude west are positive, in degrees; text is the 18 columns a record
// holds for them.
struct PosTextCase {
  float lat, lon;
  const char* text;
};

class PosTextTest : public ::testing::TestWithParam<PosTextCase> {};

TEST_P(PosTextTest, FormatsDegreesAndCutMinutes) {
  EXPECT_EQ(PosText(GetParam().lat, GetParam().lon), GetParam().text);
}

// Minutes are cut to hundredths: 12.339 gives 12.33 and 22.998 gives 22.99. Digits that add
// nothing are blank, so 15 minutes read "15   " and 22.5 read "22.5 ", but zero minutes are
// written as 00.00. Values a float holds slightly too low must still come out right, even across a
// whole degree: 0.99999994 reads 0100.00 and not 0059.99. Zero counts as north and west.
INSTANTIATE_TEST_SUITE_P(Cases, PosTextTest,
                         ::testing::Values(PosTextCase{34.25f, 118.375f, "3415   N/11822.5 W"},
                                           PosTextCase{-33.5f, -151.5f, "3330   S/15130   E"},
                                           PosTextCase{-33.0f, 0.0f, "3300.00S/00000.00W"},
                                           PosTextCase{10.0f + 1.0f / 1024, 5.25f, "1000.05N/00515   W"},
                                           PosTextCase{45.5f, 0.75f, "4530   N/00045   W"},
                                           // Whole hundredths read back as given, not one less.
                                           PosTextCase{34 + 12.34f / 60, 148 + 23.0f / 60, "3412.34N/14823   W"},
                                           PosTextCase{-(34 + 12.34f / 60), -(7 + 59.99f / 60), "3412.34S/00759.99E"},
                                           PosTextCase{0.99999994f, 9.9999999f / 60, "0100.00N/00010   W"},
                                           // Below the next hundredth the minutes are still cut.
                                           PosTextCase{34 + 12.339f / 60, 148 + 22.998f / 60, "3412.33N/14822.99W"}));

TEST(DegMinTest, DegreesAndShortMinutes) {
  // The sign is dropped: PosText adds the hemisphere letter instead.
  EXPECT_EQ(DegMin(-151.2f).substr(0, 3), "151");
  EXPECT_EQ(DegMin(1.125f), "00107.5 ");
  EXPECT_EQ(DegMin(1.0e7f), "00000.00");  // no fraction to round up
  // Deg3 rounds to whole degrees, drops the sign and keeps the last three digits, so the field
  // stays three columns wide even for 1234.
  EXPECT_EQ(Deg3(7.6), "008");
  EXPECT_EQ(Deg3(-45), "045");
  EXPECT_EQ(Deg3(1234), "234");
}

TEST_F(ReceiveTest, TheOwnReportIsTheOwnRecordFromColumn18) {
  EXPECT_EQ(OwnReport(k()), "@011200/4000.00N/10500.00W-000/000Own station");
  // A latitude of zeros means no position has been set, whatever the longitude says. The report is
  // then empty.
  SetMid(k().st.PList[0], 26, "0000.00");
  EXPECT_EQ(OwnReport(k()), "");
}

TEST_F(ReceiveTest, AMovingOwnStationRefreshesItsTimeStamp) {
  // A speed above zero in columns 49-51 makes the station a moving one. Its stamp is renewed both
  // in the report and in the time columns of the record: 12:00 plus 3 hours and 1 minute gives
  // 15:01.
  SetMid(k().st.PList[0], 45, "090/010");
  tp().clock.Advance(3 * 3600 + 60);
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011501/");
  EXPECT_EQ(Mid(k().st.PList[0], 11, 6), "011501");
  SetMid(k().st.PList[0], 44, "_");  // a weather station keeps its stamp
  tp().clock.Advance(60);
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011501/");
}

TEST_F(ReceiveTest, TheAmtorReportIsThePlainDeFormAndDecodesBack) {
  k().st.PList[0] = Pad("N0CALL-9  011200 @011200z4012.50N/10530.25W-Mobile", 80);
  const auto lines = AmtorReportLines(k());
  ASSERT_EQ(lines.size(), 6u);
  // The SSID follows the call without its hyphen, in the column where RewritePlainDe looks for it.
  EXPECT_EQ(lines[1], "KIVO DE N0CALL9/");
  EXPECT_EQ(lines[2], "011200/4012.50");
  EXPECT_EQ(lines[3], "'10530.25");
  EXPECT_EQ(lines[4], "(-Mobile");
  // The literal is split because "E" is a hex digit and would be read as part of the escape \x03
  // before it; "T" is not one.
  EXPECT_EQ(lines[5], "\x03T\x03" "E");
  // Leaves out the leading carriage return and the closing characters, which are not part of the
  // report.
  std::string joined = lines[1] + lines[2] + lines[3] + lines[4];
  RewritePlainDe(joined);
  EXPECT_EQ(joined, "N0CALL-9>KIVO:@011200z4012.50N/10530.25W-Mobile");
}

// Bad input is normal: whatever arrives, the tables stay consistent.
TEST_F(ReceiveTest, AnyBytesLeaveTheTablesConsistent) {
  // The fixed seed gives the same 3000 lines in each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  // Fragments the decoder looks for, so that random lines get past its first checks and reach the
  // deeper forms; about one part in four is a raw byte instead.
  const std::vector<std::string> pieces = {
      "W1AW", ">", "BEACON", "KIVO", ":", "*", ",", "RELAY*", "@221230z", "3412.34N", "/", "\\", "11823.45W",
      "!", ".", "_", "-", "pms:", "cmd:", "KIVO DE ", "\x1c", "\x02", "\x03", "$GPGGA,", "?KIVO?", "Ping! ",
      "%", "&", "{", "}", "T#", "HOSPITAL *", "N0CALL", "TZ4D8O", "[FN31pr]", "\t", "\xff", "0", " "};
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    // From 0 to 13 parts, so empty lines occur too.
    const int count = static_cast<int>(rng() % 14);
    for (int i = 0; i < count; ++i) {
      if (rng() % 4 == 0) {
        line += static_cast<char>(rng() % 256);
      } else {
        line += pieces[rng() % pieces.size()];
      }
    }
    Decode(line);
  }
  Decode(std::string(10000, 'A'));
  Decode("W1AW>KIVO:" + std::string(10000, '!'));
  // Built from pieces because a plain literal would end at the zero byte.
  Decode(std::string("W1AW>KIVO:@") + std::string(1, '\0') + "x");
  Decode("KIVO DE");
  Decode("W1AW>");
  Decode(">:");
  ExpectTablesConsistent();
}

TEST_F(ReceiveTest, ManyStationsKeepTheTablesWithinBounds) {
  // More stations than the tables hold. Both counts stop at 78 and the newest call is in the last
  // slot, so older entries give way to new ones.
  for (int i = 0; i < 300; ++i) {
    const std::string call = "K" + std::to_string(i);
    Decode(call + ">KIVO:!4237.50N/07104.20W-Station " + std::to_string(i));
  }
  EXPECT_EQ(k().st.PCount, 78);
  EXPECT_EQ(k().st.LCount, 78);
  EXPECT_EQ(Left(k().st.PList[78], 4), "K299");
  ExpectTablesConsistent();
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A call, the status text that may choose the symbol, and the symbol expected for it.
struct SsidCase {
  const char* call;
  const char* ltext;  // the station's LList text from column 18 ("" = no entry)
  const char* symbol;
};

class SymbolBySsidTest : public ReceiveTest, public ::testing::WithParamInterface<SsidCase> {};

TEST_P(SymbolBySsidTest, PicksTheSymbol) {
  const SsidCase& c = GetParam();
  AddP(k(), c.call);
  // An empty text leaves the station without an LList entry at all, which the lookup must cope
  // with. Otherwise AddL leaves LM at the new entry.
  if (*c.ltext) {
    AddL(k(), c.call);
    SetMid(k().st.LList[k().st.LM], 18, c.ltext);
  }
  EXPECT_EQ(SymbolBySsid(k(), 1), c.symbol);
}

// SSIDs 1 to 15 pick from "aBfbYX's>SOjRkv", so 9 gives ">" and 12 gives "j"; none, 0 or a value
// outside that range gives "/". A symbol in braces in the status text goes first, but "{<x" has no
// closing brace and falls back to SSID 10, "S". Read as numbers, "+3" is 3, ".5" counts as 0 and
// "-1" after the hyphen is below the range.
INSTANTIATE_TEST_SUITE_P(Cases, SymbolBySsidTest,
                         ::testing::Values(SsidCase{"W1AW", "", "/"}, SsidCase{"W1AW-1", "", "a"},
                                           SsidCase{"W1AW-9", "", ">"}, SsidCase{"W1AW-15", "", "v"},
                                           SsidCase{"W1AW-0", "", "/"}, SsidCase{"W1AW-42", "", "/"},
                                           SsidCase{"W1AW-10", "{<} mobile", "<"},
                                           SsidCase{"W1AW-10", "{<x mobile", "S"},
                                           // The SSID read leniently: a sign, a point or other
                                           // characters after the digits.
                                           SsidCase{"W1AW-12", "", "j"}, SsidCase{"W1AW-+3", "", "f"},
                                           SsidCase{"W1AW-.5", "", "/"}, SsidCase{"W1AW-1X", "", "a"},
                                           SsidCase{"W1AW--1", "", "/"}, SsidCase{"W1AW- 4", "", "b"}));

// Slot 0 takes the symbol from column 44 of its own record, where the fixture puts "-".
TEST_F(ReceiveTest, TheOwnStationUsesItsOwnSymbol) { EXPECT_EQ(SymbolBySsid(k(), 0), "-"); }

TEST_F(ReceiveTest, AStationWithAGpsKeepsItsReportTimeStamp) {
  SetMid(k().st.PList[0], 45, "090/010");
  // The station moves and would get a new stamp, but with the GPS setting on the old one stays.
  // Switching it off renews the stamp of the same record at once.
  k().cfg.GpsOnAux = true;
  tp().clock.Advance(3600);
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011200/");
  k().cfg.GpsOnAux = false;
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011300/");
}

}  // namespace
}  // namespace kv::test
