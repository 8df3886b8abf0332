// Two stations on one simulated radio channel: each hears the other's
// reports, messages, bulletins and queries.
#include "tests/tools/two_stations.h"

#include <string>

#include "common/platform/kiss_port.h"
#include "common/platform/tncsim/kiss_station.h"
#include "protocol/messages.h"
#include "station_commands/hooking.h"
#include "station_commands/objects.h"
#include "stations/record_layout.h"

namespace kv::test {
namespace {

// Puts two whole stations on one radio channel and one fake clock, types keys or sets state at one
// of them, and checks what reaches the other's tables, message lists and screen. The channel is
// the path between them, and a sent frame also comes back to its sender through the digipeater.
// The fake clock moves on only inside RunBoth, in steps of 0.05 s, so a scheduled report or retry
// comes due only during such a run.
class TwoStationTest : public ::testing::Test {
 protected:
  // Comes before the channel and the stations because they are built on it; members are destroyed
  // in reverse order, so it also outlives them.
  FakeClock clock;
  RadioChannel channel{clock, Traffic{}};
  Station a{"N0AAA", "4000.00N/07500.00W", clock, channel};
  Station b{"N0BBB", "4100.00N/07600.00W", clock, channel};
  // Frames a TNC has sent whose information holds text.
  int Sent(Station& s, const std::string& text) {
    TncSimulator* tnc = SimulatorOf(*s.k.radio.Tnc);
    int n = 0;
    // The comparison adds 0 or 1, so a frame that holds the text twice counts once.
    for (const SentFrame& f : tnc->Frames()) n += f.info.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(TwoStationTest, EachPositionReportAppearsInTheOtherTable) {
  ASSERT_EQ(channel.Size(), 2u);
  // Without a condition RunBoth uses up the whole 60 s.
  RunBoth(clock, a, b, 60, nullptr);
  // The call takes columns 1 to 10 and the two times 15 more, so the position starts at column 26
  // and is 18 characters long.
  EXPECT_EQ(Mid(b.Heard("N0AAA"), 26, 18), "4000.00N/07500.00W");
  EXPECT_EQ(Mid(a.Heard("N0BBB"), 26, 18), "4100.00N/07600.00W");
  // Each also heard its own report come back through the digipeater.
  EXPECT_GT(a.k.proto.OwnHeardTime, 0);
  EXPECT_GT(b.k.proto.OwnHeardTime, 0);
  EXPECT_GE(channel.Carried(), 4);  // a beacon and a position each at least
}

TEST(TwoStations, ATextModeAndAKissStationHearEachOther) {
  FakeClock clock;
  RadioChannel channel(clock, Traffic{});
  Station a("N0AAA", "4000.00N/07500.00W", clock, channel);
  Station b("N0BBB", "4100.00N/07600.00W", clock, channel,
            std::make_unique<KissPort>("kiss:channel", clock, OpenKissChannelPort(channel, "kiss link"), nullptr, 0,
                                       8192));
  ASSERT_EQ(channel.Size(), 2u);
  ASSERT_TRUE(b.k.radio.Tnc);
  EXPECT_EQ(b.k.radio.Tnc->Device(), "kiss:channel");
  RunBoth(clock, a, b, 60, nullptr);
  EXPECT_EQ(Mid(b.Heard("N0AAA"), 26, 18), "4000.00N/07500.00W");
  EXPECT_EQ(Mid(a.Heard("N0BBB"), 26, 18), "4100.00N/07600.00W");
  EXPECT_GT(b.k.proto.OwnHeardTime, 0) << "the KISS station's own frame came back through the digipeater";
}

TEST_F(TwoStationTest, AMessageIsShownAcknowledgedAndNotSentAgain) {
  a.Keys("SN0BBB\rhello b\r");
  // Outgoing stays empty until the main loop has handled the keys, hence the check before element
  // 0 is read.
  ASSERT_TRUE(RunBoth(clock, a, b, 120, [&] {
    return !a.k.proto.Outgoing.empty() && IsAcknowledged(a.k.proto.Outgoing[0].text);
  }));
  ASSERT_EQ(b.k.proto.Incoming.size(), 1u);
  EXPECT_EQ(b.k.proto.Incoming[0].text, "N0AAA    :HELLO B{1");
  EXPECT_EQ(b.k.exec.PageName, page::Messages) << "the message screen came up";
  EXPECT_NE(b.tp.screen.TextRow(23).find("Fm N0AAA    :HELLO B"), std::string::npos);
  // Counted only now, so that sends made before the acknowledgement don't matter. The 300 s that
  // follow outlast the first four retry waits, about 130 s together.
  const int sent = Sent(a, "HELLO B{1");
  RunBoth(clock, a, b, 300, nullptr);
  EXPECT_EQ(Sent(a, "HELLO B{1"), sent) << "no retry after the acknowledgement";
  EXPECT_GT(a.k.proto.OwnHeardTime, 0) << "A heard its own packet come back through the digipeater";
}

TEST_F(TwoStationTest, AMessageOfTheLongestLengthIsAcknowledged) {
  const std::string text = "THE LONGEST TEXT A LINE HOLDS: SIXTY-SEVEN CHARACTERS, NO MORE.. 67";
  ASSERT_EQ(text.size(), 67u);
  a.Keys("SN0BBB\r" + text + "\r");
  ASSERT_TRUE(RunBoth(clock, a, b, 120, [&] {
    return !a.k.proto.Outgoing.empty() && IsAcknowledged(a.k.proto.Outgoing[0].text);
  })) << a.k.proto.Outgoing[0].text;
  EXPECT_EQ(Sent(b, "N0AAA    :ack1"), 1);
  ASSERT_EQ(b.k.proto.Incoming.size(), 1u);
  // Stored cut to 67 characters after the call.
  EXPECT_EQ(b.k.proto.Incoming[0].text, "N0AAA    " + Left(":" + text, 67));
  const int sent = Sent(a, text + "{1");
  RunBoth(clock, a, b, 300, nullptr);
  EXPECT_EQ(Sent(a, text + "{1"), sent) << "no retry after the acknowledgement";
}

TEST_F(TwoStationTest, AMessageNobodyAnswersIsRetriedOnTheGrowingSchedule) {
  a.Keys("SN0ZZZ\rare you there\r");
  RunBoth(clock, a, b, 200, nullptr);
  TncSimulator* tnc = SimulatorOf(*a.k.radio.Tnc);
  std::vector<double> at;
  for (const SentFrame& f : tnc->Frames()) {
    if (f.info.find("ARE YOU THERE{1") != std::string::npos) at.push_back(f.at);
  }
  // Sent at once, then after 14, 23, 36.5 and 56.75 s (the scheduler runs
  // every 4.5 to 5.5 s, so each send waits for its next pass).
  ASSERT_GE(at.size(), 5u);
  // Each wait is one and a half times the last plus 2 s: 14 * 1.5 + 2 = 23, then 36.5, then 56.75.
  const double waits[] = {14, 23, 36.5, 56.75};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(at[i + 1] - at[i], waits[i], 6) << i;
  EXPECT_FALSE(IsAcknowledged(a.k.proto.Outgoing[0].text));
}

TEST_F(TwoStationTest, ABulletinShowsOnTheOtherBulletinPage) {
  a.Keys("SBLN1\rclub meeting at eight\r");
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] { return b.k.st.BltnCount > 0; }));
  b.Keys("B");
  RunBoth(clock, a, b, 1, nullptr);
  EXPECT_EQ(b.k.exec.PageName, page::Bulletins);
  std::string page;
  for (int row = 1; row <= 25; ++row) page += b.tp.screen.TextRow(row) + "\n";
  EXPECT_NE(page.find("N0AAA> BLN1 :CLUB MEETING AT EIGHT"), std::string::npos) << page;
}

TEST_F(TwoStationTest, AQueryBringsTheOtherStationsReportForward) {
  RunBoth(clock, a, b, 30, nullptr);  // both have sent their first reports
  // West is positive here, so 41 and 76 match B's 4100.00N/07600.00W.
  a.k.map.ViewLat = 41;               // A's map is centred on B
  a.k.map.ViewLon = 76;
  // Far beyond the 30 s run, so the time can't simply come due; a value below it means that the
  // query moved it.
  const double before = b.k.io.clock.Timer() + 1000;
  b.k.proto.NextPositionTime = before;
  a.Keys("oq\r");
  ASSERT_TRUE(RunBoth(clock, a, b, 30, [&] { return b.k.proto.NextPositionTime < before; }));
  // A general query: within a minute, after a random delay.
  EXPECT_LE(b.k.proto.NextPositionTime - b.k.io.clock.Timer(), 60);
  // The view's 76 west goes out as -76.
  EXPECT_EQ(a.k.proto.QueryText, "?KIVO? 41   ,-76    , 64");
}

TEST_F(TwoStationTest, AnObjectOfOneStationIsOnTheOthersMapUntilItIsKilled) {
  a.k.map.CursorLat = 40.5f;
  a.k.map.CursorLon = 75.5f;
  // Queued before the call because AddObject runs here directly, outside the main loop, and takes
  // its answers from these keys.
  a.Keys("\r\rfieldday\r\r\r\rclub site\r\ry");
  AddObject(a.k);
  FindP(a.k, Pad("FIELDDAY", 10));
  // Kept in a variable because later lookups at A may move PM.
  const int own = a.k.st.PM;
  ASSERT_GT(own, 0);
  ASSERT_EQ(Mid(a.k.st.PList[static_cast<size_t>(own)], plist::ReportType), "+");
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] { return !b.Heard("FIELDDAY").empty(); }))
      << [&] {
           std::string sent;
           for (const SentFrame& f : SimulatorOf(*a.k.radio.Tnc)->Frames()) sent += f.MonitorLine() + "\n";
           return sent + "\n" + a.k.st.PList[static_cast<size_t>(own)];
         }();
  const std::string heard = b.Heard("FIELDDAY");
  EXPECT_EQ(Mid(heard, plist::ReportType), "*") << "another station's object";
  EXPECT_EQ(Mid(heard, plist::Position), Mid(a.k.st.PList[static_cast<size_t>(own)], plist::Position));

  KillObject(a.k, own);
  // Either outcome counts as killed: the record is gone from B's table, or it remains with type
  // "-".
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] {
    const std::string r = b.Heard("FIELDDAY");
    return r.empty() || Mid(r, plist::ReportType) == "-";  // drawn as killed
  })) << b.Heard("FIELDDAY");
}

