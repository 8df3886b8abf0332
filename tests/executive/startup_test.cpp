// Headless start-up on the test platform, and the main loop's own keys.
#include <algorithm>
#include <vector>

#include "common/console.h"
#include "common/errors.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/housekeeping.h"
#include "executive/keys.h"
#include "executive/main_loop.h"
#include "executive/startup.h"
#include "executive/station_files.h"
#include "fixture.h"
#include "map/format/maplist.h"
#include "stations/tables.h"

namespace kv::test {
namespace {

// The text of the bottom row after BeginStartUp. It is shorter than the row, so the tests pad it
// to 80 before comparing.
const char* const kSuspended =
    " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**";

// Prepares the files a start-up reads. Some tests stop after BeginStartUp to look at the first
// screen; others run the whole of StartUp, which needs the files from WriteStationConfig unless
// the questionnaire is wanted.
class StartupTest : public ExecTest {
 protected:
  // A map list of one small map, so the first map can be drawn.
  void AddMaps() {
    MapList list;
    list.defaultLat = 42;
    list.defaultLon = 71;
    list.defaultRange = 1024;
    list.comments[0] = "Centre latitude";
    list.comments[1] = "Centre longitude";
    list.comments[2] = "Range";
    list.comments[3] = "Reserved";
    list.beginFound = true;
    list.entries.push_back(MapListEntry{"TEST.MAP", 42, 71, 4096, "Test area", 0});
    ASSERT_TRUE(WriteMapList(dir() / "MAPLIST.USA", list));
    std::filesystem::create_directories(dir() / "MAPS");
    // The centre 42/71 and the range 4096 repeat those of the list entry above, so that the list
    // and the map file agree. A change to one needs the same change to the other.
    MapFile map = NewMapFile(60, 90, 20, 42, 71, 4096);
    ASSERT_TRUE(WriteMapFile(dir() / "MAPS" / "TEST.MAP", map, false).ok);
  }
  // A configuration file without a TNC, so start-up opens no port.
  void WriteStationConfig() {
    // Uses the program's own state as a scratch pad: fills in the tables and settings, writes them
    // out, then clears them. Call it before the start-up, as it replaces the tables and settings.
    Kivo& kk = k();
    CreateTables(kk);
    // Entry 0 of both lists is this station's own record. The position sits at characters 26 to
    // 42, which the GPS test relies on.
    kk.st.PList[0] = Pad("W1ABC     010203 @010203/4210.50N/07120.25W-Home", 80);
    kk.st.LList[0] = Pad("W1ABC     010203 @010203/KIVO 7.4 on line.", 120);
    kk.cfg.TncPortName = "NONE";
    kk.cfg.TncPortInUse = false;
    // The view lies on the centre of the test map, so a map is there to be drawn for it.
    kk.map.ViewLat = 42;
    kk.map.ViewLon = 71;
    kk.map.ViewRange = 64;
    kk.con.MaxRows = 43;
    AddMaps();
    ASSERT_TRUE(WriteConfigFile(kk, "\\CFIG73c.KIV"));
    // Without this reset a test could find the values left from writing the file and pass even if
    // the start-up had read nothing.
    kk.cfg = Settings{};
    kk.map = MapState{};
  }
  // Samples one pixel line at both edges of a 640-pixel screen and at two points between, which is
  // enough to tell a frame line from text.
  bool FrameAt(int y, int colour) {
    for (int x : {0, 100, 320, 639})
      if (tp().screen.Point(x, y) != colour) return false;
    return true;
  }
};

TEST_F(StartupTest, FirstScreenShowsTheSuspendedLineFramedRed) {
  std::string error;
  ASSERT_TRUE(BeginStartUp(k(), "", &error)) << error;
  const ExecState& e = k().exec;
  EXPECT_EQ(k().con.ScreenMode, 9);
  // Half of 350 lines; 25 text rows of 14 lines fill the same 350.
  EXPECT_EQ(k().con.HalfHeight, 175);
  EXPECT_EQ(k().con.Aspect, 1);
  EXPECT_EQ(k().con.RowHeight, 14);
  EXPECT_EQ(k().con.MaxRows, 43);
  EXPECT_EQ(k().con.Rows, 25);
  EXPECT_TRUE(k().con.TwoPages);
  EXPECT_EQ(k().con.VisiblePage, 0);
  EXPECT_TRUE(e.MousePresent);
  EXPECT_EQ(e.PageName, page::Other);
  EXPECT_EQ(Row(25), Pad(kSuspended, 80));
  EXPECT_TRUE(FrameAt(24 * 14, kLightRed));
  // The notice starts in column 10, so 71 characters reach the end of the 80-column row.
  EXPECT_EQ(Mid(Row(15), 10), Pad("LOW res 25 line mode.  Hit any KIVO command to continue...", 71));
  // The cursor sprite: a 9 x 7 block with the circle in yellow.
  EXPECT_EQ(e.CursorSprite.width, 9);
  EXPECT_EQ(e.CursorSprite.height, 7);
  int yellow = 0;
  // Adds 1 for each yellow pixel. More than 8 of the 63 must be yellow, which leaves the exact
  // shape of the circle open.
  for (uint8_t p : e.CursorSprite.pixels) yellow += p == kYellow;
  EXPECT_GT(yellow, 8);
}

TEST_F(StartupTest, TwoHundredLineDisplayOnly) {
  // Replaces the default display with one whose best usable mode has 200 lines.
  Build(ScreenCaps{false, true, true, false, false});
  std::string error;
  ASSERT_TRUE(BeginStartUp(k(), "", &error)) << error;
  EXPECT_EQ(k().con.ScreenMode, 8);
  EXPECT_EQ(k().con.HalfHeight, 100);
  // The ratio of the line counts: 200 / 350 = 0.5714286. The same factor turns a 14-line text row
  // into one of 8 lines.
  EXPECT_FLOAT_EQ(k().con.Aspect, 0.5714286f);
  EXPECT_EQ(RowTop(k().con, 2), 8);
  // Compared with a tolerance because a row height scaled in floating point need not come out as
  // exactly 8.
  EXPECT_NEAR(k().con.RowHeight, 8, 1e-5);
  EXPECT_EQ(k().con.MaxRows, 25);
  EXPECT_FALSE(k().con.TwoPages);
  // The frame of the status row lies on its text row.
  EXPECT_EQ(Row(25), Pad(kSuspended, 80));
  // Row 25 begins at 24 * 8 = 192 on this display.
  EXPECT_TRUE(FrameAt(24 * 8, kLightRed));
  // No 43-row notice on a 25-row display.
  EXPECT_EQ(Row(15), Spaces(80));
}

TEST_F(StartupTest, TwoColourModeIsTheLastFallBack) {
  Build(ScreenCaps{false, false, true, true, true});
  std::string error;
  ASSERT_TRUE(BeginStartUp(k(), "", &error)) << error;
  EXPECT_EQ(k().con.ScreenMode, 2);
  EXPECT_EQ(k().con.HalfHeight, 100);
}

TEST_F(StartupTest, NoGraphicsModeIsAnError) {
  Build(ScreenCaps{false, false, false, true, true});
  std::string error;
  // Failure is reported through the return value and the error text, which must not be empty.
  EXPECT_FALSE(BeginStartUp(k(), "", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(StartupTest, SwitchesAreTakenFromTheCommandLine) {
  std::string error;
  ASSERT_TRUE(BeginStartUp(k(), "/B", &error));
  EXPECT_TRUE(k().exec.ReloadBackupAtStart);
  EXPECT_EQ(k().exec.ConfigFile, "\\CFIG73c.KIV");
  // A second start on the same program shows that a switch doesn't stick: ReloadBackupAtStart goes
  // back to false. Lower case is accepted too, and /mob becomes the extension of the configuration
  // file, while /B left it at KIV.
  ASSERT_TRUE(BeginStartUp(k(), "/mob", &error));
  EXPECT_FALSE(k().exec.ReloadBackupAtStart);
  EXPECT_EQ(k().exec.ConfigFile, "\\CFIG73c.MOB");
}

TEST_F(StartupTest, HeadlessStartShowsTheModeAndFlagLines) {
  WriteStationConfig();
  std::string error;
  ASSERT_TRUE(StartUp(k(), "", &error)) << error;
  EXPECT_EQ(k().cfg.Callsign, "W1ABC    ");
  EXPECT_EQ(k().exec.FileName, "COMM");
  EXPECT_EQ(k().exec.HookedIndex, -1);
  // The expected rows come from the program's own text functions, so this checks where the lines
  // are shown and that they are up to date, not their wording.
  EXPECT_EQ(Row(23), Pad(ModeLineText(k().con, k().cfg), 80));
  EXPECT_EQ(Row(24), Pad(FlagLineText(k().cfg), 80));
  EXPECT_TRUE(StartsWith(Row(24), " xmt | LOG |"));  // no TNC port: no transmitting
}

TEST_F(StartupTest, WithAGpsTheOwnPositionWaitsForAFix) {
  WriteStationConfig();
  // Line 11: a GPS on the second port.
  std::string text = ReadFile("CFIG73c.KIV");
  std::vector<std::string> lines;
  // Splits at CRLF, with b on the \r and b + 2 at the start of the next line. It relies on the
  // file ending in CRLF, so that find succeeds on each pass.
  for (size_t a = 0, b; a < text.size(); a = b + 2) {
    b = text.find("\r\n", a);
    lines.push_back(text.substr(a, b - a));
  }
  lines[10] = "-1,\"COM2:\"";
  text.clear();
  for (auto& l : lines) text += l + "\r\n";
  WriteFile("CFIG73c.KIV", text);
  std::string error;
  ASSERT_TRUE(StartUp(k(), "", &error)) << error;
  // The saved 4210.50N/07120.25 is 17 characters long and starts at 26. Just the digits and the N
  // are replaced; the W at 43 and the comment after it stay.
  EXPECT_EQ(Mid(k().st.PList[0], 26, 17), "0000.00N/00000.00");
  EXPECT_EQ(Mid(k().st.PList[0], 43), Pad("W-Home", 38));
}

TEST_F(StartupTest, NoConfigurationRunsTheQuestionnaire) {
  // Maps but no configuration file: the missing file is what leads to the questionnaire.
  AddMaps();
  std::string error;
  ASSERT_TRUE(BeginStartUp(k(), "", &error));
  // Five answers: the callsign, no TNC, then empty ones for the clock, the zone and the other
  // port.
  Keys("k9xyz\rn\r\r\r\r");
  FinishStartUp(k());
  EXPECT_EQ(k().cfg.Callsign, "K9XYZ    ");
  EXPECT_FALSE(k().cfg.TncPortInUse);
  EXPECT_FALSE(std::filesystem::exists(dir() / "CFIG73c.KIV"));  // nothing saved
}

TEST_F(StartupTest, BackupSwitchWithoutABackupDrawsNoMapUntilSpace) {
  WriteStationConfig();
  std::string error;
  ASSERT_TRUE(StartUp(k(), "/B", &error)) << error;
  EXPECT_TRUE(k().exec.ReloadBackupAtStart);
  // The switch puts off the first map, and with no backup in place nothing draws it later either.
  // MapStale stays set until the space bar asks for a map.
  EXPECT_TRUE(k().exec.MapStale);
  EXPECT_EQ(k().st.PCount, 0);
  Keys(" ");
  MainLoopPass(k());
  EXPECT_FALSE(k().exec.MapStale);
  EXPECT_EQ(k().exec.PageName, page::Map);
}

class LoopTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    WriteStationConfig();
    std::string error;
    ASSERT_TRUE(StartUp(k(), "", &error)) << error;
    ASSERT_FALSE(k().con.QuitRequested) << "the start-up could not draw a map";
    std::filesystem::create_directories(dir() / "BAKS");
  }
};

TEST_F(LoopTest, AnUnexpectedErrorShowsTheDiagnosticScreen) {
  k().exec.LineBuffer = "W1AW>KIVO:!bad";
  // Queued before the call because the diagnostic screen waits for Enter; the last check of the
  // test shows that the key was taken.
  Keys("\r");
  FatalError(k(), 61);
  EXPECT_TRUE(k().con.QuitRequested);
  std::string screen;
  // Joins the rows with line ends, so a search text containing \n also checks that two pieces
  // stand on neighbouring rows.
  for (int r = 1; r <= k().con.Rows; ++r) screen += RTrim(Row(r)) + "\n";
  EXPECT_NE(screen.find("***\nLM,PM:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("A$\nW1AW>KIVO:!bad\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("OOOPS! ERR number 61  Hit ENTER to return to DOS"), std::string::npos) << screen;
  EXPECT_EQ(tp().keyboard.Pending(), 0u);
}

TEST_F(LoopTest, TheDiagnosticScreenOfAnUnattendedStationEndsByItself) {
  // Nobody presses Enter (a service): the program still ends, after the
  // screen's wait, rather than hanging on it.
  const double start = tp().clock.EpochSeconds();
  FatalError(k(), 61);
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_GE(tp().clock.EpochSeconds() - start, kFatalScreenWait);
  EXPECT_LT(tp().clock.EpochSeconds() - start, kFatalScreenWait + 5);
}

TEST_F(LoopTest, QuitNeedsASecondQ) {
  // The first q asks, and any other key, here x, takes the program back to work.
  Keys("qx");
  MainLoopPass(k());
  EXPECT_FALSE(k().con.QuitRequested);
  EXPECT_EQ(RTrim(Left(Row(23), 79)), " KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  Keys("Qq\r");  // Enter keeps the proposed backup name
  MainLoopPass(k());
  EXPECT_TRUE(k().con.QuitRequested);
}

TEST_F(LoopTest, QuitWarnsWhenTheTncRestoreFileIsMissing) {
  // Nothing in the set-up here writes SYSTEM\RESTORE.TNC. Its absence is reported on the screen
  // but doesn't hold up the quit.
  Keys("qq\r");
  MainLoopPass(k());
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_EQ(RTrim(Row(21)), "File SYSTEM\\RESTORE.TNC not found!...");
}

TEST_F(LoopTest, RunMainLoopEndsAtTheRunTime) {
  EXPECT_FALSE(k().con.QuitRequested);
  EXPECT_FALSE(StopRequested(k().con));
  // Nobody advances the clock from outside during RunMainLoop, so the loop itself has to let time
  // pass to reach the end. It may overshoot, hence the comparison with GE below.
  k().con.EndEpoch = tp().clock.EpochSeconds() + 30;
  RunMainLoop(k());
  EXPECT_GE(tp().clock.EpochSeconds(), k().con.EndEpoch);
  EXPECT_TRUE(k().con.QuitRequested);
}

// A signal's end request ends the loop as a closed window does: the TNC
// restored with the default beacon, BACKUP.BK saved without a question.
TEST_F(LoopTest, AnEndRequestOfTheProcessEndsInOrder) {
  std::filesystem::create_directories(dir() / "SYSTEM");
  WriteFile("SYSTEM/RESTORE.TNC", "title\nECHO ON\n");
  auto port = std::make_unique<ScriptedPort>("tnc");
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  tp().process.RequestEnd();
  RunMainLoop(k());
  EXPECT_TRUE(k().con.QuitRequested);
  EXPECT_EQ(tnc.written, "\x03" "B E 120\rECHO ON\rAUTOLF ON\r");
  EXPECT_EQ(ReadFile("BAKS/BACKUP.BK").rfind("c,", 0), 0u);
  EXPECT_TRUE(k().exec.QuitSaveError.empty());
}

// The end-of-run picture is the screen when the end came: a menu still
// waiting for its key, none of the end's own notes.
TEST_F(LoopTest, TheRunEndKeepsTheScreenAsItStood) {
  Keys("?");
  k().con.EndEpoch = tp().clock.EpochSeconds() + 10;
  RunMainLoop(k());
  ASSERT_TRUE(k().con.EndScreen);
  const Screen& end = *k().con.EndScreen;
  const int rows = k().con.EndRows;
  EXPECT_NE(end.TextRow(end.ShownPage(), rows).find("HELPs:  Digi, Files, Help"), std::string::npos)
      << end.TextRow(end.ShownPage(), rows);
  EXPECT_EQ(end.TextRow(end.ShownPage(), rows - 2).find(" SAVING"), std::string::npos);
  // The end did draw its note, on the live screen only.
  EXPECT_NE(Row(rows - 2).find(" SAVING BAKS\\BACKUP.BK"), std::string::npos) << Row(rows - 2);
}

// A save that fails at the end of a run is kept for the exit: the reason
// is there for the error output.
TEST_F(LoopTest, AFailedSaveAtTheRunEndIsKept) {
  std::filesystem::remove_all(dir() / "BAKS");
  k().con.EndEpoch = tp().clock.EpochSeconds() + 1;
  RunMainLoop(k());
  EXPECT_EQ(k().exec.QuitSaveError.rfind("BAKS\\BACKUP.BK: ", 0), 0u) << k().exec.QuitSaveError;
  EXPECT_FALSE(k().exec.UnsavedQuit);
}

TEST_F(LoopTest, KeysAreUpperCasedAndPageChecksFollow) {
  k().exec.PageName = page::Other;
  k().exec.HookedIndex = 4;
  Keys("a");
  MainLoopPass(k());
  EXPECT_EQ(k().exec.HookedIndex, -1);
  EXPECT_EQ(k().exec.LineBuffer, "");
  EXPECT_EQ(k().con.KeyCode, "");
  // The pending key comes before the keyboard, whose key waits its turn.
  k().exec.PendingKey = key::F7;
  Keys("a");
  MainLoopPass(k());
  EXPECT_EQ(k().con.Rows, 43);
  EXPECT_EQ(tp().keyboard.Pending(), 1u);
  // Extended keys are upper-cased too: Ctrl-PgDn arrives as code 0 + "v".
  k().exec.PageName = page::Map;
  const float range = k().map.ViewRange;
  k().exec.LineBuffer = key::CtrlPgDn;
  KeyDispatch(k());
  EXPECT_FLOAT_EQ(k().map.ViewRange, range * 0.125f);
  EXPECT_EQ(k().con.KeyCode, "");
}

TEST_F(LoopTest, SpaceWakesADozingScreen) {
  // Dozing is set by hand together with mode 0, so the key has both the flag and the screen mode
  // to restore.
  k().con.Dozing = true;
  tp().screen.SetMode(0);
  Keys(" ");
  MainLoopPass(k());
  EXPECT_FALSE(k().con.Dozing);
  EXPECT_EQ(tp().screen.Mode(), 9);
  EXPECT_EQ(k().exec.PageName, page::Map);
}

TEST_F(LoopTest, F7SwitchesTheTextRows) {
  Keys("{F7}");
  MainLoopPass(k());
  EXPECT_EQ(k().con.Rows, 43);
  // 43 rows of 8 lines take 344 of the 350 lines. The old map doesn't fit the new layout, so it is
  // marked stale.
  EXPECT_EQ(k().con.RowHeight, 8);
  EXPECT_EQ(tp().screen.TextRows(), 43);
  EXPECT_EQ(Mid(Row(15), 10, 66), "HIGH RESOLUTION 43 LINE MODE.  Hit any KIVO command to continue...");
  EXPECT_TRUE(k().exec.MapStale);
  Keys("{F7}");
  MainLoopPass(k());
  EXPECT_EQ(k().con.Rows, 25);
  EXPECT_EQ(k().con.RowHeight, 14);
}

TEST_F(LoopTest, F7OnATwentyFiveRowDisplayKeepsTwentyFive) {
  k().con.MaxRows = 25;
  // Cleared first, because an empty row 15 must prove that F7 wrote no notice, not that an older
  // one was absent.
  tp().screen.Cls();
  Keys("{F7}");
  MainLoopPass(k());
  EXPECT_EQ(k().con.Rows, 25);
  EXPECT_EQ(Row(15), Spaces(80));
}

TEST_F(LoopTest, HousekeepingRunsEveryFiveSeconds) {
  MainLoopPass(k());
  const double first = k().exec.HousekeepingTime;
  tp().clock.Advance(4);
  MainLoopPass(k());
  EXPECT_EQ(k().exec.HousekeepingTime, first);
  // 4 + 2.6 = 6.6 s in all. The stored time can lie up to a second ahead of the clock, and 5.6 s
  // is still more than five.
  tp().clock.Advance(2.6);
  MainLoopPass(k());
  EXPECT_GT(k().exec.HousekeepingTime, first);
  const double now = tp().clock.Timer();
  EXPECT_GE(k().exec.HousekeepingTime, now);
  EXPECT_LT(k().exec.HousekeepingTime, now + 1);
}

TEST_F(LoopTest, FadingComesBackOnAfter9999Seconds) {
  k().cfg.Fading = false;
  k().exec.FadingOffTime = tp().clock.Timer();
  // 9000 s is short of the limit; the further 1000 s make 10000, just past 9999.
  tp().clock.Advance(9000);
  Housekeeping(k());
  EXPECT_FALSE(k().cfg.Fading);
  tp().clock.Advance(1000);
  Housekeeping(k());
  EXPECT_TRUE(k().cfg.Fading);
}

TEST_F(LoopTest, ScreenSaverBlanksAfterFiveMinutes) {
  k().cfg.ScreenSaver = true;
  k().exec.LastKeyTime = tp().clock.Timer();
  // One second past the five minutes. LastKeyTime was set to now just before, so the idle time is
  // exactly 301 s.
  tp().clock.Advance(301);
  Housekeeping(k());
  EXPECT_TRUE(k().exec.ScreenSaved);
  EXPECT_EQ(RTrim(Row(1)), "ScrnSaved...");
  // The next key brings the map back.
  k().exec.PageName = page::Map;
  Keys("z");
  MainLoopPass(k());
  EXPECT_FALSE(k().exec.ScreenSaved);
  EXPECT_NE(RTrim(Row(1)), "ScrnSaved...");
}

TEST_F(LoopTest, ScreenSaverBlanksAgainWhatWasDrawnSince) {
  k().cfg.ScreenSaver = true;
  k().exec.LastKeyTime = tp().clock.Timer();
  tp().clock.Advance(301);
  Housekeeping(k());
  ASSERT_TRUE(k().exec.ScreenSaved);
  // A packet decoded meanwhile shows on the status row ...
  StatusRow(k().con, "W1ABC>APK001:>status", kLightRed);
  tp().clock.Advance(5);
  Housekeeping(k());
  // ... until the next run blanks the screen again.
  EXPECT_EQ(Row(k().con.Rows), Spaces(80));
  EXPECT_EQ(RTrim(Row(1)), "ScrnSaved...");
}

TEST_F(LoopTest, ScreenSaverCountsFromTheStart) {
  k().cfg.ScreenSaver = true;
  // LastKeyTime is left as the start-up set it. Were it still 0, the seconds since midnight would
  // count as idle time and could blank the screen too early.
  tp().clock.Advance(200);
  Housekeeping(k());
  EXPECT_FALSE(k().exec.ScreenSaved);
}

TEST_F(LoopTest, TrafficRingTimeMarks) {
  StationTables& t = k().st;
  // The ring uses slots 1 to 23. A time mark normally moves on one slot, but stays put when the
  // current slot and the one before both hold marks, so a quiet channel doesn't fill the ring with
  // marks.
  t.TrafficPos = 0;
  PutTrafficTimeMark(k());
  EXPECT_EQ(t.TrafficPos, 1);
  EXPECT_TRUE(StartsWith(t.TrafficRing[1], "TIME * TICK:" + tp().clock.Date() + " "));
  PutTrafficTimeMark(k());  // slot 0 holds no mark: advance
  EXPECT_EQ(t.TrafficPos, 2);
  PutTrafficTimeMark(k());  // two marks in a row: stay
  EXPECT_EQ(t.TrafficPos, 2);
  t.TrafficRing[3] = Pad("W1ABC>APK001:traffic", 80);
  t.TrafficPos = 3;
  PutTrafficTimeMark(k());
  EXPECT_EQ(t.TrafficPos, 4);
  // From slot 23 the next one is 1; slot 0 isn't part of the ring.
  t.TrafficPos = 23;
  t.TrafficRing[23] = Pad("K1XYZ>APK001:traffic", 80);
  PutTrafficTimeMark(k());
  EXPECT_EQ(t.TrafficPos, 1);
}

TEST_F(LoopTest, HourlyTickOpensASlotAndMarksTheTrafficRing) {
  StationTables& t = k().st;
  t.HourSlot = 3;
  // Row 0 of a slot holds its hour. Since -1 matches no real hour, the first run sees a change and
  // opens slot 4.
  t.HeardCounts[3][0] = -1;  // an hour that never comes
  t.TrafficPos = 0;
  Housekeeping(k());
  // Characters 3 and 4 of the stamp are the hour: 211530 gives 15.
  const int hour = static_cast<int>(Val(Mid(t.ReceiveStamp, 3, 2)));
  EXPECT_EQ(t.HourSlot, 4);
  EXPECT_EQ(t.HeardCounts[4][0], hour);
  EXPECT_EQ(t.TrafficPos, 1);
  EXPECT_TRUE(StartsWith(t.TrafficRing[1], "TIME * TICK:" + tp().clock.Date() + " "));
  // Within the same hour nothing more happens.
  tp().clock.Advance(5);
  Housekeeping(k());
  EXPECT_EQ(t.HourSlot, 4);
  EXPECT_EQ(t.TrafficPos, 1);
}

// The first housekeeping opens the hour the program started in, the hour
// after midnight as well as any other: its counts and time mark are kept.
TEST_F(StartupTest, TheFirstHourIsOpenedWhateverTheHour) {
  for (const int hour : {0, 13}) {
    Build({});
    WriteStationConfig();
    tp().clock.SetTime(hour, 30, 0);
    std::string error;
    ASSERT_TRUE(StartUp(k(), "", &error)) << error;
    MainLoopPass(k());
    StationTables& t = k().st;
    ASSERT_EQ(t.HourSlot, 1) << hour;
    EXPECT_EQ(t.HeardCounts[1][0], hour);
    EXPECT_TRUE(StartsWith(t.TrafficRing[1], "TIME * TICK:")) << hour;
    AddL(k(), "W1AW");
    CountHeard(k());
    EXPECT_EQ(t.HeardCounts[1][t.LM], 1) << hour;
    std::vector<std::string> lines = BackupLines(k());
    const std::string label = hour == 0 ? " 0 ," : " 13 ,";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "h,TIME      ," + label + " 999 "), lines.end()) << hour;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "h,W1AW      , 1 , 999 "), lines.end()) << hour;
  }
}

TEST_F(LoopTest, NetworkCopyTimeFollowsItsPeriod) {
  Settings& c = k().cfg;
  c.CopyDir = "NET";
  c.CopyPeriod = 60;
  Housekeeping(k());
  const double first = k().exec.LastCopyTime;
  EXPECT_EQ(first, tp().clock.Timer());
  // 50 s is inside the period of 60; 11 more make 61 and bring the next copy.
  tp().clock.Advance(50);
  Housekeeping(k());
  EXPECT_EQ(k().exec.LastCopyTime, first);
  tp().clock.Advance(11);
  Housekeeping(k());
  EXPECT_EQ(k().exec.LastCopyTime, tp().clock.Timer());
}

TEST_F(LoopTest, TrafficTimeMarkAfterAPositionBeyondTheRing) {
  StationTables& t = k().st;
  // Positions past the last slot, 23, must lead to slot 1 before the ring is indexed with them.
  for (int pos : {24, 40, 100000}) {
    t.TrafficPos = pos;
    PutTrafficTimeMark(k());
    EXPECT_EQ(t.TrafficPos, 1) << pos;
    EXPECT_TRUE(StartsWith(t.TrafficRing[1], "TIME * TICK:")) << pos;
  }
}

TEST_F(LoopTest, TncPortIsReadOnlyWhenMoreThanNineBytesWait) {
  auto port = std::make_unique<ScriptedPort>("tnc");
  // The reference is taken before the move. The radio owns the port from then on and keeps it
  // alive for the test.
  ScriptedPort& tnc = *port;
  k().radio.Tnc = std::move(port);
  k().cfg.TncPortInUse = true;
  // Exactly nine bytes, the largest count that is left waiting. The two bytes fed next make
  // eleven, and the pass then reads them all.
  tnc.Feed("W1ABC>AP:");  // 9 bytes
  MainLoopPass(k());
  EXPECT_EQ(tnc.Waiting(), 9);
  tnc.Feed("!\r");
  MainLoopPass(k());
  EXPECT_EQ(tnc.Waiting(), 0);
  // Not while the port-1 device is something else.
  k().cfg.Port1Device = "GPS";
  tnc.Feed("W1ABC>APK001:>status\r");
  MainLoopPass(k());
  // The whole line of 21 bytes is still there: Port1Device being GPS stops the TNC reading
  // whatever the count.
  EXPECT_EQ(tnc.Waiting(), 21);
}

TEST_F(LoopTest, HousekeepingFiresOnceAfterMidnight) {
  // The stored start time lies "in the future" once the clock wrapped.
  k().exec.HousekeepingTime = 86399;
  // Epoch minus Timer is today's midnight; adding a day and 2 s gives 00:00:02 tomorrow.
  tp().clock.SetEpoch(tp().clock.EpochSeconds() - tp().clock.Timer() + 86400 + 2);  // 00:00:02
  MainLoopPass(k());
  EXPECT_LT(k().exec.HousekeepingTime, 4);
  const double after = k().exec.HousekeepingTime;
  tp().clock.Advance(1);
  MainLoopPass(k());
  // The new time must have been stored on the first pass, or housekeeping would run again on each
  // pass after midnight.
  EXPECT_EQ(k().exec.HousekeepingTime, after);
}

}  // namespace
}  // namespace kv::test
