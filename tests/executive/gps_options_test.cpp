// SETUP GPS OPTNS and SETUP POSrate, typed at the menus.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/platform/screen.h"
#include "common/text.h"
#include "executive/config_layout.h"
#include "executive/setup_menu.h"
#include "executive/station_files.h"
#include "navigation/nmea.h"
#include "stations/tables.h"
#include "tests/executive/fixture.h"
#include "tests/executive/input_row_recorder.h"

namespace kv::test {
namespace {

// Drives the SETUP menu with queued keys and checks what the GPS and position-rate answers leave
// behind: settings, mode line text, NMEA log state, notices, tones and the TNC port's control
// lines. Most tests go through Setup, which queues a script, runs the menu to its end and expects
// no key left over. Settings persist between calls within a test, so a repeated answer acts on the
// result of the one before; the table-driven tests restore the defaults for each row.
class GpsOptionsTest : public ExecTest {
 protected:
  void SetUp() override {
    // The base class must run first: it builds the program that k() dereferences.
    ExecTest::SetUp();
    CreateTables(k());
    tp().screen.SetMode(9);
    k().st.PList[0] = Pad("N0CALL    011200 @011200/3900.00N/07700.00W-Home", kPRecordWidth);
  }
  // Answers the SETUP menu with keys; every key must be taken.
  void Setup(const std::string& keys) {
    // The keys are queued before the call because SetupMenu reads them while it runs and returns
    // only when it is done.
    Keys(keys);
    SetupMenu(k());
    // A leftover key would be read by the next Setup call and spoil its result, so it is reported
    // here with its script.
    EXPECT_TRUE(tp().keyboard.Empty()) << keys;
  }
  // The status field's frame colour (its left edge on the top row).
  int StatusFieldFrame() { return tp().screen.Point(404, 0); }
  using Tone = RecordingSpeaker::Tone;
};

TEST_F(GpsOptionsTest, AnswersAndTheirSettings) {
  // One row per answer: before prepares the default settings, or is null when the defaults will
  // do, and check judges the result. Pairs of rows with the same keys tell a toggle from a plain
  // switch-on: the second "gd" turns Dgps off, while the second "ga" leaves Arnav on.
  struct Case {
    std::string keys;
    std::function<void(Settings&)> before;
    std::function<bool(const Settings&)> check;
  } const cases[] = {
      {"ga", nullptr, [](const Settings& c) { return c.Arnav; }},
      {"ga", [](Settings& c) { c.Arnav = true; }, [](const Settings& c) { return c.Arnav; }},  // on, not a toggle
      {"gd", nullptr, [](const Settings& c) { return c.Dgps; }},
      {"gd", [](Settings& c) { c.Dgps = true; }, [](const Settings& c) { return !c.Dgps; }},
      {"gg", nullptr, [](const Settings& c) { return c.GgaUse; }},
      {"gg", [](Settings& c) { c.GgaUse = true; }, [](const Settings& c) { return !c.GgaUse; }},
      {"gh", [](Settings& c) { c.GpsInputOff = true; },
       [](const Settings& c) {
         // Input starts switched off in this row, so the check also proves that choosing HSP turns
         // it on again.
         return c.HspSwitching && c.SinglePortGps && c.OwnReportInterval == 180 && !c.GpsInputOff;
       }},
      {"gk", nullptr, [](const Settings& c) { return c.StreetOutput; }},
      {"gk", [](Settings& c) { c.StreetOutput = true; }, [](const Settings& c) { return c.StreetOutput; }},
      {"go", nullptr, [](const Settings& c) { return c.GpsInputOff; }},
      {"go", [](Settings& c) { c.GpsInputOff = true; }, [](const Settings& c) { return !c.GpsInputOff; }},
      {"gs", nullptr,
       [](const Settings& c) { return c.SinglePortGps && !c.HspSwitching && c.OwnReportInterval == 180; }},
      {"gt", nullptr, [](const Settings& c) { return c.GpsTimeSync; }},
      {"g\r", nullptr,
       [](const Settings& c) {
         // Enter alone picks no option, so each setting that the other rows change must still
         // equal its default.
         const Settings d;
         return c.Arnav == d.Arnav && c.Dgps == d.Dgps && c.GgaUse == d.GgaUse && c.HspSwitching == d.HspSwitching &&
                c.SinglePortGps == d.SinglePortGps && c.StreetOutput == d.StreetOutput &&
                c.GpsInputOff == d.GpsInputOff && c.GpsTimeSync == d.GpsTimeSync &&
                c.OwnReportInterval == d.OwnReportInterval;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    k().cfg = Settings{};
    // Calling an empty std::function throws, hence the test for null.
    if (c.before) c.before(k().cfg);
    Setup(c.keys);
    EXPECT_TRUE(c.check(k().cfg));
  }
}

TEST_F(GpsOptionsTest, TheModeLineShowsTheInputSwitchedOff) {
  k().cfg.GpsOnAux = true;
  Setup("go");
  EXPECT_EQ(Mid(Row(k().con.Rows - 2), 6, 6), "| OFF ");
  // The first "go" is still in effect, so this one switches the input back on.
  Setup("go");
  EXPECT_EQ(Mid(Row(k().con.Rows - 2), 6, 6), "| GPS ");
  Setup("gk");
  EXPECT_EQ(Mid(Row(k().con.Rows - 2), 6, 6), "|STRTS");
}

// The options the configuration file has room for are kept in it.
TEST_F(GpsOptionsTest, TheOptionsAreKeptInTheConfiguration) {
  Setup("gh");
  Setup("gk");
  Setup("ga");
  Setup("gd");
  Setup("gg");
  // The periods come after "gh", which sets the own-report interval to 180 and would otherwise
  // overwrite the 300.
  Setup("p20\r300\r");
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  // Back to defaults, so that the values checked below can only come from the file.
  k().cfg = Settings{};
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  ASSERT_TRUE(LoadConfigFile(k()));
  const Settings& c = k().cfg;
  EXPECT_TRUE(c.HspSwitching);
  EXPECT_TRUE(c.SinglePortGps);
  EXPECT_TRUE(c.StreetOutput);
  EXPECT_TRUE(c.Arnav);
  EXPECT_TRUE(c.Dgps);
  EXPECT_TRUE(c.GgaUse);
  EXPECT_EQ(c.GpsReadInterval, 20);
  EXPECT_EQ(c.OwnReportInterval, 300);
}

TEST_F(GpsOptionsTest, NmeaLogOpensAndClosesWithItsNotices) {
  tp().clock.SetDate(3, 7, 2026);
  tp().clock.SetTime(14, 25, 0);
  Setup("gn");
  // The name is built from the clock: 14:25 gives NMEA1425, and the 7 of the date gives the
  // extension 07.
  const std::string name = "logs\\NMEA1425.07";
  EXPECT_EQ(k().nav.NmeaLogName, name);
  EXPECT_TRUE(std::filesystem::exists(dir() / "logs" / "NMEA1425.07"));
  EXPECT_EQ(tp().speaker.tones, (std::vector<Tone>{{700, 1}}));
  // The notice stays until the SETUP menu clears the status row: it is
  // on the row while the menu runs, framed in yellow.
  tp().speaker.tones.clear();
  Setup("gn");
  EXPECT_TRUE(k().nav.NmeaLogName.empty());
  // Twenty columns are compared, so the expected notice is cut to "CLOSING FILE logs\NM".
  EXPECT_EQ(Mid(Row(1), 60, 20), Left("CLOSING FILE " + name, 20));
  EXPECT_EQ(StatusFieldFrame(), kYellow);
  EXPECT_EQ(tp().speaker.tones, (std::vector<Tone>{{700, 1}}));
}

TEST_F(GpsOptionsTest, NmeaLogOpeningShowsTheName) {
  tp().clock.SetDate(3, 7, 2026);
  tp().clock.SetTime(9, 5, 0);
  // Called directly, since the menu would clear the status row before it could be read.
  SetNmeaLog(k(), true);
  EXPECT_EQ(RTrim(Row(k().con.Rows)), "OPENING NMEA FILE: logs\\NMEA0905.07");
}

// A log that cannot be created is reported, and the option stays off.
TEST_F(GpsOptionsTest, AnNmeaLogThatCannotBeCreatedIsReported) {
  // A plain file named logs keeps a directory of that name from being created, so opening the log
  // fails.
  WriteFile("logs", "a file where the directory would be");
  Setup("gn");
  EXPECT_TRUE(k().nav.NmeaLogName.empty());
  EXPECT_NE(k().exec.ErrorCode, 0);
  EXPECT_EQ(Row(k().con.Rows).find("OPENING NMEA FILE"), std::string::npos);
}

TEST_F(GpsOptionsTest, TheBackupSaveClosesTheNmeaLog) {
  for (const std::string name : {"BAKS\\NONE.BK", "BAKS\\BACKUP.BK"}) {
    SCOPED_TRACE(name);
    // "gn" toggles, so the second round opens a log only if the first save really closed its own.
    Setup("gn");
    ASSERT_FALSE(k().nav.NmeaLogName.empty());
    std::filesystem::create_directories(dir() / "BAKS");
    SaveBackup(k(), name);
    EXPECT_TRUE(k().nav.NmeaLogName.empty());
  }
}

TEST_F(GpsOptionsTest, InputSwitchedOffReturnsTheHspSwitchToTheTnc) {
  auto port = std::make_unique<ScriptedPort>();
  // The radio takes ownership of the port below; this reference still reaches it for the checks.
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  k().cfg.HspSwitching = true;
  k().cfg.SinglePortGps = true;
  tnc.dtr = false;
  k().radio.TncDtr = false;  // the switch is at the GPS when the menu is opened
  Setup("go");
  EXPECT_TRUE(k().cfg.GpsInputOff);
  EXPECT_TRUE(k().radio.TncDtr);
  EXPECT_TRUE(tnc.dtr);
  EXPECT_TRUE(tnc.rts);
}

TEST_F(GpsOptionsTest, PositionRateQuestions) {
  struct Case {
    std::string answers;
    float read, report;
  } const cases[] = {
      {"15\r300\r", 15, 300},
      {"\r\r", 30, 540},      // empty answers keep the periods
      {"20\r4\r", 20, 10},    // the own-report interval is at least 10 s
      {"0\r-5\r", 1, 10},     // a read interval of nothing would poll on every pass
      {"-3\rabc\r", 1, 10},
  };
  // With the defaults restored, the row of empty answers must give 30 and 540. An answer that is
  // not a number does not count as empty: "abc" ends at the minimum of 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    k().cfg = Settings{};
    Setup("p" + c.answers);
    EXPECT_EQ(k().cfg.GpsReadInterval, c.read);
    EXPECT_EQ(k().cfg.OwnReportInterval, c.report);
  }
}

TEST_F(GpsOptionsTest, PositionRateQuestionsShowThePeriodsInUse) {
  InputRowRecorder recorder;
  // Same devices as the fixture's platform except for the display, so Keys still feeds this second
  // program while the recorder sees its input row.
  Platform p{tp().screen, recorder, tp().keyboard, tp().mouse, tp().serial,
             tp().clock,  tp().speaker, tp().files, tp().shell};
  Kivo kivo(p);
  CreateTables(kivo);
  kivo.cfg.GpsReadInterval = 12.5f;
  kivo.cfg.OwnReportInterval = 180;
  // The waits keep each question on the row while the program idles, which is when the recorder
  // reads it.
  Keys("p{wait 1}\r{wait 1}\r");
  SetupMenu(kivo);
  const std::vector<std::string> expected = {
      " Enter desired GPS/LORAN/WX/DF screen refresh period in secs (12.5)",
      " Enter transmit period for your GPS/WX/DF packet in secs (180)",
  };
  EXPECT_EQ(recorder.rows, expected);
}

}  // namespace
}  // namespace kv::test
