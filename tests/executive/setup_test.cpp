// The first-time questionnaire, driven by typed answers.
#include <vector>

#include "common/platform/serial.h"
#include "common/run_options.h"
#include "common/text.h"
#include "executive/config.h"
#include "fixture.h"
#include "stations/tables.h"
#include "tests/executive/input_row_recorder.h"

namespace kv::test {
namespace {

// Drives the questionnaire from start to end in one call: the answers are queued first, then
// FirstTimeSetup reads them, and the tests inspect what it left in k().cfg. The order of the
// questions is spelled out in QuestionsAreAskedWithTheirTexts; the scripts in the other tests
// depend on it.
class SetupTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    CreateTables(k());
    // FirstTimeSetup is called here without the start-up code that would pick a screen mode, so
    // the fixture picks mode 9 itself.
    tp().screen.SetMode(9);
  }
  // Every question asked, in order, as shown on the input row.
  std::vector<std::string> asked;
  // The script must hold an answer ending in \r for each question that will come up. Which
  // questions come up depends on earlier answers, so changing one answer can shift the meaning of
  // all later ones.
  void Run(const std::string& keys) {
    Keys(keys);
    FirstTimeSetup(k());
  }
};

TEST_F(SetupTest, TncOnComOneWithAGpsOnComTwo) {
  Run("w1abc\r1\r9600\r\rkam\rl\r-6\r2\rgps\r\r\r\r");
  const Settings& c = k().cfg;
  EXPECT_EQ(c.Callsign, "W1ABC    ");
  EXPECT_EQ(c.TncPortName, "COM1:");
  EXPECT_TRUE(c.TncPortInUse);
  EXPECT_EQ(c.TncBaud, "9600");
  EXPECT_FALSE(c.HfBand);
  EXPECT_EQ(c.DigiPath, " VIA RELAY");
  EXPECT_TRUE(c.KamTnc);
  EXPECT_FALSE(c.AeaTnc);
  EXPECT_FALSE(c.ClockOnUtc);
  EXPECT_EQ(c.TimeZone, -6);
  EXPECT_EQ(c.AuxPortName, "COM2:");
  EXPECT_TRUE(c.GpsOnAux);
  EXPECT_EQ(c.OwnReportInterval, 180);  // a GPS's own interval, kept by the empty answer
  EXPECT_EQ(c.GpsReadInterval, 30);
  EXPECT_EQ(c.AuxBaud, "4800");
  EXPECT_FALSE(c.Logging);
  EXPECT_FALSE(k().map.OwnPositionSet);
  EXPECT_EQ(k().exec.PageName, page::Map);
  EXPECT_EQ(k().map.ViewRange, 8192);
  const std::string& stamp = k().st.ReceiveStamp;
  EXPECT_EQ(k().st.PList[0],
            Pad("W1ABC     " + stamp + " " + k().st.ReportPrefix + "0000.00N/00000.00W/NewUser", 80));
  EXPECT_EQ(k().st.LList[0], Pad("W1ABC     " + stamp + " " + k().st.ReportPrefix + "KIVO 7.4 on line.", 120));
  EXPECT_TRUE(tp().speaker.tones.empty());
  // The neighbours are asked to report at once, twice.
  EXPECT_EQ(k().proto.QueryText, "?KIVO?");
  EXPECT_EQ(k().proto.QueryCount, 2);
}

TEST_F(SetupTest, PortQuestionsTakeADeviceText) {
  // A device answered where a COM number is asked becomes that COM port,
  // now and (through PORTS.CFG, other lines kept) at the next start.
  WriteFile("PORTS.CFG", "# my ports\nCOM3=/dev/ttyS2\nCOM1=tcp:old:1\n");
  Run("w1abc\r/dev/ttyUSB0\r9600\r\r\rl\r-6\rgpsd\rgps\r\r\r\r");
  const Settings& c = k().cfg;
  EXPECT_EQ(c.TncPortName, "COM1:");
  EXPECT_TRUE(c.TncPortInUse);
  EXPECT_EQ(c.TncBaud, "9600");
  EXPECT_EQ(tp().serial.DeviceFor("COM1:"), "/dev/ttyUSB0");  // as typed, not upper-cased
  EXPECT_EQ(c.AuxPortName, "COM2:");
  EXPECT_TRUE(c.GpsOnAux);
  EXPECT_EQ(tp().serial.DeviceFor("COM2:"), "gpsd:");
  EXPECT_EQ(ReadFile("PORTS.CFG"), "# my ports\nCOM3=/dev/ttyS2\nCOM1=/dev/ttyUSB0\nCOM2=gpsd:\n");
}

