// The header routine and the first steps of DoRcvPkt: prompts, length,
// source field, filters and the destination rules.
#include <functional>

#include "common/console.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// One header with the settings it is parsed under. In the rows below, accept code 0 goes with a
// tag that names the reason for refusal, 1 with an ordinary accepted packet and 99 with the
// compressed form; both accepting codes carry the tag "KIV".
struct HeaderCase {
  const char* name;
  // Owned text, because most rows join a header with kInfo and a bare pointer into that temporary
  // would dangle.
  std::string line;
  std::function<void(Settings&)> setup;
  const char* tag;  // heard tag after MyCall
  int accept;
};

// Rows that need the default settings pass this function. An empty std::function would throw when
// the test calls setup.
void None(Settings&) {}

class MyCallTest : public ReceiveTest, public ::testing::WithParamInterface<HeaderCase> {};

// The settings must be changed before MyCall runs, because the header is judged against them
// during that call.
TEST_P(MyCallTest, ParsesAndAcceptsTheHeader) {
  const HeaderCase& c = GetParam();
  c.setup(k().cfg);
  MyCall(k(), c.line);
  EXPECT_EQ(k().proto.HeardTag, c.tag);
  EXPECT_EQ(k().proto.AcceptCode, c.accept);
}

// Holds the colon that ends the header and twelve characters of information, well above the three
// that an ordinary packet needs.
const std::string kInfo = ":>hello world";

