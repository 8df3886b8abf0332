/*
 * Feeds scripted bytes to a port and checks them at each stage of reception: they gather in
 * PartialLine, ReadTncLine cuts them at carriage returns, and ReceiveTnc decodes the lines into
 * the view ring and the station table. Many of the tests share a port with a 64-byte buffer, so
 * the size of a feed decides whether it overflows. Time-outs are measured on the fixture's own
 * clock. Further tests open ports by their COM names and cover the second port, whose line reader
 * and terminal handle control characters by rules of their own.
 */
#include "executive/receive_loop.h"
#include "radio/receive.h"

#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Puts a port with a deliberately small buffer into the radio state, so that overflow and reading
// in pieces can be provoked with short texts.
class LineReceptionTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    auto port = std::make_unique<ScriptedPort>("test:tnc", 64);
    // The pointer is taken before the move because the radio state owns the port afterwards. It is
    // valid only as long as Tnc holds this port; once Tnc is reset, port() must not be called.
    port_ = port.get();
    k().radio.Tnc = std::move(port);
  }
  ScriptedPort& port() { return *port_; }

 private:
  ScriptedPort* port_ = nullptr;
};

// The line feed after the first carriage return stays at the head of PartialLine and is stripped
// as a leading control when the next line is taken.
TEST_F(LineReceptionTest, CarriageReturnEndsALineAndTheLineFeedIsDroppedFromTheNext) {
  port().Feed("W1AW>BEACON:first\r\nK1ABC>BEACON:second\r");
  EXPECT_EQ(ReadTncLine(k()), "W1AW>BEACON:first");
  EXPECT_EQ(k().exec.LineBuffer, "W1AW>BEACON:first");
  EXPECT_EQ(ReadTncLine(k()), "K1ABC>BEACON:second");
  EXPECT_EQ(k().radio.PartialLine, "");
}

TEST_F(LineReceptionTest, APartialLineIsKeptUntilItsEndArrives) {
  port().Feed("abc\rde");
  EXPECT_EQ(ReadTncLine(k()), "abc");
  EXPECT_EQ(k().radio.PartialLine, "de");
  port().Feed("f\r");
  EXPECT_EQ(ReadTncLine(k()), "def");
}

// Handing the burst over also empties PartialLine; otherwise the second call would return the same
// text again. The upper bound of 1.1 s shows that the wait ends soon after the second is up.
TEST_F(LineReceptionTest, ABurstWithoutCarriageReturnComesBackAfterOneSecond) {
  port().Feed("no end here");
  const double start = tp().clock.Timer();
  EXPECT_EQ(ReadTncLine(k()), "no end here");
  EXPECT_GE(tp().clock.Timer() - start, 1.0);
  EXPECT_LT(tp().clock.Timer() - start, 1.1);
  EXPECT_EQ(k().radio.PartialLine, "");
  EXPECT_EQ(ReadTncLine(k()), "");  // nothing at all: an empty line after the time-out
}

// What lies beyond kMaxLineBytes is dropped, but the line still ends only at its carriage return.
// So "tail" belongs to the overlong line, and the next line starts clean.
TEST_F(LineReceptionTest, ALineWithoutEndIsCutAtTheLimitAndItsRestDropped) {
  // The port's buffer holds 64 bytes: the long line arrives in many reads.
  const std::string block(60, 'x');
  const size_t blocks = 3 * kMaxLineBytes / block.size();
  for (size_t i = 0; i < blocks; ++i) {
    port().Feed(block);
    // Each 60-byte block is read out before the next is fed, so the 64-byte port never overflows
    // and only the limit of PartialLine is tested.
    k().radio.PartialLine.Append(k().radio.Tnc->Read(k().radio.Tnc->Waiting()));
    ASSERT_LE(k().radio.PartialLine.size(), kMaxLineBytes);
  }
  port().Feed("tail\rW1AW>BEACON:next\r");
  EXPECT_EQ(ReadTncLine(k()), std::string(kMaxLineBytes, 'x'));
  EXPECT_EQ(ReadTncLine(k()), "W1AW>BEACON:next");
}

// The limit counts the text without its carriage return: a buffer that is exactly full must still
// take the "\r" and what follows it, or the line would never end.
TEST_F(LineReceptionTest, ALineOfExactlyTheLimitIsKeptWhole) {
  PartialLineBuffer b;
  b.Append(std::string(kMaxLineBytes, 'a'));
  b.Append("\rb");
  std::string line;
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, std::string(kMaxLineBytes, 'a'));
  EXPECT_EQ(b, "b");
  // This failed search leaves "b" in the buffer. The next append must be searched too, and the
  // pieces join to "bc".
  EXPECT_FALSE(b.TakeLine(line));
  b.Append("c\rd\r");  // a carriage return in bytes appended after a search
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "bc");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "d");
}

