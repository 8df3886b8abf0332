// AX.25 frames and KISS framing: round trips from a table of addresses,
// paths and payloads, and the bad input a radio link brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/ax25.h"
#include "common/platform/kiss.h"

namespace kv {
namespace {

// Fills in the address directly, without ParseAx25Address, so a test can hand EncodeAx25 a call or
// SSID that the parser would have refused.
Ax25Address A(const std::string& call, int ssid = 0, bool repeated = false) { return {call, ssid, repeated}; }

// Appending char by char keeps the NUL that a C string would end at. The result is 256 bytes,
// which is also the longest information field accepted here: one of 257 is refused further down.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Takes ints so that values above 127, such as kFend, need no cast at the call, and a 0 in the
// list stays a real byte.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

struct RoundTrip {
  const char* name;
  Ax25Frame frame;
};

// The frames are chosen for the limits of the format: SSID 15, eight digipeaters, six-character
// calls, empty and full information, and payloads made of the two bytes KISS has to escape.
std::vector<RoundTrip> RoundTrips() {
  const std::string fend(1, static_cast<char>(kFend)), fesc(1, static_cast<char>(kFesc));
  return {
      {"no path", {A("KIVO"), A("N0CALL"), {}, kAx25UiControl, kAx25NoLayer3, ">status"}},
      {"one digi", {A("KIVO"), A("N0ABC", 9), {A("RELAY")}, kAx25UiControl, kAx25NoLayer3, "!4000.00N/07500.00W-"}},
      {"eight digis, some repeated",
       {A("CQ", 15), A("A"), {A("D1", 1, true), A("D2", 2, true), A("D3", 3), A("D4", 4), A("D5", 5), A("D6", 6),
                              A("D7", 7), A("WIDE", 15)}, kAx25UiControl, kAx25NoLayer3, "x"}},
      {"six-character calls", {A("ABCDEF", 15), A("Z9Z9Z9", 10), {A("123456")}, kAx25UiControl, kAx25NoLayer3, "y"}},
      {"empty information", {A("KIVO"), A("N0CALL"), {}, kAx25UiControl, kAx25NoLayer3, ""}},
      {"every byte value", {A("KIVO"), A("N0CALL"), {A("WIDE", 2)}, kAx25UiControl, kAx25NoLayer3, AllBytes()}},
      {"FEND first and last", {A("KIVO"), A("N0CALL"), {}, kAx25UiControl, kAx25NoLayer3, fend + "mid" + fend}},
      {"FESC first and last", {A("KIVO"), A("N0CALL"), {}, kAx25UiControl, kAx25NoLayer3, fesc + "mid" + fesc}},
      {"escape bytes only", {A("KIVO"), A("N0CALL"), {}, kAx25UiControl, kAx25NoLayer3,
                             fesc + fend + fesc + fesc + fend + fend}},
      {"UI with poll bit, other PID", {A("KIVO"), A("N0CALL"), {}, 0x13, 0xCF, "netrom"}},
  };
}

TEST(Ax25, FramesSurviveEncodingKissAndDecoding) {
  for (const RoundTrip& t : RoundTrips()) {
    SCOPED_TRACE(t.name);
    std::string bytes, error;
    ASSERT_TRUE(EncodeAx25(t.frame, bytes, &error)) << error;
    // Over KISS, on a port of its own, one byte at a time or all at once.
    const std::string kiss = KissFrame(bytes, 3);
    // The search starts at 1 to skip the opening FEND, so the next one found must be the closing
    // one. A FEND left unescaped in the payload would be found earlier.
    EXPECT_EQ(kiss.find(static_cast<char>(kFend), 1), kiss.size() - 1) << "no FEND inside the frame";
    for (bool byteWise : {false, true}) {
      KissDecoder decoder(3);
      if (byteWise) {
        // Feeding single bytes splits each escape pair over two calls, so the decoder has to
        // remember a pending FESC between them.
        for (char c : kiss) decoder.Feed(std::string_view(&c, 1));
      } else {
        decoder.Feed(kiss);
      }
      std::string got;
      ASSERT_TRUE(decoder.Next(got));
      EXPECT_EQ(got, bytes);
      // The closing FEND must not produce a second, empty frame.
      EXPECT_FALSE(decoder.Next(got));
      EXPECT_EQ(decoder.Drops().Total(), 0);
    }
    Ax25Fault fault = Ax25Fault::kNone;
    auto back = DecodeAx25(bytes, &fault);
    ASSERT_TRUE(back) << static_cast<int>(fault);
    EXPECT_EQ(*back, t.frame);
  }
}

// Reads a monitor line, shows it again, then does the same after a trip through the AX.25 bytes.
// The shown form is normalised: calls are upper-cased and "-0" is dropped, while the information
// keeps its case and its colons.
TEST(Ax25, MonitorLinesReadBackIntoTheSameFrame) {
  struct Case {
    const char* line;
    const char* shown;  // how the frame read from line is shown again
  } cases[] = {
      {"N0ABC>KIVO:>status", "N0ABC>KIVO:>status"},
      {"N0ABC-9>KIVO,RELAY*,WIDE:!pos", "N0ABC-9>KIVO,RELAY*,WIDE:!pos"},
      {"n0abc>kivo,d1,d2*,d3:lower case", "N0ABC>KIVO,D1,D2*,D3:lower case"},
      {"N0ABC-0>KIVO-15,WIDE2-1:ssid", "N0ABC>KIVO-15,WIDE2-1:ssid"},
      {"N0ABC>KIVO::colons:in:info", "N0ABC>KIVO::colons:in:info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    auto frame = ParseMonitorLine(c.line, &error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(Ax25MonitorLine(*frame), c.shown);
    std::string bytes;
    ASSERT_TRUE(EncodeAx25(*frame, bytes));
    auto back = DecodeAx25(bytes);
    ASSERT_TRUE(back);
    // The repeated flags have to survive encoding too, or the "*" would vanish or move in the line
    // shown from the decoded frame.
    EXPECT_EQ(Ax25MonitorLine(*back), c.shown);
  }
  // The "*" on the second digipeater marks the first as repeated as well.
  auto frame = ParseMonitorLine("A>B,D1,D2*,D3:x");
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->digis[0].repeated && frame->digis[1].repeated && !frame->digis[2].repeated);
}

// Checks the address rules twice, in the text parser and in the encoder. An SSID runs from 0 to
// 15, may have a leading zero ("WIDE2-01" becomes "WIDE2-1") and is not shown when 0.
TEST(Ax25, AddressesThatCannotBeEncodedAreRefused) {
  struct Case {
    const char* text;
    const char* normal;  // "" when refused
  } cases[] = {
      {"N0CALL", "N0CALL"}, {"n0call-7", "N0CALL-7"}, {"A-15", "A-15"}, {"WIDE2-01", "WIDE2-1"},
      {"N0CALL-0", "N0CALL"}, {"TOOLONG", ""},       {"N0CALL-16", ""}, {"N0-CALL", ""},
      {"N0CALL-", ""},        {"-1", ""},            {"", ""},          {"N0 CAL", ""},
      {"N0CÄL", ""},          {"N0CALL-1A", ""},     {"N0CALL-100", ""}, {"N0_CAL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = ParseAx25Address(c.text);
    EXPECT_EQ(a ? a->Text() : "", c.normal);
  }
  // A frame holding such an address is not encoded at all.
  for (Ax25Frame frame : {Ax25Frame{A("KIVO"), A("TOOLONG"), {}, 3, 0xF0, "x"},
                          Ax25Frame{A("KIVO"), A("N0CALL"), {A("WIDE", 16)}, 3, 0xF0, "x"},
                          Ax25Frame{A("kivo"), A("N0CALL"), {}, 3, 0xF0, "x"},
                          Ax25Frame{A("KIVO"), A("N0CALL"), std::vector<Ax25Address>(9, A("D")), 3, 0xF0, "x"},
                          Ax25Frame{A("KIVO"), A("N0CALL"), {}, 3, 0xF0, std::string(257, 'i')}}) {
    // The output starts as "old" so that the check below proves a refusal clears it, rather than
    // leaving an earlier frame to be sent.
    std::string bytes = "old", error;
    EXPECT_FALSE(EncodeAx25(frame, bytes, &error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(ParseMonitorLine("TOOLONGCALL>KIVO:x", &error));
  // The message has to quote the address at fault, so the user can see which part of the line was
  // refused.
  EXPECT_NE(error.find("TOOLONGCALL"), std::string::npos) << error;
  EXPECT_FALSE(ParseMonitorLine("KIVO DE N0HF/151415/plain text", &error));
}

TEST(Ax25, CorruptFramesAreRefusedWithTheirFault) {
  std::string good;
  // The offsets below rest on this layout: KIVO in bytes 0-6, N0CALL in 7-13, RELAY in 14-20,
  // control at 21, PID at 22 and "info" from 23. An address is six characters shifted left by one
  // and an SSID byte, whose low bit marks the end of the address field.
  ASSERT_TRUE(EncodeAx25({A("KIVO"), A("N0CALL"), {A("RELAY")}, 3, 0xF0, "info"}, good));
  // Returns a copy of the good frame with one byte replaced, so each case differs from a valid
  // frame in one place only.
  auto with = [&](size_t at, int byte) {
    std::string s = good;
    s[at] = static_cast<char>(byte);
    return s;
  };
  // Each row pairs broken bytes with the fault expected. For "information too long", the 4 bytes
  // of "info" and 253 more make 257, one over the limit.
  struct Case {
    const char* name;
    std::string bytes;
    Ax25Fault fault;
  } cases[] = {
      {"empty", "", Ax25Fault::kNoAddressEnd},
      {"destination ends the address field", with(6, good[6] | 1), Ax25Fault::kBadAddress},
      {"extension bit in a call byte", with(8, good[8] | 1), Ax25Fault::kBadAddress},
      {"the address field never ends", with(20, good[20] & ~1), Ax25Fault::kNoAddressEnd},
      {"no control field", good.substr(0, 21), Ax25Fault::kShort},
      {"UI frame without its PID", good.substr(0, 22), Ax25Fault::kShort},
      {"half an address", good.substr(0, 10), Ax25Fault::kNoAddressEnd},
      {"character after the padding", with(5, 'A' << 1), Ax25Fault::kBadAddress},  // "KIVO A"
      {"lower-case character", with(0, 'k' << 1), Ax25Fault::kBadAddress},
      {"blank call", with(0, ' ' << 1).replace(1, 3, std::string(3, ' ' << 1)), Ax25Fault::kBadAddress},
      {"information too long", good + std::string(253, 'x'), Ax25Fault::kTooLong},
      {"longer than any frame", std::string(kAx25MaxFrame + 1, 'A' << 1), Ax25Fault::kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so a fault left by the case before cannot pass for this one's.
    Ax25Fault fault = Ax25Fault::kNone;
    EXPECT_FALSE(DecodeAx25(c.bytes, &fault));
    EXPECT_EQ(fault, c.fault);
  }
  // Eleven addresses: more than eight digipeaters.
  std::string many = good.substr(0, 14);
  // Each pass adds RELAY's six call bytes and an SSID byte of 0x60, whose low bit is clear, so the
  // address field goes on.
  for (int i = 0; i < 9; ++i) many += good.substr(14, 6) + static_cast<char>(0x60);
  Ax25Fault fault = Ax25Fault::kNone;
  EXPECT_FALSE(DecodeAx25(many + std::string(7, 'A' << 1), &fault));
  // No address in this frame carries the end mark, so the excess of digipeaters has to be reported
  // ahead of kNoAddressEnd.
  EXPECT_EQ(fault, Ax25Fault::kTooManyDigis);
}

// Line ends inside the information become blanks and those at its end are dropped. If the CR were
// kept, whatever reads the monitor lines would take "N0FAKE>KIVO:" for a packet from another
// station.
TEST(Ax25, OneFrameIsAlwaysOneMonitorLine) {
  Ax25Frame frame{A("KIVO"), A("N0EVIL"), {}, 3, 0xF0, "hello\rN0FAKE>KIVO:!4000.00N/07500.00W-\nend\r\n"};
  EXPECT_EQ(Ax25MonitorLine(frame), "N0EVIL>KIVO:hello N0FAKE>KIVO:!4000.00N/07500.00W- end");
}

TEST(Kiss, OnlyDataFramesOfTheChosenPortAreTaken) {
  std::string bytes;
  ASSERT_TRUE(EncodeAx25({A("KIVO"), A("N0CALL"), {}, 3, 0xF0, "x"}, bytes));
  KissDecoder decoder(2);
  std::string stream = KissFrame(bytes, 0) + KissFrame(bytes, 2) + KissFrame(bytes, 15);
  // A TXDELAY command for port 2 and two FENDs in a row (an empty frame).
  stream += Bytes({kFend, 0x21, 50, kFend, kFend});
  decoder.Feed(stream);
  std::string got;
  ASSERT_TRUE(decoder.Next(got));
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(decoder.Next(got));
  // The three are the frames for ports 0 and 15 and the TXDELAY command. The empty frame between
  // two FENDs is not counted.
  EXPECT_EQ(decoder.Ignored(), 3);
  EXPECT_EQ(decoder.Drops().Total(), 0);
  EXPECT_EQ(KissFrame("a", 15).substr(0, 2), Bytes({kFend, 0xF0}));
}

// Each broken frame is fed in one piece with a good one, to show that the decoder finds its place
// again at the next FEND.
TEST(Kiss, BrokenFramesAreDroppedAndCountedAndTheNextOneIsRead) {
  const std::string good = KissFrame("good frame", 0);
  struct Case {
    const char* name;
    std::string bytes;
    // A pointer to member, so each row names the counter that has to move.
    long KissDrops::*counter;
  } cases[] = {
      {"escape cut by FEND", Bytes({kFend, 0, 'a', kFesc, kFend}), &KissDrops::badEscape},
      {"escape of a plain byte", Bytes({kFend, 0, 'a', kFesc, 'x', 'b', 'c', kFend}), &KissDrops::badEscape},
      {"longer than an AX.25 frame", Bytes({kFend, 0}) + std::string(KissDecoder::kMaxFrame, 'x') + Bytes({kFend}),
       &KissDrops::tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KissDecoder decoder;
    decoder.Feed(c.bytes + good);
    std::string got;
    ASSERT_TRUE(decoder.Next(got));
    EXPECT_EQ(got, "good frame");
    EXPECT_FALSE(decoder.Next(got));
    EXPECT_EQ(decoder.Drops().*c.counter, 1);
    // The total is checked as well, so a broken frame cannot be counted under two reasons.
    EXPECT_EQ(decoder.Drops().Total(), 1);
  }
}

TEST(Kiss, AFrameCutOffByTheEndOfItsStreamIsNotFinishedByTheNext) {
  KissDecoder decoder;
  decoder.Feed(Bytes({kFend, 0}) + "half of a fra");
  // Without the reset, "me" would complete the half frame and a frame nobody sent would come out.
  decoder.Reset();
  decoder.Feed("me" + KissFrame("next", 0));
  std::string got;
  ASSERT_TRUE(decoder.Next(got));
  // "me" came before the next stream's first FEND: a frame of its own
  // whose type byte is no data frame.
  EXPECT_EQ(got, "next");
  EXPECT_FALSE(decoder.Next(got));
  EXPECT_EQ(decoder.Drops().unfinished, 1);
  // The 'm' of "me" is 0x6D, read as command 13, so the scrap is ignored rather than counted as a
  // drop.
  EXPECT_EQ(decoder.Ignored(), 1);
}

// Memory has to stay bounded however long the FEND fails to come: 256 chunks of 4096 bytes make
// the megabyte, and the amount held is checked after each chunk.
TEST(Kiss, AMegabyteWithoutFendHoldsNoMoreThanOneFrame) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "after a FEND" : "from the start");
    KissDecoder decoder;
    if (framed) decoder.Feed(Bytes({kFend, 0}));
    const std::string chunk(4096, 'A');
    for (int i = 0; i < 256; ++i) {
      decoder.Feed(chunk);
      ASSERT_LE(decoder.Holding(), KissDecoder::kMaxFrame);
    }
    std::string got;
    EXPECT_FALSE(decoder.Next(got));
    // The whole run counts as one drop, not one for each chunk, and it is counted before any FEND
    // ends it.
    EXPECT_EQ(decoder.Drops().tooLong, 1);
    decoder.Feed(KissFrame("after", 0));
    ASSERT_TRUE(decoder.Next(got));
    EXPECT_EQ(got, "after");
  }
}

TEST(Kiss, FramesWaitingUnreadAreBounded) {
  KissDecoder decoder;
  // Queues ten frames more than fit, numbered from 0, so frames 0 to 9 are pushed out and "10" is
  // the first left.
  for (size_t i = 0; i < KissDecoder::kMaxQueued + 10; ++i) decoder.Feed(KissFrame(std::to_string(i), 0));
  std::string got;
  ASSERT_TRUE(decoder.Next(got));
  EXPECT_EQ(got, "10");  // the oldest gave way
}

}  // namespace
}  // namespace kv