// The rows probe limits from both sides: a source of nine characters passes and one of two or ten
// does not; three information characters pass and two fail unless GdInToFilter is set. With
// DirectFilter a "*" refuses the packet even when it stands in the information. "\x1c" is a
// separate literal because a hex escape would swallow the hex digits of "abcdef" after it. The
// names become test names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyCallTest,
    ::testing::Values(
        HeaderCase{"Plain", "W1AW>BEACON" + kInfo, None, "KIV", 1},
        HeaderCase{"SourceOfTwo", "W1>BEACON" + kInfo, None, "No>:", 0},
        HeaderCase{"SourceOfTen", "W1ABCDEF-1>BEACON" + kInfo, None, "No>:", 0},
        HeaderCase{"SourceOfNine", "W1ABC-123>BEACON" + kInfo, None, "KIV", 1},
        HeaderCase{"NoArrow", "W1AWBEACON" + kInfo, None, "No>:", 0},
        HeaderCase{"OwnPacket", "N0CALL>BEACON" + kInfo, None, "My:", 0},
        HeaderCase{"OwnPacketInMasterMode", "N0CALL>BEACON" + kInfo, [](Settings& s) { s.MasterSlave = 1; },
                   "KIV", 1},
        HeaderCase{"DigipeatedWithDirect", "W1AW>BEACON,RELAY*" + kInfo, [](Settings& s) { s.DirectFilter = true; },
                   "Via?", 0},
        HeaderCase{"StarInInfoWithDirect", "W1AW>BEACON:*hello", [](Settings& s) { s.DirectFilter = true; }, "Via?",
                   0},
        HeaderCase{"DigipeatedWithoutDirect", "W1AW>BEACON,RELAY*" + kInfo, None, "KIV", 1},
        HeaderCase{"MeteorScatterImpliesDirect", "W1AW>BEACON,RELAY*" + kInfo,
                   [](Settings& s) { s.MeteorScatter = true; }, "Via?", 0},
        HeaderCase{"TwoInfoCharacters", "W1AW>BEACON:ab", None, "Hdr?", 0},
        HeaderCase{"ThreeInfoCharacters", "W1AW>BEACON:abc", None, "KIV", 1},
        HeaderCase{"TwoInfoCharactersGdInTo", "W1AW>BEACON:ab", [](Settings& s) { s.GdInToFilter = true; }, "KIV", 1},
        HeaderCase{"NoColon", "W1AW>BEACON hello world", None, "Hdr?", 0},
        HeaderCase{"Gateway", "W1AW>BEACON,GATE" + kInfo, [](Settings& s) { s.GatewayFilter = true; }, "GFL*", 0},
        HeaderCase{"GatewayFilterOff", "W1AW>BEACON,GATE" + kInfo, None, "KIV", 1},
        HeaderCase{"CqAccepted", "W1AW>CQ" + kInfo, None, "KIV", 1},
        HeaderCase{"TestAccepted", "W1AW>TEST" + kInfo, None, "KIV", 1},
        HeaderCase{"UnknownRefused", "W1AW>APX123" + kInfo, None, "To?", 0},
        HeaderCase{"UnknownWithOtherOff", "W1AW>APX123" + kInfo, [](Settings& s) { s.OtherBcnsFilter = false; }, "KIV",
                   1},
        HeaderCase{"UnknownInDxMode", "W1AW>APX123" + kInfo, [](Settings& s) { s.DxMode = true; }, "KIV", 1},
        HeaderCase{"SpecialRefusesBeacon", "W1AW>BEACON" + kInfo, [](Settings& s) { s.SpecialMode = true; }, "To?",
                   0},
        HeaderCase{"SpecialTakesSpcl", "W1AW>SPCL" + kInfo, [](Settings& s) { s.SpecialMode = true; }, "KIV", 1},
        HeaderCase{"SpecialTakesAck", "W1AW>BEACON:N0CALL   :ack12", [](Settings& s) { s.SpecialMode = true; },
                   "KIV", 1},
        HeaderCase{"CompressedEvenInSpecial", "W1AW>S32U6T:\x1c" "abcdef", [](Settings& s) { s.SpecialMode = true; },
                   "KIV", 99},
        HeaderCase{"CompressedWithStar", "W1AW>S32U6T:\x1c" "abcdef*comment", None, "KIV", 99},
        HeaderCase{"AltNet", "W1AW>ALNET" + kInfo, [](Settings& s) { s.AltNetMode = true; }, "KIV", 1},
        HeaderCase{"AltNetRefusesBeacon", "W1AW>BEACON" + kInfo, [](Settings& s) { s.AltNetMode = true; }, "To?", 0},
        HeaderCase{"Game", "W1AW>GAME" + kInfo, [](Settings& s) { s.GameMode = true; }, "KIV", 1}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Positions count from 1. "W1AW-5*" fills columns 1-7, so SourceEnd is 7 although the star is
// dropped from the stored call, which is padded to ten. The arrow is at 8, "BEACON,RELAY" at 9-20
// and the colon at 21.
TEST_F(ReceiveTest, MyCallSplitsSourceAndDestination) {
  MyCall(k(), "W1AW-5*>BEACON,RELAY:>text");
  EXPECT_EQ(k().proto.SourceCall, "W1AW-5    ");
  EXPECT_EQ(k().proto.SourceEnd, 7);
  EXPECT_EQ(k().proto.DestPrefix, "BE");
  EXPECT_EQ(k().proto.HeaderColon, 21);
}

// The error report names the source end and the destination length, each
// with its sign position; a colon inside the source field makes the length
// negative.
TEST_F(ReceiveTest, MyCallLeavesItsErrorSite) {
  struct SiteCase {
    const char* line;
    const char* site;
  };
  // TL is the position of the character that ends the destination, less j. In "W1AW>KIVO:" the
  // colon is at 10, so 10 - 4 = 6; the comma after BEACON is at 15, so 15 - 7 = 8; a "/" ends it
  // as well, 8 - 4 = 4. In the last line the first colon is at 7, ahead of the arrow, and 7 - 9 =
  // -2.
  for (const SiteCase& c : {SiteCase{"W1AW>KIVO:>text", "In MyCall:j= 4 and TL= 6"},
                            SiteCase{"W1AW-5*>BEACON,RELAY:>text", "In MyCall:j= 7 and TL= 8"},
                            SiteCase{"W1AW>KI/X:>text", "In MyCall:j= 4 and TL= 4"},
                            SiteCase{"ABCDEF:HI>KIVO:>text", "In MyCall:j= 9 and TL=-2"}}) {
    // Overwritten before each call so that a value left by the previous line cannot satisfy the
    // check.
    k().exec.ErrorSite = "before";
    MyCall(k(), c.line);
    EXPECT_EQ(k().exec.ErrorSite, c.site) << c.line;
  }
}

// The source still ends at the first arrow, while the destination is looked for after the last
// one: "KIVO" gives "KI", and the digipeaters RELAY and WIDE in between are passed over.
TEST_F(ReceiveTest, AeaHeadersTakeTheDestinationAfterTheLastArrow) {
  k().cfg.AeaTnc = true;
  MyCall(k(), "W1AW>RELAY>WIDE>KIVO:>text");
  EXPECT_EQ(k().proto.DestPrefix, "KI");
  EXPECT_EQ(k().proto.SourceCall, "W1AW      ");
  EXPECT_EQ(k().proto.AcceptCode, 1);
}

// Two prompts in a row are both stripped. The stored text starts at column 18 of the record,
// behind the call and the time.
TEST_F(ReceiveTest, PromptsAreRemovedBeforeDecoding) {
  EXPECT_EQ(Decode("pms:cmd:W1AW>BEACON:>prompted text"), "New:");
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), ">prompted text");
  std::string line = "12345678cmd:W1AW>BEACON:>text";  // "cmd:" at column 9 stays
  // DoRcvPkt works on the caller's string and may change it, so the line is a variable that can be
  // checked afterwards.
  DoRcvPkt(k(), line);
  EXPECT_EQ(line, "12345678cmd:W1AW>BEACON:>text");
}