// The first search has passed over ten bytes without a find. After the assignment the carriage
// return stands at index 1, so a search that went on from the old place would miss it.
TEST_F(LineReceptionTest, ATextPutBackIsSearchedAgain) {
  PartialLineBuffer b;
  b.Append("no end yet");
  EXPECT_EQ(b.FindCr(), std::string::npos);
  b = std::string("x\ry");  // a held text given back, as the beacon exchange does
  EXPECT_EQ(b.FindCr(), 1u);
}

struct LeadCase {
  const char* bytes;
  const char* line;
};

// Runs one raw line through the reader per case. Leading controls are all dropped up to the first
// STX (0x02) or ordinary character; a control inside the text stays.
class LeadingControlTest : public LineReceptionTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(LeadingControlTest, StripsLeadingControlsButKeepsStx) {
  port().Feed(GetParam().bytes);
  EXPECT_EQ(ReadTncLine(k()), GetParam().line);
}

// The literals are split after \x02 and \x07 because "a", "b" and "c" are hex digits and would
// otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingControlTest,
                         ::testing::Values(LeadCase{"\x02" "abc\r", "\x02" "abc"}, LeadCase{"\n\x07" "abc\r", "abc"},
                                           LeadCase{"\n\x02" "abc\r", "\x02" "abc"},
                                           LeadCase{"\n\r", ""}, LeadCase{"ab\x07" "c\r", "ab\x07" "c"}));

TEST_F(LineReceptionTest, TwoPacketsInOneBurstAreBothDecodedInOnePass) {
  port().Feed("W1AW>BEACON:hello one\r\nK1ABC>BEACON:hello two\r\n");
  ReceiveTnc(k());
  EXPECT_EQ(k().radio.PacketTotal, 2);
  EXPECT_EQ(k().st.ViewRing[0], "W1AW>BEACON:hello one");
  EXPECT_EQ(k().st.ViewRing[1], "K1ABC>BEACON:hello two");
  EXPECT_EQ(k().st.LCount, 2);
  EXPECT_EQ(RTrim(Mid(LRecord("K1ABC"), 18)), "hello two");
  // The trailing line feed is a line of its own only once more bytes come.
  EXPECT_EQ(k().radio.PartialLine, "\n");
}

// Nine waiting bytes are not enough, ten are. With ten still waiting, a GPS on the first port or
// no port at all also makes the answer false.
TEST_F(LineReceptionTest, TheReceiveLoopIsDueOnlyAboveNineBytesForATnc) {
  port().Feed("123456789");
  EXPECT_FALSE(TncInputDue(k()));
  port().Feed("0");
  EXPECT_TRUE(TncInputDue(k()));
  k().cfg.Port1Device = "GPS";
  EXPECT_FALSE(TncInputDue(k()));
  k().radio.Tnc.reset();
  k().cfg.Port1Device = "TNC";
  EXPECT_FALSE(TncInputDue(k()));
}

TEST_F(LineReceptionTest, ABufferOverflowIsReportedAndReadingGoesOn) {
  // The first line and its carriage return take 61 of the 64 bytes, so it comes through whole and
  // the loss falls on the "y" bytes.
  port().Feed(std::string(60, 'x') + "\r" + std::string(40, 'y'));  // more than the 64-byte buffer
  const std::string line = ReadTncLine(k());
  EXPECT_EQ(line, std::string(60, 'x'));
  EXPECT_EQ(k().exec.ErrorCode, 69);
  EXPECT_EQ(k().radio.OverflowCount, 1);
  EXPECT_EQ(Mid(tp().screen.TextRow(1), 52, 21), " Comm-buffer-overflow");
}

// Only the note on screen is held back; the error code is set as in the case before.
TEST_F(LineReceptionTest, AnOverflowIsNotShownWithAGpsOnItsOwnPort) {
  k().cfg.GpsOnAux = true;
  port().Feed(std::string(100, 'x'));
  ReadTncLine(k());
  EXPECT_EQ(k().exec.ErrorCode, 69);
  EXPECT_EQ(Mid(tp().screen.TextRow(1), 52, 21).find("overflow"), std::string::npos);
}

// Slots 0 to 12 are used in turn. LINE13 and LINE14 overwrite slots 0 and 1, so ViewPos stands at
// 2, the next slot to be written and the oldest line, LINE2. Slot 13 stays empty.
TEST_F(LineReceptionTest, ViewRingKeepsTheThirteenLatestLines) {
  for (int i = 0; i < 15; ++i) {
    port().Feed("LINE" + std::to_string(i) + "\r");
    ReceiveTnc(k());
  }
  EXPECT_EQ(k().radio.PacketTotal, 15);
  EXPECT_EQ(k().st.ViewRing[0], "LINE13");
  EXPECT_EQ(k().st.ViewRing[1], "LINE14");
  EXPECT_EQ(k().st.ViewRing[2], "LINE2");
  EXPECT_EQ(k().st.ViewRing[13], "");
  EXPECT_EQ(k().st.ViewPos, 2);
}

