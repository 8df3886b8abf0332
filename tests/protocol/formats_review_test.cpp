// Further report-form cases: killed stations, grid squares, time stamps,
// the compressed bits, the DE form and the own report in its other modes.
#include <string>

#include "map/position_text.h"
#include "protocol/report_formats.h"
#include "stations/tables.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

TEST_F(ReceiveTest, AKilledReportOfAnUnknownStationChangesNothing) {
  EXPECT_EQ(Decode("W1AW>KIVO:-221230z3412.34N/11823.45W>gone"), "Kll:");
  EXPECT_EQ(k().st.PCount, 0);
  EXPECT_FALSE(k().proto.PositionUpdated);
}

TEST_F(ReceiveTest, AKilledReportOfAKnownStationMarksItsRecord) {
  Decode("W1AW>KIVO:@221230z3412.34N/11823.45W>here");
  EXPECT_EQ(Decode("W1AW>KIVO:-221231z3412.34N/11823.45W>gone"), "Pos:");
  EXPECT_EQ(Mid(PRecord("W1AW"), 18, 1), "-");
}

TEST_F(ReceiveTest, ReportTimeStampsOnHfAreUtc) {
  // 19:30 local, zone -5, HF: the hour becomes 00 of the next day.
  k().cfg.ClockOnUtc = false;
  k().cfg.HfBand = true;
  k().cfg.TimeZone = -5;
  tp().clock.SetTime(19, 30, 0);
  TimeStamp(k());
  EXPECT_EQ(k().st.ReportPrefix, "@020030z");
  EXPECT_EQ(TimeHeard(k()), "020030 ");
  k().cfg.HfBand = false;
  TimeStamp(k());
  EXPECT_EQ(k().st.ReportPrefix, "@011930/");
  k().cfg.ClockOnUtc = true;
  TimeStamp(k());
  EXPECT_EQ(k().st.ReportPrefix, "@011930z");
}

struct CompressedCase {
  const char* name;
  const char* line;
  const char* position;  // record columns 26-43
  const char* course;    // record columns 45-51
};

class CompressedBits : public ReceiveTest, public ::testing::WithParamInterface<CompressedCase> {};

TEST_P(CompressedBits, DecodeIntoTheRecord) {
  const CompressedCase& c = GetParam();
  Decode(c.line);
  const std::string rec = PRecord("W1AW");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(Mid(rec, 26, 18), c.position);
  EXPECT_EQ(Mid(rec, 45, 7), c.course);
}

// Information "`" + E(9) E(10) E(11) E(12) E(13); destination TZ4D8O as in
// the other compressed tests (34 deg 12 min N, 148 deg 23 min W). Whole
// minutes read alike in both halves, blanks after them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompressedBits,
    ::testing::Values(
        // E(11) = 2: speed times ten.
        CompressedCase{"SpeedTimesTen", "W1AW>TZ4D8O:\x1c`@@BAB", "3412   N/14823   W", "001/020"},
        // E(11) = 13 (q 1, w 1, v 1): course + 164, speed + 64.
        CompressedCase{"CourseAndSpeedBits", "W1AW>TZ4D8O:\x1c`@@MAB", "3412   N/14823   W", "165/066"},
        // E(8) = 35: fresh fix, both hundredths + 64 ("d" = 36 + 64 = 100: a whole minute).
        CompressedCase{"HundredthsHighBits", "W1AW>TZ4D8O:\x1c" "cdd@@@", "3413   N/14824   W", "000/000"},
        CompressedCase{"Hundredths", "W1AW>TZ4D8O:\x1c`bm@@@", "3412.34N/14823.45W", "000/000"}),
    [](const ::testing::TestParamInfo<CompressedCase>& info) { return std::string(info.param.name); });

TEST_F(ReceiveTest, TheOwnReportInGridSquareModeIsTheLocatorAndTheExtension) {
  k().cfg.GridMode = true;
  k().st.PList[0] = Pad("N0CALL    011200 [DM79lr]4000.00N/10500.00W-000/000Grid station", 80);
  EXPECT_EQ(OwnReport(k()), "[DM79lr]000/000Grid station");
}

TEST_F(ReceiveTest, AnAutoStampedOwnReportRefreshesItsTimeStamp) {
  SetMid(k().st.PList[0], 52, Pad("(auto)", 29));
  tp().clock.Advance(3600);
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011300/");
  EXPECT_EQ(Mid(k().st.PList[0], 11, 6), "011300");
}

TEST_F(ReceiveTest, AParkedOwnStationKeepsItsTimeStamp) {
  SetMid(k().st.PList[0], 45, "PHG5360");  // "/" at 48 would need a speed
  tp().clock.Advance(3600);
  EXPECT_EQ(Left(OwnReport(k()), 8), "@011200/");
}

TEST_F(ReceiveTest, TheAmtorReportOfASouthEastStation) {
  k().st.PList[0] = Pad("N0CALL    011200 @011200z3412.50S/01530.25E-Cape", 80);
  const auto lines = AmtorReportLines(k());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "\r");
  EXPECT_EQ(lines[1], "KIVO DE N0CALL /");
  EXPECT_EQ(lines[3], ",01530.25");
  EXPECT_EQ(lines[4], ")-Cape");
  std::string joined = lines[1] + lines[2] + lines[3] + lines[4];
  RewritePlainDe(joined);
  EXPECT_EQ(joined, "N0CALL>KIVO:@011200z3412.50S/01530.25E-Cape");
}

}  // namespace
}  // namespace kv::test
