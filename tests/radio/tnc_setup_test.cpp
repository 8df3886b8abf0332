// The TNC set-up at start-up and the restore at the end, byte for byte.
#include <string>
#include <vector>

#include "common/console.h"
#include "radio/tnc.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

// Lines starting with a star are skipped, with or without a blank after it, so MONITOR OFF must
// not be sent. The CR LF line ends must reach the TNC as a single CR.
constexpr const char* kInitFile = "* set-up for the tests\r\nECHO OFF\r\n*MONITOR OFF\r\nMONITOR ON\r\n";
// A std::string, so that the expected texts below can be joined to it with +.
const std::string kCtrlC3 = "\x03\x03\x03";

// The order is fixed: three control-C, the file's lines, the UN and MYCALL commands, those of the
// family and band, then MYA and conv. A KAM reads the TAPR file; only an AEA has its own, here
// with bare LF line ends.
TEST_F(TncTest, SetUpSendsTheInitialisationFileThenTheStationCommandsForEachFamily) {
  WriteFile("SYSTEM/initTAPR.tnc", kInitFile);
  WriteFile("SYSTEM/initAEA.tnc", "ECHO OFF\nALFD OFF\n");
  struct Case {
    const char* name;
    bool aea, kam, hf;
    std::string expected;
  };
  // HF adds MAX, AX25 and TXD and changes the alias to ECHO. An AEA also gets HBAUD and VHF for
  // its band, and a KAM a port prefix, |a on VHF and ~a on HF, joined to the next command without
  // a CR.
  const std::vector<Case> cases = {
      {"TAPR VHF", false, false, false,
       kCtrlC3 + "ECHO OFF\rMONITOR ON\rUN KIVO VIA RELAY\rMYCALL N0CALL\rMYA RELAY\rconv\r"},
      {"TAPR HF", false, false, true,
       kCtrlC3 + "ECHO OFF\rMONITOR ON\rUN KIVO VIA RELAY\rMYCALL N0CALL\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO\rconv\r"},
      {"AEA VHF", true, false, false,
       kCtrlC3 + "ECHO OFF\rALFD OFF\rUN KIVO VIA RELAY\rMYCALL N0CALL\rHBAUD 1200\rVHF on\rMYA RELAY\rconv\r"},
      {"AEA HF", true, false, true,
       kCtrlC3 +
           "ECHO OFF\rALFD OFF\rUN KIVO VIA RELAY\rMYCALL N0CALL\rHBAUD 300\rVHF off\rMAX 1\rAX25 off\rTXD 50\r"
           "MYA ECHO\rconv\r"},
      {"KAM VHF", false, true, false,
       kCtrlC3 + "ECHO OFF\rMONITOR ON\rUN KIVO VIA RELAY\rMYCALL N0CALL\r|aMYA RELAY\rconv\r"},
      {"KAM HF", false, true, true,
       kCtrlC3 + "ECHO OFF\rMONITOR ON\rUN KIVO VIA RELAY\rMYCALL N0CALL\r~aMAX 1\rAX25 off\rTXD 50\r"
                 "MYA ECHO/RELAY\rconv\r"},
  };
  for (const Case& c : cases) {
    k().cfg.AeaTnc = c.aea;
    k().cfg.KamTnc = c.kam;
    k().cfg.HfBand = c.hf;
    k().cfg.RelayAlias = "RELAY";
    // Set again for each case so that none depends on what the set-up before it left behind. This
    // is the path that the UN line must carry.
    k().radio.PathInTnc = " VIA RELAY";
    Written();
    InitTnc(k());
    EXPECT_EQ(Written(), c.expected) << c.name;
    EXPECT_EQ(Trim(Mid(Row(1), 60, 20)), "") << "the set-up notice is cleared: " << c.name;
  }
}

// A set-up file far longer than any set-up is sent only up to its cap
// (each line costs a pause: a huge file would hold the start for days),
// and the status row says so.
TEST_F(TncTest, AHugeSetUpFileIsCutAtItsCap) {
  std::string huge = "* a comment counts as a line\r\n";
  for (int i = 0; i < 5000; ++i) huge += "BEACON EVERY 0\r\n";
  WriteFile("SYSTEM/initTAPR.tnc", huge);
  InitTnc(k());
  const std::string sent = Written();
  size_t commands = 0;
  // Stepping on by one character keeps find from returning the same match for ever.
  for (size_t at = 0; (at = sent.find("BEACON EVERY 0\r", at)) != std::string::npos; at += 1) ++commands;
  // The comment line uses up one of the 200 lines, although it is not sent, so 199 commands
  // remain.
  EXPECT_EQ(commands, 199u);
  EXPECT_NE(sent.find("BEACON EVERY 0\rUN KIVO"), std::string::npos) << "the set-up goes on after the cap";
  EXPECT_NE(Row(k().con.Rows).find("initTAPR.tnc is too long: only its first 200 lines were sent"),
            std::string::npos)
      << Row(k().con.Rows);
}