// The head is 13 characters long, so 116 fillers make a line of 129, one too many, and 115 make
// 128, the longest one taken. The refused line must leave no entry behind.
TEST_F(ReceiveTest, LinesLongerThan128CharactersAreTaggedLong) {
  const std::string head = "W1AW>BEACON:>";
  EXPECT_EQ(Decode(head + std::string(129 - head.size(), 'x')), "Long");
  EXPECT_EQ(k().st.LCount, 0);
  EXPECT_EQ(Decode(head + std::string(128 - head.size(), 'x')), "New:");
  EXPECT_EQ(k().st.LCount, 1);
}

// The heard line is read from the bottom text row, with its tag in columns 2-5. The filter
// concerns the display alone: the packet with the tab is stored with the tab in it.
TEST_F(ReceiveTest, ShowHeardReplacesControlCharactersWithTheJunkFilter) {
  k().exec.PageName = page::Map;
  k().radio.TncDtr = true;
  k().cfg.JunkFilter = true;
  Decode("W1AW>BEACON:>tab\there and more");
  const std::string row = tp().screen.TextRow(k().con.Rows);
  EXPECT_NE(row.find("Embedded Ctrl-Chars.  Packet not displayed"), std::string::npos) << row;
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), ">tab\there and more");  // still decoded
  k().cfg.JunkFilter = false;
  Decode("K1ABC>BEACON:>clean text here");
  EXPECT_NE(tp().screen.TextRow(k().con.Rows).find("K1ABC>BEACON:>clean text here"), std::string::npos);
  EXPECT_EQ(Mid(tp().screen.TextRow(k().con.Rows), 2, 4), "New:");
}

// A query is consumed before anything is stored, so LCount shows whether decoding went on.
// "?kivo?" matches in lower case too. The weather query is taken as a query just when the own
// symbol, column 44 of record 0, is "_"; otherwise the same text is stored like any other packet.
TEST_F(ReceiveTest, QueriesStopDecoding) {
  EXPECT_EQ(Decode("W1AW>BEACON:?kivo?"), "KIV");
  EXPECT_EQ(k().st.LCount, 0);
  EXPECT_EQ(Decode("W1AW>BEACON:?WX? please"), "New:");  // own symbol is not "_"
  EXPECT_EQ(k().st.LCount, 1);
  SetMid(k().st.PList[0], 44, "_");
  const double before = k().proto.NextPositionTime;
  EXPECT_EQ(Decode("K1ABC>BEACON:?WX? please"), "KIV");
  EXPECT_NE(k().proto.NextPositionTime, before);
  // The answer is given by moving the next own position report to at most 30 seconds from now, not
  // by sending at once.
  EXPECT_LE(k().proto.NextPositionTime, tp().clock.Timer() + 30);
  EXPECT_EQ(k().st.LCount, 1);
}

