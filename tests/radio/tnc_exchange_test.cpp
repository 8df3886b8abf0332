// The status beacon exchange, packets and the path check, the paths.
#include <string>
#include <vector>

#include "common/console.h"
#include "radio/pacing.h"
#include "radio/receive.h"
#include "radio/tnc.h"
#include "radio/tnc_path.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

// The scripted port is fed nothing, so no prompt ever comes back and TncAnswered ends false.
// SendBeacon still writes its whole sequence: the pending command goes out between the D and the
// UN line, and is then cleared because the port took it.
TEST_F(TncTest, ASilentTncIsReportedAndTheBeaconStillGoesOut) {
  k().radio.PendingCommand = "BT /status";
  k().con.Dozing = true;  // nothing after the notice: no path check, no warnings
  SendBeacon(k());
  EXPECT_FALSE(k().radio.TncAnswered);
  EXPECT_EQ(Written(),
            "\x03\rMYCALL N0CALL\rD\rBT /status\rUN KIVO VIA RELAY\rconv\rOwn status text\r");
  EXPECT_EQ(k().radio.PendingCommand, "");
  EXPECT_EQ(k().radio.PathInTnc, " VIA RELAY");
}

// PathInTnc is emptied first, so the exchange itself has to put the path into the TNC. The frame
// heard on the simulated air proves it, and the TNC must be left in converse mode.
TEST_F(TncTest, AnAnsweringTncSendsTheBeaconOnTheDigipeaterPath) {
  TncSimulator& sim = UseSimulator();
  k().radio.PathInTnc = "";
  SendBeacon(k());
  EXPECT_TRUE(k().radio.TncAnswered);
  ASSERT_EQ(sim.Frames().size(), 1u);
  EXPECT_EQ(sim.Frames().back().MonitorLine(), "N0CALL>KIVO,RELAY:Own status text");
  EXPECT_TRUE(sim.Converse());
}

// The waiting input ends in half a line, K1AB, when the beacon starts. SendBeacon must neither
// drop those bytes nor end the line: the rest arrives afterwards and both halves must join into
// K1ABC>KIVO:second.
TEST_F(TncTest, MonitorLinesWaitingBeforeTheBeaconAreKeptForTheReceiveLoop) {
  port().Feed("W1AW>KIVO:!4000.00N/07500.00W-first\rK1AB");
  k().cfg.TncPortInUse = true;
  SendBeacon(k());
  port().Feed("C>KIVO:second\r");
  ASSERT_TRUE(TncInputDue(k()));
  EXPECT_EQ(ReadTncLine(k()), "W1AW>KIVO:!4000.00N/07500.00W-first");
  EXPECT_EQ(ReadTncLine(k()), "K1ABC>KIVO:second");
}

// Each beacon turns the period p into 2p + 2, capped at twice the maximum: 120 gives 242, 486,
// 974, 1950, and then 3902 is cut to 2400. With a maximum of 600, 1950 is already cut to 1200.
TEST_F(TncTest, TheBeaconPeriodDecaysToTwiceTheMaximumAndAForcedBeaconLeavesIt) {
  struct Case {
    float maximum;
    std::vector<float> periods;
  };
  const std::vector<Case> cases = {
      {1200, {242, 486, 974, 1950, 2400, 2400}},
      {600, {242, 486, 974, 1200, 1200}},
  };
  for (const Case& c : cases) {
    k().cfg.MaxPacketInterval = c.maximum;
    k().radio.BeaconPeriod = 120;
    for (float expected : c.periods) {
      SendBeacon(k());
      EXPECT_EQ(k().radio.BeaconPeriod, expected) << c.maximum;
      // Timer() is read after SendBeacon returns, so the period counts from the end of the
      // exchange, not from its start.
      EXPECT_NEAR(k().radio.NextBeaconTime, tp().clock.Timer() + expected, 1e-3);
    }
  }
  k().radio.TransmitForced = true;
  const double due = k().radio.NextBeaconTime;
  SendBeacon(k());
  EXPECT_EQ(k().radio.NextBeaconTime, due);
}

// A slave sends no beacon at all. Space mode sends only the text after the slash, without any
// command exchange. Amtor mode drops the dash from the call and wraps the line in control-C T and
// control-C E.
TEST_F(TncTest, SlaveSpaceAndAmtorBeacons) {
  k().cfg.MasterSlave = -1;
  SendBeacon(k());
  EXPECT_EQ(Written(), "");
  k().cfg.MasterSlave = 0;
  k().cfg.SpaceMode = true;
  // Column 18 is where the @ stands in a full record too, as the Amtor line below shows: 8
  // characters of call, 2 blanks, 6 digits and 1 blank come before it.
  SetMid(k().st.LList[0], 18, "@011200/Space beacon");
  SendBeacon(k());
  EXPECT_EQ(Written(), "Space beacon\r");
  k().cfg.SpaceMode = false;
  k().cfg.AmtorMode = true;
  k().st.LList[0] = Pad("N0CALL-7  011200 @011200/Amtor text", 120);
  SendBeacon(k());
  // The literal is split before E because E is a hex digit and would otherwise be read as part of
  // the \x03 escape.
  EXPECT_EQ(Written(), "\rKIVO DE N0CALL7/011200 Amtor text\r\x03T\x03" "E");
}