TEST_F(TwoStationTest, AnObjectNamedLikeTheStationLeavesItsOwnEntryAlone) {
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] { return !b.Heard("N0AAA").empty() && !a.Heard("N0BBB").empty(); }));
  const std::string own = a.k.st.PList[0];
  const int entries = a.k.st.PCount;
  // B's operator edits A's entry, which makes it B's own object "N0AAA".
  FindP(b.k, Pad("N0AAA", 10));
  ASSERT_GT(b.k.st.PM, 0);
  b.k.map.CursorLat = 35;
  b.k.map.CursorLon = 80;
  b.Keys("\r\r\rmoved you\r\ry");
  MoveHookedStation(b.k);  // without a hooked station: nothing
  b.k.exec.HookedIndex = b.k.st.PM;
  MoveHookedStation(b.k);
  ASSERT_EQ(Mid(b.Heard("N0AAA"), plist::ReportType), "+");
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] { return Sent(b, "MOVED YOU") > 0; }));
  RunBoth(clock, a, b, 120, nullptr);
  // A heard it, refused it with a note, and sends its own report still.
  EXPECT_EQ(a.k.st.PList[0], own);
  EXPECT_EQ(a.k.st.PCount, entries);
  EXPECT_EQ(Sent(a, "MOVED YOU"), 0) << "A sent the foreign report as its own";
  EXPECT_NE(a.tp.screen.TextRow(1).find("Report named as you ignored"), std::string::npos) << a.tp.screen.TextRow(1);
  a.Keys("xp");
  ASSERT_TRUE(RunBoth(clock, a, b, 10, [&] { return Sent(a, "4000.00N/07500.00W") > 1; }));
  EXPECT_EQ(Sent(a, "MOVED YOU"), 0);
}