// The packet is recognised by its exact length: 7 characters of "!KIVO1<" and 17 symbols make 24.
// With one symbol more it no longer matches, and the table loaded before must stay.
TEST_F(ReceiveTest, TheSymbolTablePacketReplacesTheSsidSymbols) {
  Decode("W1AW>BEACON:!KIVO1<ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(k().proto.SsidSymbols, "ABCDEFGHIJKLMNOPQ");
  Decode("W1AW>BEACON:!KIVO1<ABCDEFGHIJKLMNOPQR");  // 25 characters: an ordinary packet
  EXPECT_EQ(k().proto.SsidSymbols, "ABCDEFGHIJKLMNOPQ");
}

TEST_F(ReceiveTest, APingBeepsOnceInTenSeconds) {
  Decode("W1AW>BEACON:Ping! are you there");
  EXPECT_EQ(k().st.LCount, 0);
  // The clock is not advanced between the two packets, so the second one falls within the ten
  // seconds.
  const size_t tones = tp().speaker.tones.size();
  EXPECT_GT(tones, 0u);
  Decode("W1AW>BEACON:Ping! are you there");
  EXPECT_EQ(k().st.LCount, 1);  // within 10 s: an ordinary packet
}

// Column 1 of the path entry is the heard-direct mark and the rest is the header up to its colon.
// The header follows the latest packet, while the mark, once set by a direct one, outlasts later
// digipeated packets.
TEST_F(ReceiveTest, TheHeardDirectMarkAndPathAreKept) {
  Decode("W1AW>BEACON,RELAY*:>via a digipeater");
  EXPECT_EQ(Mid(k().st.PathList[1], 1, 1), " ");
  EXPECT_EQ(RTrim(Mid(k().st.PathList[1], 2)), "W1AW>BEACON,RELAY*:");
  Decode("W1AW>BEACON:>direct now");
  EXPECT_EQ(Mid(k().st.PathList[1], 1, 1), "*");
  EXPECT_EQ(RTrim(Mid(k().st.PathList[1], 2)), "W1AW>BEACON:");
  Decode("W1AW>BEACON,RELAY*:>digipeated again");
  EXPECT_EQ(Mid(k().st.PathList[1], 1, 1), "*");  // never cleared by the decoder
}

TEST_F(ReceiveTest, IdBeaconsAreOnlyTagged) {
  // The first identification of a new station is its text; later ones only tag.
  EXPECT_EQ(Decode("W1AW>ID:W1AW/R RELAY"), "New:");
  EXPECT_EQ(Decode("W1AW>ID:W1AW/R RELAY/D"), "ID: ");
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), "W1AW/R RELAY");
}