TEST(PortsFile, DeviceTexts) {
  for (const char* device : {"/dev/ttyUSB0", "tcp:10.0.0.2:8001", "KISS:127.0.0.1:8001", "gpsd:", "gpsd",
                             "gpsd:host:2947", "sim:SYSTEM\\DEMOTRAF.TXT", "unit:WX.TXT"}) {
    EXPECT_TRUE(IsDeviceText(device)) << device;
  }
  for (const char* number : {"", "1", "4", "N", "NONE", "COM1"}) EXPECT_FALSE(IsDeviceText(number)) << number;
}

TEST_F(SetupTest, ShortCallsignAndNoTnc) {
  // "ab" is too short and becomes NOCALL. Answering n for the TNC port skips the baud, band and
  // TNC type questions, so the next answers are z for the clock, 3 for the zone and an empty one
  // for the other port.
  Run("ab\rn\rz\r3\r\r");
  const Settings& c = k().cfg;
  EXPECT_EQ(c.Callsign, "NOCALL   ");
  EXPECT_EQ(c.TncPortName, "NONE");
  EXPECT_FALSE(c.TncPortInUse);
  EXPECT_FALSE(c.Transmit);
  EXPECT_TRUE(c.ClockOnUtc);
  EXPECT_EQ(c.TimeZone, 3);
  EXPECT_EQ(c.AuxPortName, "NONE");
}

TEST_F(SetupTest, HfBandClearsThePathAndAeaIsNoted) {
  // The empty answer after port 2 takes the 4800 default, and the one after AEA takes the local
  // clock. The last one means no second port.
  Run("k1xyz\r2\r\rhf\rAEA\r\r15\r\r");
  const Settings& c = k().cfg;
  EXPECT_EQ(c.TncPortName, "COM2:");
  EXPECT_EQ(c.TncBaud, "4800");
  EXPECT_TRUE(c.HfBand);
  EXPECT_EQ(c.DigiPath, "");
  EXPECT_TRUE(c.AeaTnc);
  EXPECT_EQ(c.TimeZone, -5);  // 15 is outside -12..12
}

TEST_F(SetupTest, DeviceOnTheOtherPort) {
  // A table of answer scripts, each with its own check. The check is a plain function pointer, so
  // the lambdas can't capture anything and see just the settings passed to them.
  struct Case {
    std::string answers;  // after "Which one?"
    void (*check)(const Settings&);
  };
  const std::vector<Case> cases = {
      {"2\rwx\r100\r\r\r",
       [](const Settings& c) {
         // No baud question comes up for a weather station: after wx the script holds the rain
         // gauge answer and the two periods, and 2400 is set without asking.
         EXPECT_TRUE(c.WxOnAux);
         EXPECT_EQ(c.AuxBaud, "2400");
         EXPECT_EQ(c.GpsReadInterval, 20);
         EXPECT_EQ(c.RainGaugeCal, 100);
       }},
      {"2\rw\r50\r\r\r", [](const Settings& c) { EXPECT_EQ(c.RainGaugeCal, 0); }},
      {"4\rdf\rd\r1200\r\r\r",
       [](const Settings& c) {
         // A DF device has one question more than a GPS: the answer d gives 99 here, and q in the
         // next case gives -1. The baud rate and the two periods follow.
         EXPECT_EQ(c.DfUnit, 99);
         EXPECT_EQ(c.GpsReadInterval, 10);
         EXPECT_EQ(c.OwnReportInterval, 20);
         EXPECT_EQ(c.AuxBaud, "1200");
       }},
      {"2\rd\rq\r\r\r\r",
       [](const Settings& c) {
         EXPECT_EQ(c.DfUnit, -1);
         EXPECT_EQ(c.AuxBaud, "4800");
       }},
      {"2\rloran\r\r\r\r", [](const Settings& c) { EXPECT_TRUE(c.GpsOnAux); }},
      {"2\ro\r\r\r\r",
       [](const Settings& c) {
         EXPECT_TRUE(c.DeLormeUnit);
         EXPECT_EQ(c.OwnReportInterval, 20);
       }},
      {"2\rx\r\r\r",
       [](const Settings& c) {
         // An unknown device letter gives the port up again, yet two more answers are still read
         // after it, as the empty keyboard check below shows.
         EXPECT_EQ(c.AuxPortName, "NONE");
         EXPECT_FALSE(c.GpsOnAux);
       }},
      // The position-rate questions that follow the device: typed periods,
      // and the shortest own-report interval.
      {"2\rgps\r\r15\r300\r",
       [](const Settings& c) {
         // The first empty answer after gps is not a period; 15 and 300 answer the read interval
         // and the own-report interval, in that order.
         EXPECT_EQ(c.GpsReadInterval, 15);
         EXPECT_EQ(c.OwnReportInterval, 300);
       }},
      {"2\rgps\r\r\r4\r", [](const Settings& c) { EXPECT_EQ(c.OwnReportInterval, 10); }},
  };
  for (const Case& c : cases) {
    // Settings and unread keys are reset so that a failed case can't hand its leftovers to the
    // next one.
    k().cfg = Settings{};
    tp().keyboard.Clear();
    SCOPED_TRACE(c.answers);
    // The common start is the callsign, port 1 and five empty answers for baud, band, TNC type,
    // clock and zone. The case's own script therefore begins at the question about the other port.
    Run("w1abc\r1\r\r\r\r\r\r" + c.answers);
    c.check(k().cfg);
    // Proves the number of questions too: a question less than the script expects would leave a \r
    // behind.
    EXPECT_TRUE(tp().keyboard.Empty());
  }
}