TEST_F(TwoStationTest, WithXmtOffAMenuAnsweredXSendsNothing) {
  ASSERT_TRUE(RunBoth(clock, a, b, 60, [&] { return !b.Heard("N0AAA").empty(); }));
  a.Keys("cx");  // CONTROLS Xmt: off
  ASSERT_TRUE(RunBoth(clock, a, b, 5, [&] { return !a.k.cfg.Transmit; }));
  const long sent = SimulatorOf(*a.k.radio.Tnc)->Sent();
  const std::string heard = b.Heard("N0AAA");
  // SETUP, the help menu and the DX-spot filter are reached by extended
  // keys; X is no answer of theirs. Each is followed by a quiet spell of
  // several scheduler passes.
  for (const char* keys : {"{Alt-S}x", "{F1}x", "{Alt-F}x"}) {
    a.Keys(keys);
    RunBoth(clock, a, b, 200, nullptr);
    EXPECT_EQ(SimulatorOf(*a.k.radio.Tnc)->Sent(), sent) << "A transmitted with XMT off after " << keys;
    EXPECT_EQ(a.k.con.KeyCode, "") << keys;
  }
  EXPECT_EQ(b.Heard("N0AAA"), heard);
  // XMT itself still sends.
  a.Keys("xp");
  ASSERT_TRUE(RunBoth(clock, a, b, 30, [&] { return SimulatorOf(*a.k.radio.Tnc)->Sent() > sent; }));
}

}  // namespace
}  // namespace kv::test