// The message is for another station, so its text is not taken as the sender's status; the
// sender's new record holds the placeholder "NEW" instead.
TEST_F(ReceiveTest, MessagesGoToTheMessageCode) {
  EXPECT_EQ(Decode("W1AW>KIVO:K1ABC    :hello{1"), "Msg:");
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), "NEW");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// Each line is written on the row above the bottom one with a blank first column, so the pixel at
// x = 0 of that row shows the colour mark and not part of a letter. A gateway drop is light red
// and an answered query red.
TEST_F(ReceiveTest, TheViewPageShowsEachLineAndMarksGatewayDrops) {
  k().exec.PageName = page::View;
  k().cfg.GatewayFilter = true;
  const int rows = k().con.Rows;
  EXPECT_EQ(Decode("W1AW>BEACON,GATE:>from the gateway"), "GFL*");
  EXPECT_EQ(RTrim(tp().screen.TextRow(rows - 1)), " W1AW>BEACON,GATE:>from the gateway");
  EXPECT_EQ(tp().screen.Point(0, RowTop(k().con, rows - 1)), kLightRed);
  EXPECT_EQ(Decode("W1AW>BEACON:?KIVO?"), "KIV");
  EXPECT_EQ(tp().screen.Point(0, RowTop(k().con, rows - 1)), kRed);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The line is given to DoRcvPkt directly because the rewritten text is checked afterwards. "42
// 3750" becomes 4237.50N; no longitude has come in, so that field stays zero. PM is 0, the own
// entry, and the work record takes its first 17 columns from there before the new information.
TEST_F(ReceiveTest, AnArnavRecordUpdatesTheOwnStation) {
  k().cfg.SinglePortGps = true;
  k().cfg.Arnav = true;
  // Split in two literals because "A" is a hex digit and would be read as part of the escape.
  std::string line = "\x02" "AN 42 3750";
  ResetLineResults(k());
  DoRcvPkt(k(), line);
  EXPECT_EQ(k().proto.HeardTag, "ARN:");
  // The records become a position report of the station itself.
  const std::string info = k().st.ReportPrefix + "4237.50N/00000.00W-000/000/ARNAV data";
  EXPECT_EQ(line, "N0CALL   >KIVO:" + info);
  EXPECT_TRUE(k().proto.PositionUpdated);
  EXPECT_EQ(k().st.PM, 0);
  EXPECT_EQ(k().st.WorkRec, Left(k().st.PList[0], 17) + info);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The new record's text must end up blank and not keep the placeholder "NEW", and the report still
// counts as one entry in the complete list.
TEST_F(ReceiveTest, AFirstPositionWithoutCommentStoresAnEmptyText) {
  EXPECT_EQ(Decode("W1AW>KIVO:!4237.50N/07104.20W-"), "New:");
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), "");
  EXPECT_EQ(k().st.AllCount, 1);
}

TEST_F(ReceiveTest, TheFirstCommentIsComparedOverTheInformationLength) {
  // "EW" is the end of the stored "NEW" but not the whole of it.
  EXPECT_EQ(Decode("W1AW>KIVO:!4237.50N/07104.20W-EW"), "New:");
  // The two-letter comment has to replace the placeholder, although a comparison of the last two
  // characters would find them equal.
  EXPECT_EQ(RTrim(Mid(LRecord("W1AW"), 18)), "EW");
  EXPECT_EQ(k().st.AllCount, 1);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The flags are set as an earlier fix would leave them. A GGA clears VtgSeen, so that a VTG
// belonging to the previous position is not paired with this one, but leaves Ln2Flag for whoever
// collects the finished fix.
TEST_F(ReceiveTest, AnOwnGpsSentenceStartsAFreshFix) {
  k().cfg.SinglePortGps = true;
  k().proto.VtgSeen = true;
  k().proto.Ln2Flag = true;
  k().proto.Ln2Index = 0;
  std::string line = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  ResetLineResults(k());
  DoRcvPkt(k(), line);
  EXPECT_EQ(k().st.PM, 0);
  EXPECT_FALSE(k().proto.VtgSeen);
  EXPECT_TRUE(k().proto.GpsFixPending);  // the GGA now waits for its VTG
  EXPECT_TRUE(k().proto.Ln2Flag);  // a completed fix still waits for the receive loop
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(ReceiveTest, TheVtgOfAPendingFixIsMarkedOnTheViewPage) {
  k().exec.PageName = page::View;
  // Set by hand in place of a preceding GGA sentence.
  k().proto.GpsFixPending = true;
  EXPECT_EQ(Decode("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), "LN2:");
  EXPECT_EQ(tp().screen.Point(0, RowTop(k().con, k().con.Rows - 1)), kCyan);
}

}  // namespace
}  // namespace kv::test
