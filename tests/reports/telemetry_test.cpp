// Telemetry: definitions picked from the message ring, samples scaled and
// named, only the newest 16 shown, and the page as screen text.
#include <gtest/gtest.h>

#include "common/pages.h"
#include "reports/telemetry.h"
#include "tests/protocol/receive_fixture.h"
#include "tests/reports/screen_text.h"

namespace kv::test {
namespace {

// An AllLog entry: call, time heard DDHHMM, the information field.
std::string Entry(const std::string& call, const std::string& heard, const std::string& info) {
  // The call fills columns 1 to 10, the time 11 to 16, and the information field starts at column
  // 18 of a 120-character entry.
  return Pad(Pad(call, 10) + heard + " " + info, 120);
}

std::vector<std::string> Log(std::initializer_list<std::string> entries) {
  // Slot 0 is a blank filler and entries start at 1, so the last argument of TelemetryRows is the
  // index of the newest entry.
  std::vector<std::string> log{std::string(120, ' ')};
  for (const auto& e : entries) log.push_back(e);
  return log;
}

TEST(Telemetry, ListItems) {
  EXPECT_EQ(ListItem("a,b,c", 1), "a");
  EXPECT_EQ(ListItem("a,b,c", 3), "c");
  EXPECT_EQ(ListItem("a,b,c", 4), "");
  // A "{" starts the message number and ends the list, so the last item comes back without it.
  EXPECT_EQ(ListItem("a,b,c{12", 3), "c");
  EXPECT_EQ(ListItem("", 1), "");
}

TEST(Telemetry, DefaultsWhenNoDefinitionWasHeard) {
  const TelemetryDefs d = TelemetryDefinitions({}, {});
  const auto rows = TelemetryRows(d, Log({Entry("N1TLM", "011234", "T#005,001,002,003,012,00000000")}), 1);
  EXPECT_EQ(rows[0], " KIVO TELEMETRY FOR DEFAULT TITLE");
  EXPECT_EQ(Left(rows[1], 27), "SER TIME Analog1  Analog2  ");
  EXPECT_EQ(Left(rows[2], 25), "         units1   units2 ");
  // Four heading rows come before the samples, so one sample makes five rows.
  ASSERT_EQ(rows.size(), 5u);
  // Unit equations; channel 5 repeats channel 4.
  EXPECT_EQ(rows[4], "005 1234 1        2        3      12     12     ...    ...    ...    ...  ...  ");
}

TEST(Telemetry, DefinitionsScaleAndNameTheChannels) {
  // Ring slots: an 11-character key, then the message text from its ":".
  std::vector<std::string> ring(25, std::string(80, ' '));
  ring[2] = Pad("N1TLM>ALL  :PARM.Volts,Amps,Temp,Wind,Rel,Door,Pump,Lamp,Fan,Gate", 80);
  ring[3] = Pad("N1TLM>ALL  :UNIT.V,A,F,mph,pct,open,on,lit,run,shut", 80);
  // Three numbers a, b, c for each channel, applied as a x squared + b x + c. Channel 3 has 1,0,0,
  // so a raw 2 becomes 4; the text from "{" must not reach the last number.
  ring[4] = Pad("N1TLM>ALL  :EQNS.0,.1,0,0,1,-5,1,0,0,0,2,0,0,.5,0{AB", 80);
  // The first item is the bit sense, the second the title shown in the first row.
  ring[5] = Pad("N1TLM>ALL  :BITS.10101,Hilltop site{X", 80);
  const TelemetryDefs d = TelemetryDefinitions(ring, {});
  const auto rows = TelemetryRows(d, Log({Entry("N1TLM", "011234", "T#007,120,010,002,012,11111000")}), 1);
  EXPECT_EQ(rows[0], " KIVO TELEMETRY FOR Hilltop site");
  ASSERT_EQ(rows.size(), 5u);
  const std::string& s = rows[4];
  EXPECT_EQ(Mid(s, 1, 8), "007 1234");
  EXPECT_EQ(Trim(Mid(s, 9, 9)), "12");   // .1 x 120
  EXPECT_EQ(Trim(Mid(s, 18, 9)), "5");   // 10 - 5
  EXPECT_EQ(Trim(Mid(s, 27, 7)), "4");   // 2 x 2
  EXPECT_EQ(Trim(Mid(s, 34, 7)), "24");  // 2 x 12
  EXPECT_EQ(Trim(Mid(s, 41, 7)), "6");   // channel 4's raw value through the fifth equation
  // Bit sense 1,0,1,0,1 against bits 1,1,1,1,1.
  EXPECT_EQ(Mid(s, 48), " open   ...    lit    ...  shut ");
}

TEST(Telemetry, OnlyTheNewest16SamplesNewestFirst) {
  std::vector<std::string> log{std::string(120, ' ')};
  for (int i = 1; i <= 20; ++i) {
    char serial[8];
    std::snprintf(serial, sizeof serial, "%03d", i);
    log.push_back(Entry("N1TLM", "011200", std::string("T#") + serial + ",001,002,003,004,00000000"));
    // Plain status entries sit between the samples to show that the limit of 16 counts samples,
    // not log entries.
    log.push_back(Entry("N1TLM", "011200", "plain status"));
  }
  // The log holds 40 entries after the filler: 20 samples and 20 statuses.
  const auto rows = TelemetryRows(TelemetryDefs{}, log, 40);
  ASSERT_EQ(rows.size(), 4u + 16u);
  EXPECT_EQ(Left(rows[4], 3), "020");
  // Samples 20 down to 5 make 16, so the last row is serial 005.
  EXPECT_EQ(Left(rows[19], 3), "005");
}

TEST(Telemetry, BrokenSamplesAreSkipped) {
  const auto rows = TelemetryRows(TelemetryDefs{},
                                  Log({Entry("N1TLM", "011200", "T#"), Entry("N1TLM", "011200", "T#12"),
                                       Entry("N1TLM", "011200", "T#001;1,2,3"),
                                       Entry("N1TLM", "011200", "T#002,abc,,9999999999,1")}),
                                  4);
  // The first three entries are dropped: no serial, a serial cut short, and no comma after the
  // serial. The fourth is kept in spite of letters, an empty value and a number too big for 32
  // bits.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(Left(rows[4], 3), "002");
}

class TelemetryPageTest : public ReceiveTest {};

TEST_F(TelemetryPageTest, ThePageAndItsRefreshWhenASampleArrives) {
  TelemetryPage(k());
  EXPECT_EQ(k().exec.PageName, page::Telemetry);
  // The page is already up when the samples arrive, so the rows compared below come from the
  // refresh and not from the first drawing.
  Decode("N1TLM>KIVO:T#005,001,002,003,012,10100000");
  Decode("N1TLM>KIVO:T#006,101,102,103,112,01010000");
  EXPECT_TRUE(MatchesScreenText(tp().screen, 1, 9, "telemetry_page.txt"));
}

TEST_F(TelemetryPageTest, TheOwnOutgoingDefinitionsNameThePage) {
  // No definition is received in this test; the title can come only from the station's own
  // outgoing message, cut at "{".
  k().proto.Outgoing = {{"To N0CALL   :BITS.11111,Own sensors{3", 0, 8}};
  TelemetryPage(k());
  EXPECT_NE(tp().screen.TextRow(2).find("KIVO TELEMETRY FOR Own sensors"), std::string::npos)
      << tp().screen.TextRow(2);
}

}  // namespace
}  // namespace kv::test
