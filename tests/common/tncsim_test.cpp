// The TNC simulator: command mode, converse mode, the digipeater echo and
// the playback of traffic files on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/tncsim/simulator.h"
#include "common/platform/tncsim/tnc_commands.h"
#include "common/platform/tncsim/traffic.h"

namespace kv {
namespace {

// Drives a simulator that has no traffic unless a derived fixture passes some, so the output seen
// is its own answers and echoes.
class SimTest : public ::testing::Test {
 protected:
  explicit SimTest(const std::string& traffic = "") : sim_(clock_, ParseTraffic(traffic)) {}
  std::string Send(const std::string& bytes) {
    sim_.FromHost(bytes);
    // Taking the output also empties it, so each Send returns only what has appeared since the
    // last call.
    return sim_.ToHost();
  }
  // Must be declared before sim_: members are built in declaration order, and the simulator is
  // constructed with this clock.
  FakeClock clock_;
  TncSimulator sim_;
};

TEST_F(SimTest, CtrlCGivesThePrompt) {
  EXPECT_EQ(Send("\x03"), "\r\ncmd:");
  EXPECT_FALSE(sim_.Converse());
  // Each Ctrl-C prompts again, as KIVO's three at set-up expect.
  EXPECT_EQ(Send("\x03\x03"), "\r\ncmd:\r\ncmd:");
}

struct CommandCase {
  // The line as the user types it, without the carriage return.
  const char* typed;
  // The full command name under which the value is stored, whatever abbreviation was typed.
  const char* command;
  // The value after normalising, which may differ from the typed text.
  const char* value;
};

class CommandTest : public SimTest, public ::testing::WithParamInterface<CommandCase> {};

// The echo repeats the line exactly as typed, while the stored value is normalised: "my n0demo-0"
// comes back unchanged but is stored under MYCALL as "N0DEMO".
TEST_P(CommandTest, IsEchoedAnsweredAndStored) {
  const CommandCase& c = GetParam();
  Send("\x03");
  EXPECT_EQ(Send(std::string(c.typed) + "\r"), std::string(c.typed) + "\r\ncmd:");
  EXPECT_EQ(sim_.Setting(c.command), c.value);
}

// Addresses are stored in capitals, an SSID of 0 is dropped, "v" stands for VIA, and digipeaters
// separated by blanks are joined with commas. Beacon text keeps its case.
INSTANTIATE_TEST_SUITE_P(
    KivoCommands, CommandTest,
    ::testing::Values(CommandCase{"MYCALL N0DEMO", "MYCALL", "N0DEMO"},
                      CommandCase{"my n0demo-0", "MYCALL", "N0DEMO"},
                      CommandCase{"MYCALL N0DEMO-9", "MYCALL", "N0DEMO-9"},
                      CommandCase{"UN KIVO VIA RELAY", "UNPROTO", "KIVO VIA RELAY"},
                      CommandCase{"UN KIVO VIA RELAY,WIDE", "UNPROTO", "KIVO VIA RELAY,WIDE"},
                      CommandCase{"U kivo v relay wide", "UNPROTO", "KIVO VIA RELAY,WIDE"},
                      CommandCase{"UN SPCL", "UNPROTO", "SPCL"},
                      CommandCase{"MONITOR OFF", "MONITOR", "OFF"},
                      CommandCase{"Echo OFF", "ECHO", "OFF"},
                      CommandCase{"B E 120", "BEACON", "E 120"},
                      CommandCase{"MYA ECHO/RELAY", "MYALIAS", "ECHO/RELAY"},
                      CommandCase{"HBAUD 1200", "HBAUD", "1200"},
                      CommandCase{"TXD 50", "TXDELAY", "50"},
                      CommandCase{"BT /Hello there", "BTEXT", "/Hello there"}));

TEST_F(SimTest, RefusesUnknownCommandsAndBadAddresses) {
  // Good values are set first, so the checks at the end can show that a refused line changes
  // nothing.
  Send("\x03MYCALL N0DEMO\rUN KIVO VIA RELAY\r");
  // The refusals are an unknown word, a call that is too long, an SSID above 15, a blank inside a
  // call, nine digipeaters where AX.25 allows eight, and a character not allowed in a call.
  const char* bad[] = {"XYZZY ON", "MYCALL N0TOOLONG", "MYCALL N0DEMO-16", "MYCALL N0 DEMO",
                       "UN KIVO VIA A,B,C,D,E,F,G,H,I", "UN KI*VO"};
  for (const char* line : bad) {
    EXPECT_EQ(Send(std::string(line) + "\r"), std::string(line) + "\r\n?bad\r\ncmd:") << line;
  }
  EXPECT_EQ(sim_.Setting("MYCALL"), "N0DEMO");
  EXPECT_EQ(sim_.Setting("UNPROTO"), "KIVO VIA RELAY");
}

TEST_F(SimTest, ShowsThePathTheWayKivoReadsItBack) {
  Send("\x03UN KIVO VIA RELAY,WIDE\r");
  // A command with nothing but a blank after it shows the current value and does not clear it.
  std::string reply = Send("UN \r");
  EXPECT_EQ(reply, "UN \r\nUNPROTO KIVO VIA RELAY,WIDE\r\ncmd:");
  // The path entry takes the text from the blank before "VIA".
  std::string shown = "UNPROTO KIVO VIA RELAY,WIDE";
  EXPECT_EQ(shown.substr(shown.find(" VIA")), " VIA RELAY,WIDE");
}

TEST_F(SimTest, ConverseModeSendsEachLineAsAFrame) {
  Send("\x03MYCALL N0DEMO\rUN KIVO VIA RELAY\rEcho OFF\r");
  // The command line is echoed although ECHO is off; the setting silences only what is typed in
  // converse mode.
  EXPECT_EQ(Send("conv\r"), "conv\r\n");
  EXPECT_TRUE(sim_.Converse());
  // The second carriage return at the end closes an empty line, and that sends no frame.
  EXPECT_EQ(Send("!3346.00N/08423.00W-Hello\r\n>status\r\r"), "");
  ASSERT_EQ(sim_.Frames().size(), 2u);
  const SentFrame& f = sim_.Frames()[0];
  EXPECT_EQ(f.source, "N0DEMO");
  EXPECT_EQ(f.path.dest, "KIVO");
  EXPECT_EQ(f.path.digis, std::vector<std::string>{"RELAY"});
  EXPECT_EQ(f.info, "!3346.00N/08423.00W-Hello");
  // The line feed after a carriage return does not start the next frame.
  EXPECT_EQ(sim_.Frames()[1].info, ">status");
  EXPECT_EQ(sim_.Frames()[1].MonitorLine(), "N0DEMO>KIVO,RELAY:>status");

  // Ctrl-C drops the line being typed and returns to command mode.
  EXPECT_EQ(Send("half a line\x03"), "\r\ncmd:");
  EXPECT_FALSE(sim_.Converse());
  // The half-typed line was thrown away and not sent as a third frame.
  EXPECT_EQ(sim_.Frames().size(), 2u);
  // K is converse too; the path set in command mode is used from then on.
  Send("UN QTH\rK\rnext\r");
  ASSERT_EQ(sim_.Frames().size(), 3u);
  // The new UNPROTO value replaces the whole path, so RELAY is gone as well.
  EXPECT_EQ(sim_.Frames()[2].MonitorLine(), "N0DEMO>QTH:next");
}

TEST_F(SimTest, EchoesTypedCharactersInConverseWhileEchoIsOn) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x03c" would be
  // read as one character, 0x3c.
  Send("\x03" "conv\r");
  // A backspace is echoed as back, blank, back, which wipes the character from the screen. The
  // frame holds the corrected text "ac".
  EXPECT_EQ(Send("ab\x08" "c\r"), "ab\b \bc\r\n");
  EXPECT_EQ(sim_.Frames().back().info, "ac");
}

TEST_F(SimTest, CommandsTypedKeyByKeyAreEchoedAsTyped) {
  Send("\x03");
  std::string out;
  // Sending single bytes shows that a line is gathered across calls and that a backspace edits the
  // stored line, not just the echo.
  for (char c : std::string("MYCALX\x08L N0DEMO\r")) out += Send(std::string(1, c));
  EXPECT_EQ(out, "MYCALX\b \bL N0DEMO\r\ncmd:");
  EXPECT_EQ(sim_.Setting("MYCALL"), "N0DEMO");
}

TEST_F(SimTest, SurvivesArbitraryHostBytes) {
  std::string junk;
  // The bytes follow a fixed formula, so a failure can be repeated. The largest product, 199999 *
  // 7919, still fits in a 32-bit int.
  for (int i = 0; i < 200000; ++i) junk += static_cast<char>((i * 7919 + i / 13) % 256);
  sim_.FromHost(junk);
  // The host takes nothing while the junk pours in, so output, line length and frame list all have
  // to be capped by the simulator itself.
  EXPECT_LE(sim_.ToHost().size(), TncSimulator::kMaxOutput);
  for (const auto& f : sim_.Frames()) EXPECT_LE(f.info.size(), TncSimulator::kMaxLine);
  EXPECT_LE(sim_.Frames().size(), TncSimulator::kMaxFrames);
  // Still a TNC afterwards.
  EXPECT_EQ(Send("\x03"), "\r\ncmd:");
}

TEST_F(SimTest, RepeatsOwnFramesAsTheFirstDigipeater) {
  Send("\x03MYCALL N0DEMO\rUN KIVO VIA RELAY,WIDE\rEcho OFF\rconv\r");
  Send(">On the air\r");
  clock_.Advance(1.5);
  // The repeat is heard after a delay of more than 1.5 s and at most 2 s, not at once.
  EXPECT_EQ(sim_.ToHost(), "");
  clock_.Advance(0.5);
  // The star marks RELAY as having repeated the frame; WIDE is still unused.
  EXPECT_EQ(sim_.ToHost(), "N0DEMO>KIVO,RELAY*,WIDE:>On the air\r\n");
  // Without digipeaters nobody repeats the frame.
  Send("\x03UN KIVO\rconv\r>direct\r");
  clock_.Advance(10);
  EXPECT_EQ(sim_.ToHost(), "");
}

TEST(SimEcho, CanBeSwitchedOff) {
  FakeClock clock;
  SimOptions options;
  options.digiEcho = false;
  TncSimulator sim(clock, {}, options);
  sim.FromHost("\x03UN KIVO VIA RELAY\rconv\r>hi\r");
  // Clears the answers to the commands, so anything seen later could only be the repeat.
  sim.ToHost();
  clock.Advance(10);
  EXPECT_EQ(sim.ToHost(), "");
  // The frame is still recorded as sent; only its echo is switched off.
  EXPECT_EQ(sim.Frames().size(), 1u);
}

// The times (from the start) at which each monitor line reaches the host,
// stepping the clock by 0.5 s.
std::vector<std::pair<double, std::string>> Playback(TncSimulator& sim, FakeClock& clock, double seconds) {
  std::vector<std::pair<double, std::string>> seen;
  double start = clock.EpochSeconds();
  // Halves are exact in binary floating point, so the recorded times can be compared with ==
  // against values such as 25.5.
  for (double t = 0; t <= seconds; t += 0.5) {
    clock.SetEpoch(start + t);
    std::string out = sim.ToHost();
    size_t pos = 0;
    while ((pos = out.find("\r\n")) != std::string::npos) {
      // Only monitor lines, not the answers to the set-up commands.
      if (out.substr(0, pos).find('>') != std::string::npos) seen.push_back({t, out.substr(0, pos)});
      // The handled line and its CR LF are removed, so the next search starts from the front
      // again.
      out.erase(0, pos + 2);
    }
  }
  return seen;
}

TEST(SimPlayback, PlaysWithTheFileTimingAndLoops) {
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 30\n0\tA>KIVO:one\n10\tB>KIVO:two\n25.5\tC>KIVO:three\n"));
  // Converse mode lets the traffic through; in command mode it would be held back for a while.
  sim.FromHost("\x03" "conv\r");
  auto seen = Playback(sim, clock, 70);
  std::vector<std::pair<double, std::string>> want = {
      {0, "A>KIVO:one"},  {10, "B>KIVO:two"}, {25.5, "C>KIVO:three"}, {30, "A>KIVO:one"},
      {40, "B>KIVO:two"}, {55.5, "C>KIVO:three"}, {60, "A>KIVO:one"},  {70, "B>KIVO:two"}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(sim.Played(), 8);
}

TEST(SimPlayback, LoopsAfterTheLastLineWithoutALoopLength) {
  FakeClock clock;
  // Without #LOOP a pass lasts until one second after the last line, here 4 + 1 = 5, so the first
  // line returns at 5 and 10.
  TncSimulator sim(clock, ParseTraffic("0\tA>KIVO:one\n4\tB>KIVO:two\n"));
  sim.FromHost("\x03" "conv\r");
  auto seen = Playback(sim, clock, 10);
  std::vector<std::pair<double, std::string>> want = {
      {0, "A>KIVO:one"}, {4, "B>KIVO:two"}, {5, "A>KIVO:one"}, {9, "B>KIVO:two"}, {10, "A>KIVO:one"}};
  EXPECT_EQ(seen, want);
}

TEST(SimPlayback, HoldsMonitorLinesWhileTheHostIsGivingCommands) {
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 100\n1\tA>KIVO:one\n"));
  sim.FromHost("\x03");
  // The line is now due but the host is in command mode, so the answer below does not contain it.
  // It follows as soon as converse mode starts.
  clock.Advance(1);
  sim.FromHost("MYCALL N0DEMO\r");
  EXPECT_EQ(sim.ToHost(), "\r\ncmd:MYCALL N0DEMO\r\ncmd:");
  sim.FromHost("conv\r");
  EXPECT_EQ(sim.ToHost(), "conv\r\nA>KIVO:one\r\n");
  // Left in command mode, the lines flow again after a quiet spell.
  TncSimulator idle(clock, ParseTraffic("#LOOP 100\n1\tA>KIVO:one\n"));
  idle.FromHost("\x03");
  idle.ToHost();
  // One second past the line's time, and still inside the quiet spell that holds it back.
  clock.Advance(2);
  EXPECT_EQ(idle.ToHost(), "");
  clock.Advance(TncSimulator::kCommandQuiet);
  EXPECT_EQ(idle.ToHost(), "A>KIVO:one\r\n");
}

TEST(SimPlayback, MonitorOffAndAutoLfOffChangeWhatFlows) {
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 10\n1\tA>KIVO:one\n"));
  sim.FromHost("\x03MONITOR OFF\rconv\r");
  sim.ToHost();
  clock.Advance(5);
  // The line due at 1 s is dropped while MONITOR is off, not stored: the output after MONITOR ON
  // does not contain it.
  EXPECT_EQ(sim.ToHost(), "");
  sim.FromHost("\x03MONITOR ON\rAUTOLF OFF\rconv\r");
  EXPECT_EQ(sim.ToHost(), "\r\ncmd:MONITOR ON\r\ncmd:AUTOLF OFF\r\ncmd:conv\r");
  clock.Advance(10);
  // At 15 s the second pass has reached its line, due at 11 s. With AUTOLF off it ends in a bare
  // carriage return.
  EXPECT_EQ(sim.ToHost(), "A>KIVO:one\r");
}

TEST(SimPlayback, AClockJumpDoesNotReplayTheLostPasses) {
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 10\n1\tA>KIVO:one\n2\tB>KIVO:two\n"));
  sim.FromHost("\x03" "conv\r");
  sim.ToHost();
  // That is 3600 whole passes of 10 s. Replaying them would flood the host with some 7200 lines,
  // so only the current pass may still deliver.
  clock.Advance(36001.5);  // ten hours on, 1.5 s into a pass
  std::string out = sim.ToHost();
  EXPECT_LE(sim.Played(), 3);
  EXPECT_NE(out.find("A>KIVO:one"), std::string::npos);
}

TEST(SimPlayback, AClockSetBackKeepsThePlaybackGoing) {
  FakeClock clock;
  TncSimulator sim(clock, ParseTraffic("#LOOP 100\n10\tA>KIVO:one\n"));
  sim.FromHost("\x03" "conv\r");
  sim.ToHost();
  clock.Advance(5);
  sim.ToHost();
  // The clock drops back an hour when 5 s of the file have passed. Playback carries on from there,
  // so the line due at 10 s arrives after 5 more seconds and not an hour late.
  clock.Advance(-3600);
  EXPECT_EQ(sim.ToHost(), "");
  clock.Advance(5);
  EXPECT_EQ(sim.ToHost(), "A>KIVO:one\r\n");
}

TEST(SimPlayback, StartsPartWayIntoTheFile) {
  FakeClock clock;
  SimOptions options;
  options.startAt = 5;
  TncSimulator sim(clock, ParseTraffic("#LOOP 20\n1\tA>KIVO:one\n8\tB>KIVO:two\n"), options);
  sim.FromHost("\x03" "conv\r");
  sim.ToHost();
  auto seen = Playback(sim, clock, 16);
  // Playback begins at position 5, so the line at 8 comes after 3 s. The one at 1 has been passed
  // and comes in the next pass, at 20 + 1 - 5 = 16 s.
  std::vector<std::pair<double, std::string>> want = {{3, "B>KIVO:two"}, {16, "A>KIVO:one"}};
  EXPECT_EQ(seen, want);
}

TEST(TrafficFile, ReadsTimesLinesCommentsAndTheLoopLength) {
  Traffic t = ParseTraffic(
      "# demo\r\n#LOOP 50\r\n\r\n2.5\tB>KIVO:two\r\n1\tA>KIVO:one\n"
      "x\tbad time\nno tab here\n-1\tnegative\n3\t\n4\tC>KIVO:with\ttab\n");
  ASSERT_EQ(t.lines.size(), 3u);
  // Lines are put in time order, whatever their order in the file.
  EXPECT_EQ(t.lines[0].at, 1);
  EXPECT_EQ(t.lines[0].text, "A>KIVO:one");
  EXPECT_EQ(t.lines[1].at, 2.5);
  // Only the first tab separates time and text; later ones belong to the text.
  EXPECT_EQ(t.lines[2].text, "C>KIVO:with\ttab");
  // Skipped are the bad time, the line without a tab, the negative time and the empty text.
  // Comments, directives and blank lines do not count.
  EXPECT_EQ(t.skipped, 4);
  EXPECT_EQ(t.loop, 50);
  // A loop length shorter than the file is ignored.
  EXPECT_EQ(ParseTraffic("#loop 2\n5\tA>B:c\n").loop, 6);
  EXPECT_EQ(ParseTraffic("").loop, 0);
  // A line one byte over the limit is skipped whole and not cut short.
  EXPECT_EQ(ParseTraffic("1\t" + std::string(kMaxTrafficLine + 1, 'x') + "\n").skipped, 1);
}

TEST(TrafficFile, SurvivesArbitraryBytes) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
  Traffic t = ParseTraffic(junk);
  for (const auto& line : t.lines) {
    EXPECT_LE(line.text.size(), kMaxTrafficLine);
    EXPECT_EQ(line.text.find('\n'), std::string::npos);
  }
}

TEST(TrafficFile, RestampDirectiveGivesTheZone) {
  Traffic t = ParseTraffic("#RESTAMP -5\n1\tA>B:c\n");
  EXPECT_TRUE(t.restamp);
  EXPECT_EQ(t.zone, -5);
  // The directive must match as a whole word, and its zone must be a number, or restamping stays
  // off.
  EXPECT_FALSE(ParseTraffic("#RESTAMPED\n").restamp);
  EXPECT_FALSE(ParseTraffic("#RESTAMP east\n").restamp);
  EXPECT_FALSE(ParseTraffic("1\tA>B:c\n").restamp);
}

TEST(TrafficFile, RestampRenewsEveryKindOfTimeStamp) {
  // 2026-01-15 19:04:05 UTC, 14:04:05 local.
  const double utc = 1768503845, local = utc - 5 * 3600;
  // A stamp ending in z is day, hour and minute in UTC, here 151904, and one ending in a slash
  // uses local time, 151404. The GPRMC sentence carries hours, minutes and seconds in UTC, and its
  // checksum is worked out again: the changed digits turn 06 into 0C. Stamps without six digits
  // are left alone.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"A>KIVO:@011200z3345.00N/08423.00W>090/045", "A>KIVO:@151904z3345.00N/08423.00W>090/045"},
      {"A>KIVO,D1*:/011200/3345.00N/08423.00W-", "A>KIVO,D1*:/151404/3345.00N/08423.00W-"},
      {"A>KIVO:HAMFEST  *011200z3357.12N/08400.06W;", "A>KIVO:HAMFEST  *151904z3357.12N/08400.06W;"},
      {"A>KIVO:ACCIDENT _011200z3353.94N/08415.48W+", "A>KIVO:ACCIDENT _151904z3353.94N/08415.48W+"},
      {"KIVO DE N0HFAB9/011200/3357.30'08322.50(-", "KIVO DE N0HFAB9/151904/3357.30'08322.50(-"},
      {"A>GPS:$GPRMC,120000,A,3358.60,N,08432.33,W,058.0,145.0,150126,,*06",
       "A>GPS:$GPRMC,190405,A,3358.60,N,08432.33,W,058.0,145.0,150126,,*0C"},
      // Not time stamps: unchanged.
      {"A>KIVO:!3345.00N/08423.00W-", "A>KIVO:!3345.00N/08423.00W-"},
      {"A>KIVO:@01120Xz3345", "A>KIVO:@01120Xz3345"},
      {"A>KIVO:N0ABCD   :msg{1", "A>KIVO:N0ABCD   :msg{1"},
      {"no header at all", "no header at all"},
      {"A>B:@", "A>B:@"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Restamp(c.in, utc, local), c.out) << c.in;
}

TEST(SimPlayback, RenewsTimeStampsWhenTheFileAsksForIt) {
  // The clock holds local time, so with zone -5 the UTC stamp is five hours ahead: 14:04 becomes
  // 1904.
  FakeClock clock(2026, 1, 15, 14, 4, 5);  // local time
  TncSimulator sim(clock, ParseTraffic("#RESTAMP -5\n#LOOP 10\n1\tA>KIVO:@011200z3345.00N/08423.00W-\n"));
  sim.FromHost("\x03" "conv\r");
  sim.ToHost();
  clock.Advance(1);
  EXPECT_EQ(sim.ToHost(), "A>KIVO:@151904z3345.00N/08423.00W-\r\n");
}

TEST(TncCommandTable, AbbreviationsNameTheRightCommand) {
  struct Case {
    const char* word;
    const char* name;
  } cases[] = {{"K", "K"},         {"conv", "CONVERSE"}, {"D", "DISCONNE"}, {"B", "BEACON"},
               {"BT", "BTEXT"},    {"MY", "MYCALL"},     {"MYA", "MYALIAS"}, {"M", "MONITOR"},
               {"UN", "UNPROTO"},  {"FULL", "FULLDUP"},  {"AX25", "AX25L2V2"}, {"MAX", "MAXFRAME"},
               {"ALFD", "ALFDISP"}, {"AUTOLF", "AUTOLF"}, {"HB", "HBAUD"},       {"Echo", "ECHO"}};
  for (const auto& c : cases) {
    const TncCommand* found = FindTncCommand(c.word);
    // ASSERT stops the test here, because the next line dereferences the result.
    ASSERT_NE(found, nullptr) << c.word;
    EXPECT_STREQ(found->name, c.name) << c.word;
  }
  EXPECT_STREQ(FindTncCommand("CON")->name, "CONNECT");  // too short for CONVERSE
  EXPECT_EQ(FindTncCommand(""), nullptr);
  // A word longer than the command's name does not match, even though it begins with that name.
  EXPECT_EQ(FindTncCommand("MYCALLS"), nullptr);
}

}  // namespace
}  // namespace kv