// A warning never holds the packet back: SendPacket returns true and the same bytes go out in each
// case. The trailing blanks of the text are trimmed before the carriage return.
TEST_F(TncTest, PathWarningsInformButThePacketIsSent) {
  struct Case {
    bool hf, kam;
    const char* path;
    int row;
    const char* text;  // "" for no warning
  };
  const std::vector<Case> cases = {
      {true, false, " VIA ECHO", 7, " You have  ECHO  included in your HF path!  Every "},
      {true, false, " VIA RELAY,GATE", 23, " Do you really need to digipeat on HF?.  This cuts channel capacity in HALF! "},
      {false, false, " VIA RELAY,GATE", 7, " You have GATE included in your VHF path!  Every "},
      {false, true, " VIA RELAY,GATE", 7, ""},  // a KAM's gate sits further on
      {false, false, " VIA ECHO", 7, ""},
      {false, false, " VIA RELAY", 7, ""},
  };
  for (const Case& c : cases) {
    k().cfg.HfBand = c.hf;
    k().cfg.KamTnc = c.kam;
    k().cfg.DigiPath = c.path;
    tp().screen.Cls();
    tp().speaker.tones.clear();
    EXPECT_TRUE(SendPacket(k(), "a packet   ", 2));
    EXPECT_EQ(Written(), "a packet\r") << c.path;
    EXPECT_EQ(Mid(Row(1), 60, 16), " Sending to TNC ") << c.path;
    if (*c.text) {
      // The row 7 warning starts at column 17, the row 23 one at column 2. Only as many characters
      // as the expected text has are compared, so what follows on the row does not matter.
      EXPECT_EQ(Mid(Row(c.row), c.row == 7 ? 17 : 2, static_cast<int>(std::string(c.text).size())), c.text)
          << c.path;
    } else {
      EXPECT_EQ(Trim(Row(7)), "") << c.path;
    }
  }
  // A dozing screen sends without any of it.
  k().con.Dozing = true;
  tp().speaker.tones.clear();
  EXPECT_TRUE(SendPacket(k(), "quiet", 2));
  EXPECT_TRUE(tp().speaker.tones.empty());
}

// Class 1 goes out once. Classes 2 and 3 are followed by a port switch, the same text again and
// the switch back, so later packets use the first port. On VHF the switches are ~a then |a, on HF
// the other way round.
TEST_F(TncTest, DoubleTransmissionRepeatsOnTheOtherPortAndClassOneDoesNot) {
  k().cfg.DoubleXmit = true;
  k().con.Dozing = true;
  SendPacket(k(), "one", 1);
  EXPECT_EQ(Written(), "one\r");
  SendPacket(k(), "three", 3);
  EXPECT_EQ(Written(), "three\r~athree\r|a");
  k().cfg.HfBand = true;
  SendPacket(k(), "hf", 2);
  EXPECT_EQ(Written(), "hf\r|ahf\r~a");
}

// A command may be cleared only once a port has taken it. The first beacon fails on the lost link
// and keeps PendingCommand; the second, with the link back, sends it and clears it.
TEST_F(TncTest, ALostLinkIsShownAndReportedAsNotSent) {
  port().lost = true;
  EXPECT_FALSE(SendPacket(k(), "into the void", 1));
  EXPECT_EQ(Mid(Row(1), 60, 15), " TNC link lost ");
  EXPECT_EQ(Written(), "");
  // The beacon command waits for a TNC that takes it.
  k().radio.PendingCommand = "BT /new status";
  k().con.Dozing = true;
  SendBeacon(k());
  EXPECT_EQ(k().radio.PendingCommand, "BT /new status");
  port().lost = false;
  SendBeacon(k());
  EXPECT_EQ(k().radio.PendingCommand, "");
  EXPECT_NE(Written().find("BT /new status\r"), std::string::npos);
}

// An unchanged path writes nothing. For a new one the last transmission was 2 seconds ago and the
// call must take at least 3 more, so the channel has been quiet for 5 seconds before the TNC is
// put into command mode.
TEST_F(TncTest, ThePathChangesOnlyWhenItDiffersAndWaitsForAQuietChannel) {
  k().radio.PathInTnc = " VIA RELAY";
  k().cfg.DigiPath = " VIA RELAY";
  SetTncPath(k(), true);
  EXPECT_EQ(Written(), "");

  k().cfg.DigiPath = " VIA WIDE2-2";
  k().radio.LastTransmitTime = tp().clock.Timer() - 2;
  const double start = tp().clock.Timer();
  SetTncPath(k(), true);
  EXPECT_GE(tp().clock.Timer() - start, 3.0);
  EXPECT_EQ(Written(), "\x03UN KIVO VIA WIDE2-2\rconv\r");
  EXPECT_EQ(k().radio.PathInTnc, " VIA WIDE2-2");
}