// The flags are left on as the test goes, so each step shows that the newly set mode wins over
// those before it. Only Space mode is switched off again, before meteor scatter is tried.
TEST_F(TncTest, TheOperatingModesChooseTheUnprotoDestination) {
  Settings& c = k().cfg;
  EXPECT_EQ(UnprotoCommand(k()), "UN KIVO");
  c.SpecialMode = true;
  EXPECT_EQ(UnprotoCommand(k()), "UN SPCL");
  c.AltNetMode = true;
  EXPECT_EQ(UnprotoCommand(k()), "UN ALTNET");
  c.GridMode = true;
  EXPECT_EQ(UnprotoCommand(k()), "UN QTH");
  // Space mode sends to the own locator: 40 N, 105 W is DN70ma.
  c.SpaceMode = true;
  EXPECT_EQ(UnprotoCommand(k()), "UN DN70ma");
  c.SpaceMode = false;
  c.MeteorScatter = true;
  // The destination is the six-character call field after "To ", with its padding: W1AW comes out
  // with two blanks.
  k().proto.Outgoing = {{"To W1AW     :hello{1", 0, 8}};
  EXPECT_EQ(UnprotoCommand(k()), "UN W1AW  ");
  c.GameMode = true;
  EXPECT_EQ(UnprotoCommand(k()), "UN GAME");
}

// The empty file keeps the missing-file report out of this test. FULL ON is followed by a bare CR
// before MYA, and the WIDE in the station's own record is overwritten with dots.
TEST_F(TncTest, MeteorScatterSetUpAsksForFullDuplexAndARelayStationLosesItsWideRequest) {
  WriteFile("SYSTEM/initTAPR.tnc", "");
  k().cfg.MeteorScatter = true;
  SetMid(k().st.PList[0], 45, "WIDE/000");
  InitTnc(k());
  const std::string sent = Written();
  EXPECT_NE(sent.find("MYCALL N0CALL\rFULL ON\r\rMYA RELAY\rconv\r"), std::string::npos) << sent;
  EXPECT_EQ(Mid(k().st.PList[0], 45, 4), "....");
}

// The error code and file name stay readable after InitTnc returns, and the operator hears a tone.
// The bytes sent are the usual set-up with just the file's lines left out.
TEST_F(TncTest, AMissingInitialisationFileIsReportedAndTheSetUpGoesOn) {
  InitTnc(k());
  EXPECT_EQ(k().exec.ErrorCode, 53);
  EXPECT_EQ(k().exec.FileName, "SYSTEM\\initTAPR.tnc");
  EXPECT_FALSE(tp().speaker.tones.empty());
  EXPECT_EQ(Written(), kCtrlC3 + "UN KIVO\rMYCALL N0CALL\rMYA RELAY\rconv\r");
}

// The file is there, so the missing port is the only thing that differs from a normal set-up.
// SendPacket must report the text as not sent.
TEST_F(TncTest, SetUpWithoutAPortWritesNothingAndDoesNotFail) {
  k().radio.Tnc.reset();
  WriteFile("SYSTEM/initTAPR.tnc", kInitFile);
  InitTnc(k());
  EXPECT_FALSE(SendPacket(k(), "text", 1));
}

// The restore file's first line is a title and is skipped although it has no star. An empty answer
// takes the default period, 120 or 20 for a KAM, and 0 is passed on as typed. A path through GATE
// is replaced before the file is sent.
TEST_F(TncTest, RestoreAsksForTheBeaconAndSendsTheRestoreFile) {
  WriteFile("SYSTEM/RESTORE.TNC", "RESTORE.TNC title line\r\nECHO ON\r\n* a comment\r\nFLOW ON\r\n");
  struct Case {
    const char* name;
    bool aea, kam;
    const char* answer;
    std::string path;
    std::string expected;
  };
  // The literals are split after \x03 because the B that follows is a hex digit and would be taken
  // into the escape.
  const std::vector<Case> cases = {
      {"TAPR default", false, false, "\r", " VIA RELAY", "\x03" "B E 120\rECHO ON\rFLOW ON\rAUTOLF ON\r"},
      {"AEA default", true, false, "\r", " VIA RELAY", "\x03" "B E 120\rECHO ON\rFLOW ON\rALFD ON\r"},
      {"KAM default", false, true, "\r", " VIA RELAY", "\x03" "B E 20\rECHO ON\rFLOW ON\rAUTOLF ON\r"},
      {"silenced", false, false, "0\r", " VIA RELAY", "\x03" "B E 0\rECHO ON\rFLOW ON\rAUTOLF ON\r"},
      {"through a gateway", false, false, "\r", " VIA GATE",
       "\x03" "B E 120\rUN KIVO VIA RELAY\rECHO ON\rFLOW ON\rAUTOLF ON\r"},
  };
  for (const Case& c : cases) {
    k().cfg.AeaTnc = c.aea;
    k().cfg.KamTnc = c.kam;
    k().cfg.DigiPath = c.path;
    // Each case has to start as not yet restored; a restore already done is what keeps the last
    // call below silent.
    k().radio.TncRestored = false;
    Keys(c.answer);
    RestoreTnc(k());
    EXPECT_EQ(Written(), c.expected) << c.name;
  }
  // Once restored, the end of the program does not send it again.
  RestoreTnc(k(), false);
  EXPECT_EQ(Written(), "");
}

TEST_F(TncTest, TheRestoreKeepsItsPacingWhileTheProgramEnds) {
  WriteFile("SYSTEM/RESTORE.TNC", "title\nECHO ON\nFLOW ON\n");
  k().con.QuitRequested = true;
  const double start = tp().clock.EpochSeconds();
  // With false no answer is needed: no keys are scripted, and the default period of 120 goes out.
  RestoreTnc(k(), false);
  EXPECT_EQ(Written(), "\x03" "B E 120\rECHO ON\rFLOW ON\rAUTOLF ON\r");
  // Four commands are sent, each followed by at least 20 ms, so the clock must move by 80 ms even
  // though quitting was requested. The 1e-9 allows for floating-point rounding.
  EXPECT_GE(tp().clock.EpochSeconds() - start, 4 * 0.02 - 1e-9);
}

}  // namespace
}  // namespace kv::test