// Each COM name of the configuration opens the device mapped to it, also
// when written without its colon or in lower case, and raises DTR and RTS.
TEST_F(ReceiveTest, OpensTheDeviceMappedToTheConfiguredComName) {
  const struct {
    const char* configured;
    const char* mapped;
  } cases[] = {{"COM1:", "COM1:"}, {"COM2:", "COM2:"}, {"COM3:", "COM3:"}, {"com4", "COM4:"}};
  for (const auto& c : cases) {
    k().radio.Tnc.reset();
    k().cfg.TncPortName = c.configured;
    tp().serial.MapPort(c.mapped, std::string("test:") + c.mapped);
    ScriptedPort& port = tp().serial.OfferScripted(std::string("test:") + c.mapped);
    OpenPorts(k());
    ASSERT_TRUE(k().radio.Tnc) << c.configured;
    EXPECT_EQ(k().radio.Tnc.get(), &port) << c.configured;
    EXPECT_TRUE(port.dtr) << c.configured;
    EXPECT_TRUE(k().radio.TncDtr);
    // Opening the port also sets the next position report for two seconds later.
    EXPECT_NEAR(k().proto.NextPositionTime, tp().clock.Timer() + 2, 1e-6);
  }
}

TEST_F(ReceiveTest, OpenPortsLeavesAnUnusedTncPortClosed) {
  k().cfg.TncPortInUse = false;
  OpenPorts(k());
  EXPECT_FALSE(k().radio.Tnc);
  ReceiveTnc(k());  // no port: nothing to do, no crash
}

TEST_F(ReceiveTest, TheAuxTerminalNeedsAUnitOnTheSecondPort) {
  const double start = tp().clock.Timer();
  EXPECT_FALSE(AuxTerminal(k()));
  EXPECT_NE(tp().screen.TextRow(k().con.Rows).find("COMM port not activated for that device..."), std::string::npos);
  EXPECT_GE(tp().clock.Timer() - start, 2.0);  // held to be read before the page returns
}

// The 85 letters fill one row of 80 and put five on the next. A line feed right after a carriage
// return adds no row, while a lone one, as after SECOND, ends the row by itself.
TEST_F(ReceiveTest, TheAuxTerminalShowsTheUnitsLinesOneARowAndWrapsLongOnes) {
  Screen& scr = tp().screen;
  scr.Cls();
  scr.Locate(1, 1);
  // Carries over from one call to the next whether the last byte was a carriage return; without it
  // the "\n" that opens the second read would leave an empty row.
  bool afterCr = false;
  ShowPortBytes(scr, std::string(85, 'a') + "\r", afterCr);
  ShowPortBytes(scr, "\nSECOND\nTHIRD\r\n", afterCr);  // the pair split over two reads
  EXPECT_EQ(scr.TextRow(1), std::string(80, 'a'));
  EXPECT_EQ(RTrim(scr.TextRow(2)), "aaaaa");
  EXPECT_EQ(RTrim(scr.TextRow(3)), "SECOND");
  EXPECT_EQ(RTrim(scr.TextRow(4)), "THIRD");
  EXPECT_EQ(RTrim(scr.TextRow(5)), "");
  EXPECT_EQ(scr.CursorRow(), 5);
}

// Exactly one control is removed here: of \x01\x02 the second stays in the line.
TEST_F(ReceiveTest, AuxLinesLoseOneLeadingControlCharacter) {
  auto aux = std::make_unique<ScriptedPort>("test:aux");
  ScriptedPort& port = *aux;
  k().radio.Aux = std::move(aux);
  port.Feed("\n$GPGGA,1\r");
  EXPECT_EQ(ReadAuxLine(k()), "$GPGGA,1");
  port.Feed("\x01\x02x\r");
  EXPECT_EQ(ReadAuxLine(k()), "\x02x");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(ReceiveTest, AHugeLineOnThePortIsTaggedLongAndChangesNothing) {
  // The buffer is large enough for the whole feed of some 10,000 bytes, so the line's length is
  // tested and not an overflow.
  auto tnc = std::make_unique<ScriptedPort>("test:tnc", 16384);
  ScriptedPort& port = *tnc;
  k().radio.Tnc = std::move(tnc);
  port.Feed("W1AW>BEACON:>" + std::string(10000, 'x') + "\rK1ABC>BEACON:>after it\r");
  ReceiveTnc(k());
  // Both lines count as packets, but only K1ABC enters the station table; the overlong line leaves
  // no entry for W1AW.
  EXPECT_EQ(k().radio.PacketTotal, 2);
  EXPECT_EQ(k().st.LCount, 1);
  EXPECT_EQ(Left(k().st.LList[1], 5), "K1ABC");
  ExpectTablesConsistent();
}

}  // namespace
}  // namespace kv::test