TEST_F(SetupTest, ComOneAndComThreeConflict) {
  const double before = tp().clock.EpochSeconds();
  // The script ends right after the 3, because the port conflict cuts the device questions off.
  Run("w1abc\r1\r\r\r\r\r\r3\r");
  const Settings& c = k().cfg;
  EXPECT_FALSE(c.GpsOnAux);
  EXPECT_FALSE(c.WxOnAux);
  EXPECT_EQ(c.DfUnit, 0);
  EXPECT_EQ(c.AuxPortName, "COM3:");
  EXPECT_TRUE(tp().keyboard.Empty());  // no device question was asked
  // The warning for COM3 is the last message on the input row.
  EXPECT_EQ(RTrim(Row(k().con.Rows - 2)),
            " WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
  // Two messages, each followed by two short beeps and 4 s of pauses.
  using Tone = RecordingSpeaker::Tone;
  EXPECT_EQ(tp().speaker.tones, (std::vector<Tone>{{700, 1}, {700, 1}, {700, 1}, {700, 1}}));
  // Two messages with 4 s each make 8 s, measured on the test platform's clock.
  EXPECT_GE(tp().clock.EpochSeconds() - before, 8.0);
}

TEST_F(SetupTest, SamePortConflictShowsOnlyTheConflict) {
  Run("w1abc\r2\r\r\r\r\r\r2\r");
  EXPECT_EQ(RTrim(Row(k().con.Rows - 2)), " *** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
  // One message with two beeps, where COM1 with COM3 above gives two messages and four beeps.
  EXPECT_EQ(tp().speaker.tones.size(), 2u);
  EXPECT_FALSE(k().cfg.GpsOnAux);
}

TEST_F(SetupTest, QuestionsAreAskedWithTheirTexts) {
  InputRowRecorder recorder;
  // The recorder takes one place in the platform, while the screen, keyboard, clock and the rest
  // are the fixture's own. A second Kivo is built on it, which needs its own CreateTables call
  // before the questionnaire runs.
  Platform p{tp().screen, recorder, tp().keyboard, tp().mouse, tp().serial,
             tp().clock,  tp().speaker, tp().files, tp().shell};
  Kivo kivo(p);
  CreateTables(kivo);
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Enter your radio CALLSIGN ?  ", "w1abc"},
      {"Enter TNC COM port (1,2,3,4 or None) [1]", "1"},
      {"TNC baud rate (4800)", ""},
      {"Band HF or VHF (VHF)", ""},
      {"Type of TNC (AEA, KAM or TAPR)", ""},
      {"PC clock in (Z)ulu or (L)ocal? (L)", ""},
      {"Enter Time Zone (-5 if EST, -8 if PST etc)", ""},
      {"Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]", "2"},
      {"Type of device on COM2: (Wx, Df, Gps, Loran)", "w"},
      {"RainGuage in 100ths, 10ths or none (100,10, or 0)", "10"},
      // The periods in use are shown in the questions: the weather
      // station's read interval, the start-up report interval.
      {"Enter desired GPS/LORAN/WX/DF screen refresh period in secs (20)", "25"},
      {"Enter transmit period for your GPS/WX/DF packet in secs (540)", ""},
  };
  // Each answer comes a second after the one before, so the program waits
  // on every question with nothing typed yet.
  std::string script;
  for (const auto& s : steps) script += "{wait 1}" + s.second + "\r";
  Keys(script);
  FirstTimeSetup(kivo);
  std::vector<std::string> expected;
  // Questions are shown one column in from the left edge. Trailing blanks are cut because the
  // callsign question ends in two of them, which can't be told from an empty rest of the row.
  for (const auto& s : steps) expected.push_back(RTrim(" " + s.first));
  EXPECT_EQ(recorder.rows, expected);
  EXPECT_EQ(kivo.cfg.RainGaugeCal, 10);
  EXPECT_EQ(kivo.cfg.GpsReadInterval, 25);
  // The empty answer keeps the 540 shown in the question; a GPS would have put its own 180 there.
  EXPECT_EQ(kivo.cfg.OwnReportInterval, 540);
}

}  // namespace
}  // namespace kv::test