// At 100 percent the alternate path is chosen for certain, so the test does not hang on chance.
// The saved entry starts with its name; the path is the rest, with its leading blank.
// LastTransmitTime lies far back so that no quiet wait is due.
TEST_F(TncTest, TheAlternatePathTakesItsShareAndASavedPathIsFoundByName) {
  Settings& c = k().cfg;
  c.SavedPaths[4] = "NY VIA W2XYZ,WIDE";
  c.AltPathName = "NY";
  c.AltPathPercent = 100;
  k().radio.LastTransmitTime = -1e9;
  SetTncPath(k(), true);
  EXPECT_EQ(k().radio.PathInTnc, " VIA W2XYZ,WIDE");
  EXPECT_FALSE(UseSavedPath(k(), "ZZ"));
}

// The blank before VIA is at column 13 in the first reply and is accepted; at column 3 or 22 it is
// refused and the path is empty. Case does not matter, and the path keeps the case of the reply.
TEST(PathFromUnprotoReply, ViaMustStandWhereAPathCanStart) {
  struct Case {
    const char* reply;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"UNPROTO KIVO VIA RELAY", " VIA RELAY"},
      {"UNPROTO KIVO via WIDE2-2,RELAY", " via WIDE2-2,RELAY"},
      {"UNPROTO KIVO", ""},
      {"UN VIA X", ""},  // too early
      {"UNPROTO SOMELONGDEST1 VIA RELAY", ""},  // too late
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PathFromUnprotoReply(c.reply), c.path) << c.reply;
}

// The cases build on each other: the empty answer in the second must leave the path that the first
// one set. DigiPath and the simulator's own UNPROTO setting are both checked, since they must
// agree.
TEST_F(TncTest, EnteringAPathReadsItBackFromTheTnc) {
  TncSimulator& sim = UseSimulator();
  struct Case {
    const char* answer;
    const char* path;
    const char* unproto;
  };
  const std::vector<Case> cases = {
      {"WIDE1-1,WIDE2-2\r", " VIA WIDE1-1,WIDE2-2", "KIVO VIA WIDE1-1,WIDE2-2"},
      {"\r", " VIA WIDE1-1,WIDE2-2", "KIVO VIA WIDE1-1,WIDE2-2"},  // no answer: kept
      {"none\r", "", "KIVO"},
  };
  for (const Case& c : cases) {
    Keys(c.answer);
    EnterPath(k());
    EXPECT_EQ(k().cfg.DigiPath, c.path) << c.answer;
    EXPECT_EQ(sim.Unproto().Text(), c.unproto) << c.answer;
    EXPECT_TRUE(sim.Converse());
  }
}

// With no reply to read back, an empty answer keeps the path already set and a typed one is taken
// as typed.
TEST_F(TncTest, ASilentTncKeepsThePathTheOperatorHad) {
  Keys("\r");
  EnterPath(k());
  EXPECT_EQ(k().cfg.DigiPath, " VIA RELAY");
  Keys("WIDE\r");
  EnterPath(k());
  EXPECT_EQ(k().cfg.DigiPath, " VIA WIDE");
}

// One list is carried through all steps, so their order matters. Typed names and paths are stored
// in capitals, whatever case the operator used.
TEST_F(TncTest, TheSavedPathListSavesDeletesAndSelects) {
  Settings& c = k().cfg;
  k().radio.LastTransmitTime = -1e9;
  Keys("s\rnj via w2abc,wide\r");
  DigipathMenu(k());
  EXPECT_EQ(c.SavedPaths[12], "NJ VIA W2ABC,WIDE");
  EXPECT_EQ(Trim(Row(2)), "DIGIPEATER PATHS SAVED");
  // Saving under a name already in the list replaces its entry in the same slot instead of adding
  // a second.
  Keys("s\rnj via k2zz\r");
  DigipathMenu(k());
  EXPECT_EQ(c.SavedPaths[12], "NJ VIA K2ZZ");
  Keys("nj\r");
  DigipathMenu(k());
  EXPECT_EQ(c.DigiPath, " VIA K2ZZ");
  Keys("a\rnj\r25\r");
  DigipathMenu(k());
  EXPECT_EQ(c.AltPathName, "NJ");
  EXPECT_EQ(c.AltPathPercent, 25);
  // Deleting leaves a * in the slot; the other entries need not move.
  Keys("d\rnj\r");
  DigipathMenu(k());
  EXPECT_EQ(c.SavedPaths[12], "*");
  // Input that is not a menu letter is looked up as a saved name, as nj was above; an unknown one
  // gives the message on row 24.
  Keys("qq\r");
  DigipathMenu(k());
  EXPECT_EQ(Trim(Row(24)), "NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.");
}

}  // namespace
}  // namespace kv::test
