// The configuration file: name and switches, the round trip, the exact
// text of its lines and the reading rules.
#include <fstream>
#include <vector>

#include "common/console.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/config.h"
#include "fixture.h"
#include "tests/support/memory_limit.h"
#include "tests/support/file_size_limit.h"
#include "stations/tables.h"

namespace kv::test {
namespace {

// Fixture for tests that write a configuration file, change it as text and load it again. Names
// given to WriteConfigFile and ConfigFile start with a backslash; the helpers that touch the disk
// directly take the same name without it, inside dir().
class ConfigTest : public ExecTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because k() and tp() are used right after it. The tables follow,
    // since the tests index PList[0] and LList[0] without creating them.
    ExecTest::SetUp();
    CreateTables(k());
    tp().screen.SetMode(9);
  }
  // The lines of a file, without their CR LF ends.
  std::vector<std::string> Lines(const std::string& name) {
    // Splits at CR LF only. Empty lines in the middle are kept, but a CR LF at the very end adds
    // no extra empty line, so the size of the result is the number of lines written. Index i holds
    // line i + 1 of the file.
    std::vector<std::string> lines;
    std::string text = ReadFile(name);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      // A last piece without CR LF still counts as a line. The start then moves to two past the
      // size of the text, which ends the loop.
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // A complete file in the layout, with line n (1-based) replaced.
  std::string FileWith(int n, const std::string& replacement) {
    // The file is made from the state k() holds at the moment of the call, so a test that wants
    // default values in the other lines must reset its settings first. EXPECT is used because
    // ASSERT needs a function that returns void.
    EXPECT_TRUE(WriteConfigFile(k(), "\\CFIG73c.TMP"));
    std::vector<std::string> lines = Lines("CFIG73c.TMP");
    std::filesystem::remove(dir() / "CFIG73c.TMP");
    // This can replace a line but not append one: with 46 lines, an n of 0 or 47 gives the file
    // back unchanged.
    if (n >= 1 && n <= static_cast<int>(lines.size())) lines[n - 1] = replacement;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
  }
};

// The cases run one after another on the same k(), so each switch has to set both fields anew: the
// reload that /b turned on must be off again after /MOB.
TEST_F(ConfigTest, SwitchesChooseTheFileAndTheBackupReload) {
  struct Case {
    std::string commandLine;
    std::string file;
    bool reload;
  };
  // B alone means the reload and keeps the KIV file, while a longer word such as BAK is an
  // extension. Lower case counts as upper case, and text before the slash is passed over.
  const std::vector<Case> cases = {
      {"", "\\CFIG73c.KIV", false},     {"/B", "\\CFIG73c.KIV", true},
      {"/b", "\\CFIG73c.KIV", true},    {"/MOB", "\\CFIG73c.MOB", false},
      {"/mob", "\\CFIG73c.MOB", false}, {"/GPSX", "\\CFIG73c.GPS", false},
      {"/BAK", "\\CFIG73c.BAK", false}, {"x /HF", "\\CFIG73c.HF", false},
  };
  for (const Case& c : cases) {
    ApplyConfigSwitch(k(), c.commandLine);
    EXPECT_EQ(k().exec.ConfigFile, c.file) << c.commandLine;
    EXPECT_EQ(k().exec.ReloadBackupAtStart, c.reload) << c.commandLine;
  }
}

// Round trip: fill the settings, save, wipe them, load, and compare with copies taken before the
// save. A new setting that is to be kept needs a line in both halves of this test.
TEST_F(ConfigTest, SavedSettingsReadBackTheSame) {
  Settings& c = k().cfg;
  // The own records have fixed widths, 80 for PList and 120 for LList, and their first nine
  // characters are the callsign.
  k().st.PList[0] = Pad("W1ABC-9   010203 @010203/4210.50N/07120.25W>Test station", 80);
  k().st.LList[0] = Pad("W1ABC-9   010203 @010203/KIVO 7.4 on line.", 120);
  c.MapListName = "MAPLIST.EUR";
  c.TncPortName = "COM2:";
  c.AeaTnc = true;
  c.TncBaud = "9600";
  c.Unit600Baud = true;
  k().map.ViewLat = 42.5f;
  k().map.ViewLon = 71.25f;
  k().map.ViewRange = 64;
  c.MaxPacketInterval = 900;
  c.DigiPath = " VIA WIDE2-2,RELAY";
  c.CarriedText = "kept, as it was";
  c.HfBand = true;
  c.GpsOnAux = true;
  c.AuxPortName = "COM1:";
  c.SinglePortGps = true;
  c.AuxBaud = "2400";
  c.WxOnAux = true;
  c.RainGaugeCal = 100;
  c.DfUnit = 99;
  c.Dfsp = true;
  c.StreetOutput = true;
  c.GridMode = true;
  c.GpsReadInterval = 20;
  c.OwnReportInterval = 180;
  c.Arnav = true;
  c.GgaUse = true;
  // These values are exact in binary floating point, so comparing them with EXPECT_EQ after the
  // trip through text is fair.
  c.CarriedNumbers = {1.5f, -2, 0, 1e7f, 0.125f};
  c.TimeZone = -8;
  c.ClockOnUtc = true;
  c.OtherBcnsFilter = false;
  k().con.BeepsOff = true;
  c.ScreenSaver = true;
  c.DxMode = true;
  c.CwSpeed = 20;
  c.Logging = false;
  c.DxFreqDisplay = true;
  c.DxSpotFilter = 2;
  c.AmtorMode = true;
  c.MagVariation = -14.5f;
  c.GroundLevel = 350;
  c.WxSettings = {90, -10, 50, 60, 1, 1000};
  c.RelayAlias = "WIDE";
  c.MasterSlave = 1;
  c.CopyPeriod = 60;
  c.CopyDir = "\\NET";
  // 42.175 has no exact binary form. The text must carry enough digits to give back the very same
  // float, because the comparison below allows no tolerance.
  c.OwnLat = 42.175f;
  c.OwnLon = 71.3375f;
  c.AltPathName = "ALT";
  c.AltPathPercent = 25;
  c.DeadReckoning = false;
  c.JunkFilter = true;
  c.DoubleXmit = true;
  c.GatewayFilter = true;
  c.SavedPaths[1] = " VIA WIDE";
  c.SavedPaths[12] = " VIA ECHO";
  k().map.SavedViews[3] = {40, 75, 16};
  k().map.SavedViews[9] = {-33.5f, -151.25f, 512};
  // These must be copies: c is a reference to k().cfg, which is wiped before the load.
  const Settings saved = c;
  const MapState savedMap = k().map;

  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  // Without this wipe the comparisons would pass even if the load read nothing. BeepsOff lives in
  // con, outside Settings and MapState, so it is reset by itself.
  k().cfg = Settings{};
  k().map = MapState{};
  k().con.BeepsOff = false;
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  ASSERT_TRUE(LoadConfigFile(k()));

  const Settings& r = k().cfg;
  // The callsign was not set in the settings above; it comes from the first nine characters of the
  // own record, blanks included.
  EXPECT_EQ(r.Callsign, "W1ABC-9  ");
  EXPECT_EQ(r.MapListName, saved.MapListName);
  EXPECT_EQ(r.TncPortName, saved.TncPortName);
  EXPECT_EQ(r.AeaTnc, saved.AeaTnc);
  EXPECT_EQ(r.TncBaud, saved.TncBaud);
  EXPECT_EQ(r.Unit600Baud, saved.Unit600Baud);
  EXPECT_EQ(k().map.ViewLat, savedMap.ViewLat);
  EXPECT_EQ(k().map.ViewLon, savedMap.ViewLon);
  EXPECT_EQ(k().map.ViewRange, savedMap.ViewRange);
  EXPECT_EQ(r.MaxPacketInterval, saved.MaxPacketInterval);
  EXPECT_EQ(r.DigiPath, saved.DigiPath);
  EXPECT_EQ(r.CarriedText, saved.CarriedText);
  EXPECT_EQ(r.HfBand, saved.HfBand);
  EXPECT_EQ(r.GpsOnAux, saved.GpsOnAux);
  EXPECT_EQ(r.AuxPortName, saved.AuxPortName);
  EXPECT_EQ(r.SinglePortGps, saved.SinglePortGps);
  EXPECT_EQ(r.AuxBaud, saved.AuxBaud);
  EXPECT_EQ(r.WxOnAux, saved.WxOnAux);
  EXPECT_EQ(r.RainGaugeCal, saved.RainGaugeCal);
  EXPECT_EQ(r.DfUnit, saved.DfUnit);
  EXPECT_EQ(r.Dfsp, saved.Dfsp);
  EXPECT_EQ(r.StreetOutput, saved.StreetOutput);
  EXPECT_EQ(r.GridMode, saved.GridMode);
  EXPECT_EQ(r.GpsReadInterval, saved.GpsReadInterval);
  EXPECT_EQ(r.OwnReportInterval, saved.OwnReportInterval);
  EXPECT_EQ(r.Arnav, saved.Arnav);
  EXPECT_EQ(r.GgaUse, saved.GgaUse);
  EXPECT_EQ(r.CarriedNumbers, saved.CarriedNumbers);
  EXPECT_EQ(r.TimeZone, saved.TimeZone);
  EXPECT_EQ(r.ClockOnUtc, saved.ClockOnUtc);
  EXPECT_EQ(r.OtherBcnsFilter, saved.OtherBcnsFilter);
  EXPECT_TRUE(k().con.BeepsOff);
  EXPECT_EQ(r.ScreenSaver, saved.ScreenSaver);
  EXPECT_EQ(r.DxMode, saved.DxMode);
  EXPECT_EQ(r.CwSpeed, saved.CwSpeed);
  EXPECT_EQ(r.Logging, saved.Logging);
  EXPECT_EQ(r.DxFreqDisplay, saved.DxFreqDisplay);
  EXPECT_EQ(r.DxSpotFilter, saved.DxSpotFilter);
  EXPECT_EQ(r.AmtorMode, saved.AmtorMode);
  EXPECT_EQ(r.MagVariation, saved.MagVariation);
  EXPECT_EQ(r.GroundLevel, saved.GroundLevel);
  EXPECT_EQ(r.WxSettings, saved.WxSettings);
  EXPECT_EQ(r.RelayAlias, saved.RelayAlias);
  EXPECT_EQ(r.MasterSlave, saved.MasterSlave);
  EXPECT_EQ(r.CopyPeriod, saved.CopyPeriod);
  EXPECT_EQ(r.CopyDir, saved.CopyDir);
  EXPECT_EQ(r.OwnLat, saved.OwnLat);
  EXPECT_EQ(r.OwnLon, saved.OwnLon);
  EXPECT_EQ(r.AltPathName, saved.AltPathName);
  EXPECT_EQ(r.AltPathPercent, saved.AltPathPercent);
  EXPECT_EQ(r.DeadReckoning, saved.DeadReckoning);
  EXPECT_EQ(r.JunkFilter, saved.JunkFilter);
  EXPECT_EQ(r.DoubleXmit, saved.DoubleXmit);
  EXPECT_EQ(r.GatewayFilter, saved.GatewayFilter);
  EXPECT_EQ(r.SavedPaths, saved.SavedPaths);
  // Views 3 and 9 were given values above; 5 and 7 were left alone and must come back as they were
  // at the save.
  for (int v : {3, 5, 7, 9}) {
    EXPECT_EQ(k().map.SavedViews[v].lat, savedMap.SavedViews[v].lat) << v;
    EXPECT_EQ(k().map.SavedViews[v].lon, savedMap.SavedViews[v].lon) << v;
    EXPECT_EQ(k().map.SavedViews[v].range, savedMap.SavedViews[v].range) << v;
  }
  // The own records come back, with the time heard made now.
  EXPECT_EQ(Mid(k().st.PList[0], 17), Mid(Pad("W1ABC-9   010203 @010203/4210.50N/07120.25W>Test station", 80), 17));
  // Mid counts from 1: the callsign and a blank fill characters 1 to 10 and the time fills 11 to
  // 16. The load puts ReceiveStamp there in place of 010203, while the LList record keeps its old
  // time.
  EXPECT_EQ(Mid(k().st.PList[0], 11, 6), k().st.ReceiveStamp);
  EXPECT_EQ(k().st.LList[0], Pad("W1ABC-9   010203 @010203/KIVO 7.4 on line.", 120));
}

// Pins the text of the file, mostly for default settings. In lists, strings stand in quotes and a
// flag that is on is -1; a change to any of this would alter what existing files mean to the
// reader.
TEST_F(ConfigTest, LinesAreWrittenInTheirExactForm) {
  k().st.PList[0] = Pad("N0CALL    010203 @010203/0000.00N/00000.00W/NewUser", 80);
  k().cfg.WxSymbolOption = true;
  k().cfg.CarriedNumbers = {0, 1.5f, 0, 0, -3};
  k().map.ViewRange = 8192;
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  const std::vector<std::string> lines = Lines("CFIG73c.KIV");
  // An ASSERT, because the checks below index up to 42 and must not run on a shorter file.
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(lines[0], "N0CALL    010203 @010203/0000.00N/00000.00W/NewUser");
  EXPECT_EQ(lines[2], "MAPLIST.USA");
  EXPECT_EQ(lines[3], "\"COM1:\",\"TNC\"");
  EXPECT_EQ(lines[5], "-1,\"4800\",0");
  EXPECT_EQ(lines[6], "0,0,8192");
  EXPECT_EQ(lines[7], " 1200 , Maximum time period between packets");
  EXPECT_EQ(lines[8], " VIA RELAY");
  EXPECT_EQ(lines[9], "\"\",0");
  // The closing -1 is WxSymbolOption, switched on above. It is written here, although the reader
  // skips that third value, as ReadingRules shows.
  EXPECT_EQ(lines[12], "0,0,-1");
  EXPECT_EQ(lines[16], "30,540");
  EXPECT_EQ(lines[18], "0,1.5,0,0,-3");
  EXPECT_EQ(lines[19], "-5,0,-1");
  EXPECT_EQ(lines[24], "999,-99,99,99,0,1024");
  EXPECT_EQ(lines[25], "\"RELAY\",25");
  EXPECT_EQ(lines[26], " 0 ");
  EXPECT_EQ(lines[27], "0,0,\"\"");
  EXPECT_EQ(lines[29], "\"\",0,-1,0,0,0");
  EXPECT_EQ(lines[30], "*");
  EXPECT_EQ(lines[41], "*");
  // A saved view is not a comma list: each number has a blank before and after it, which makes two
  // blanks between neighbours.
  EXPECT_EQ(lines[42], " 0  0  0 ");
}

// Each case puts one odd line into an otherwise default file, loads it and checks what became of
// the settings. The line numbers are 1-based, as FileWith takes them.
TEST_F(ConfigTest, ReadingRules) {
  struct Case {
    const char* what;
    int line;
    std::string text;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // state as their argument.
    void (*check)(const Kivo&);
  };
  const std::vector<Case> cases = {
      {"a map list not named MAPLIST", 3, "MYMAPS.LST",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.MapListName, "MAPLIST.USA"); }},
      {"another MAPLIST is kept", 3, "MAPLIST.EUR",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.MapListName, "MAPLIST.EUR"); }},
      {"a short packet period", 8, " 300 , Maximum time period between packets",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.MaxPacketInterval, 1200); }},
      {"a period of 600 stays", 8, " 600 , Maximum time period between packets",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.MaxPacketInterval, 600); }},
      {"line 13's third value is skipped", 13, "-1, 10 , -1",
       [](const Kivo& k) {
         // The file says -1 for all that matters here, yet WxSymbolOption stays at its default of
         // false.
         EXPECT_TRUE(k.cfg.WxOnAux);
         EXPECT_EQ(k.cfg.RainGaugeCal, 10);
         EXPECT_FALSE(k.cfg.WxSymbolOption);
       }},
      {"blanks around items", 17, "  45 ,   600  ",
       [](const Kivo& k) {
         EXPECT_EQ(k.cfg.GpsReadInterval, 45);
         EXPECT_EQ(k.cfg.OwnReportInterval, 600);
       }},
      {"43 rows promised by a 25-row display", 26, "\"WIDE\",43",
       [](const Kivo& k) {
         // The rows in the file cannot raise MaxRows above what the display offers: it was 25
         // before the load and stays 25.
         EXPECT_EQ(k.cfg.RelayAlias, "WIDE");
         EXPECT_EQ(k.con.MaxRows, 25);
       }},
      {"a line with too few items keeps the rest", 20, "-6",
       [](const Kivo& k) {
         // Only the first of the three items is present. The time zone changes, and the two flags
         // keep the values they had before the load.
         EXPECT_EQ(k.cfg.TimeZone, -6);
         EXPECT_FALSE(k.cfg.ClockOnUtc);
         EXPECT_TRUE(k.cfg.OtherBcnsFilter);
       }},
      {"the packet period is read only before the comma", 8, " , 900",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.MaxPacketInterval, 1200); }},
      {"a flag holding another number than -1 is on", 5, "1,7",
       [](const Kivo& k) {
         // On means not zero, so both 1 and 7 switch their flag on, although the writer itself
         // uses -1.
         EXPECT_TRUE(k.cfg.AeaTnc);
         EXPECT_TRUE(k.cfg.KamTnc);
       }},
      {"a fractional flag counts by its whole part", 18, "0.5,-0.5",
       [](const Kivo& k) {
         // Both values are cut towards zero and give 0. Rounding down instead would turn -0.5 into
         // -1 and switch the second flag on.
         EXPECT_FALSE(k.cfg.Dgps);
         EXPECT_FALSE(k.cfg.Arnav);
       }},
      {"the GGA option is kept with the other GPS options", 18, "0,0,-1",
       [](const Kivo& k) { EXPECT_TRUE(k.cfg.GgaUse); }},
      {"a line 18 without the GGA option leaves it off", 18, "-1,-1",
       [](const Kivo& k) {
         EXPECT_TRUE(k.cfg.Arnav);
         EXPECT_FALSE(k.cfg.GgaUse);
       }},
      {"a setting of more than two values is kept as read", 14, "99,0",
       [](const Kivo& k) { EXPECT_EQ(k.cfg.DfUnit, 99); }},
  };
  for (const Case& c : cases) {
    // The reset must come before FileWith, which writes the current settings into the other lines;
    // otherwise the result of one case would leak into the file of the next. MaxRows is set again
    // for the same reason.
    k().cfg = Settings{};
    k().con.MaxRows = 25;
    WriteFile("CFIG73c.KIV", FileWith(c.line, c.text));
    k().exec.ConfigFile = "\\CFIG73c.KIV";
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(LoadConfigFile(k()));
    c.check(k());
  }
}

TEST_F(ConfigTest, SwitchMobReadsItsOwnFile) {
  k().cfg.RelayAlias = "MOBILE";
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.MOB"));
  // With the settings wiped, MOBILE can only come from the file that the switch selects.
  k().cfg = Settings{};
  ApplyConfigSwitch(k(), "/MOB");
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.RelayAlias, "MOBILE");
}

// A configuration of one 100 MB line (sparse, so cheap to make) reads in
// little memory, as a file that ends early.
TEST_F(ConfigTest, AHugeLineIsReadWithinLittleMemory) {
  {
    std::ofstream out(dir() / "CFIG73c.KIV", std::ios::binary);
    out << "N0CALL";
    // Seeking to 100 << 20, that is byte 104857600, leaves a gap that reads as zero bytes, so the
    // first line holds N0CALL and then zeros up to its CR LF. The enclosing block closes the
    // stream before the load opens the file.
    out.seekp(100 << 20);
    out << "\r\n";
  }
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  // The limit of 33554432 bytes is under a third of the line's length, so a reader that held the
  // whole line would exceed it. The load returns false because no line follows the first, and the
  // map list keeps its default.
  EXPECT_TRUE(test::WithinMemory(32 << 20, [&] {
    const bool whole = LoadConfigFile(k());
    return !whole && k().cfg.MapListName == "MAPLIST.USA";
  }));
}

// The paths go to the TNC as they stand: a long one is cut to its width.
TEST_F(ConfigTest, LongPathsAreCutToTheirWidth) {
  const std::string huge(3000, 'W');
  std::string text = FileWith(9, " VIA " + huge);
  WriteFile("CFIG73c.KIV", text);
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  ASSERT_TRUE(LoadConfigFile(k()));
  // The blank in front of VIA belongs to the path and counts towards the width. Both the path in
  // use and the saved paths are cut to kSavedPathWidth.
  EXPECT_EQ(k().cfg.DigiPath, Left(" VIA " + huge, Settings::kSavedPathWidth));
  WriteFile("CFIG73c.KIV", FileWith(31, "AB VIA " + huge));
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.SavedPaths[1], Left("AB VIA " + huge, Settings::kSavedPathWidth));
}

TEST_F(ConfigTest, MissingFileIsNotRead) {
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  EXPECT_FALSE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.MapListName, "MAPLIST.USA");
}

TEST_F(ConfigTest, FileEndingEarlyKeepsWhatWasReadThenAsks) {
  // Lines 1 to 9 only.
  std::string text = FileWith(4, "\"COM3:\",\"TNC\"");
  size_t pos = 0;
  for (int i = 0; i < 9; ++i) pos = text.find("\r\n", pos) + 2;
  WriteFile("CFIG73c.KIV", text.substr(0, pos));
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  EXPECT_FALSE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.TncPortName, "COM3:");

  // At start-up the questionnaire follows; here every answer is Enter.
  k().cfg = Settings{};
  Keys(std::string(12, '\r'));
  ReadConfig(k());
  EXPECT_EQ(k().cfg.Callsign, "NOCALL   ");      // asked again
  EXPECT_EQ(k().cfg.TncPortName, "COM1:");       // the default answer [1]
  EXPECT_EQ(k().exec.PageName, page::Map);
}

TEST_F(ConfigTest, AFeedLoginIsALineOfItsOwnThatOlderFilesLack) {
  // Without a login the file keeps its 46 lines and reads back.
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  ASSERT_EQ(Lines("CFIG73c.KIV").size(), 46u);
  k().cfg.FeedLogin = "another station's";
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.FeedLogin, "");
  // With one it is line 47, exactly as given, and comes back.
  k().cfg.FeedLogin = "user N0CALL pass -1 vers KIVO 7.4 filter r/40/-105/500";
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  const std::vector<std::string> lines = Lines("CFIG73c.KIV");
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[46], "user N0CALL pass -1 vers KIVO 7.4 filter r/40/-105/500");
  k().cfg.FeedLogin.clear();
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().cfg.FeedLogin, "user N0CALL pass -1 vers KIVO 7.4 filter r/40/-105/500");
}

TEST_F(ConfigTest, SaveAsksForTheExtension) {
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  k().map.ViewLat = 12;
  k().map.ViewRange = 256;
  Keys("/hf\r");
  SaveConfig(k());
  // The extension is made upper case and filled to three characters, hence the blank at the end of
  // the name. The file on disk is nevertheless CFIG73c.HF, and the name /HF builds without the
  // blank reaches it too.
  EXPECT_EQ(k().exec.ConfigFile, "\\CFIG73c.HF ");
  EXPECT_TRUE(std::filesystem::exists(dir() / "CFIG73c.HF"));
  EXPECT_EQ(Lines("CFIG73c.HF").size(), 46u);
  // The saving notice was replaced by the mode line at the end.
  EXPECT_EQ(Row(k().con.Rows - 2), Pad(ModeLineText(k().con, k().cfg), 80));
  // Saving also makes the current view the start view.
  EXPECT_EQ(k().map.StartView.lat, 12);
  EXPECT_EQ(k().map.StartView.range, 256);
  // And /HF reads it back.
  ApplyConfigSwitch(k(), "/HF");
  EXPECT_TRUE(LoadConfigFile(k()));
}

TEST_F(ConfigTest, SaveWithAnEmptyAnswerWritesKiv) {
  // The name in use is MOB, to show that an empty answer means KIV and not the file last used.
  k().exec.ConfigFile = "\\CFIG73c.MOB";
  Keys("\r");
  SaveConfig(k());
  EXPECT_EQ(k().exec.ConfigFile, "\\CFIG73c.KIV");
  EXPECT_TRUE(std::filesystem::exists(dir() / "CFIG73c.KIV"));
}

// A configuration that cannot be written (here: the file-size limit a
// full disk also hits) leaves the old file and goes on with a note.
TEST_F(ConfigTest, AFailedSaveKeepsTheOldFile) {
  WriteFile("CFIG73c.KIV", "old settings\r\n");
  // The 46 line ends alone take 92 bytes, so a limit of 64 is certain to stop the write partway.
  const bool ok = WithFileSizeLimit(64, [&] { return WriteConfigFile(k(), "\\CFIG73c.KIV"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile("CFIG73c.KIV"), "old settings\r\n");
  EXPECT_EQ(k().exec.ErrorCode, 61);
  EXPECT_NE(Row(1).find("-DiskFull"), std::string::npos) << Row(1);
}

TEST_F(ConfigTest, SaveDoesNothingAfterAnError) {
  k().exec.ErrorCode = 53;
  Keys("\r");
  SaveConfig(k());
  EXPECT_FALSE(std::filesystem::exists(dir() / "CFIG73c.KIV"));
  // The Enter is still waiting, so SaveConfig returned before it asked for the extension, not
  // merely before it wrote.
  EXPECT_EQ(tp().keyboard.Pending(), 1u);
}

TEST_F(ConfigTest, ListLinesSplitLikeTheirReader) {
  struct Case {
    std::string line;
    std::vector<std::string> items;
  };
  // Quotes protect commas and are dropped, and a missing closing quote runs to the end of the
  // line. Commas make items even when nothing stands between or after them, so "1," gives two, but
  // an empty line gives none.
  const std::vector<Case> cases = {
      {"", {}},
      {"0", {"0"}},
      {"\"COM1:\",\"TNC\"", {"COM1:", "TNC"}},
      {" 1 , -2 ,3", {"1", "-2", "3"}},
      {"\"a, b\",0", {"a, b", "0"}},
      {"\"\",0", {"", "0"}},
      {"\"open", {"open"}},
      {"1,,2", {"1", "", "2"}},
      {"1,", {"1", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitListLine(c.line), c.items) << c.line;
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(ConfigTest, BundledDemoConfigurationReads) {
  std::filesystem::copy_file(std::filesystem::path(KIVO_SOURCE_DIR) / "data" / "CFIG73c.DMO",
                             dir() / "CFIG73c.DMO");
  ApplyConfigSwitch(k(), "/DMO");
  // Set before the load, since a file that promises 43 rows does not raise a MaxRows of 25.
  k().con.MaxRows = 43;  // a display that can show 43 rows
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().con.MaxRows, 43) << "the demo lets F7 switch to 43 rows";
  EXPECT_FALSE(k().cfg.GgaUse);
  EXPECT_EQ(k().cfg.Callsign, "N0DEMO   ");
  EXPECT_EQ(k().cfg.TncPortName, "COM1:");
  EXPECT_FLOAT_EQ(k().map.ViewLat, 33.75f);
  EXPECT_FLOAT_EQ(k().map.ViewRange, 64);
}

TEST_F(ConfigTest, DamagedFilesAreReadWithoutHarm) {
  std::string binary;
  // 37 is odd, so the 4096 steps pass through all 256 byte values, 16 times each, among them zero,
  // quotes, CR and LF. A CR (13) is followed by 50, so the bytes hold no CR LF pair.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  // All files are built before the first load, so what a damaged file leaves in the state cannot
  // find its way into the later ones.
  const std::vector<std::string> files = {
      "",
      "\r\n",
      binary,
      std::string(100000, 'x') + "\r\n" + std::string(100000, ','),
      FileWith(4, "\"COM1:"),                  // an unterminated quote
      FileWith(7, "1e40,-1e40,nan"),           // numbers out of range
      FileWith(19, ",,,,,,,,,,,,,,,,,,,,,,,"),  // empty items
      FileWith(1, std::string(500, 'W')),      // an over-long own record
      FileWith(2, std::string(1, '\0') + "x"),
  };
  for (size_t i = 0; i < files.size(); ++i) {
    k().cfg = Settings{};
    WriteFile("CFIG73c.KIV", files[i]);
    k().exec.ConfigFile = "\\CFIG73c.KIV";
    LoadConfigFile(k());
    EXPECT_EQ(k().st.PList[0].size(), 80u) << i;
    EXPECT_EQ(k().st.LList[0].size(), 120u) << i;
    EXPECT_EQ(k().cfg.Callsign.size(), 9u) << i;
  }
  // Out-of-range numbers leave their settings alone.
  k().map = MapState{};
  // 1e40 is beyond the largest float, about 3.4e38, so latitude and longitude stay at 0. The third
  // item is still read: one bad number does not end the line.
  WriteFile("CFIG73c.KIV", FileWith(7, "1e40,-1e40,12"));
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_EQ(k().map.ViewLat, 0);
  EXPECT_EQ(k().map.ViewLon, 0);
  EXPECT_EQ(k().map.ViewRange, 12);
  // The same rule for a flag: 1e12 does not fit in a 32-bit integer, so AeaTnc stays off, while
  // the -1 after it switches KamTnc on.
  WriteFile("CFIG73c.KIV", FileWith(5, "1e12,-1"));
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_FALSE(k().cfg.AeaTnc);
  EXPECT_TRUE(k().cfg.KamTnc);
}

TEST_F(ConfigTest, SavedViewsReadAsPrintLines) {
  // Blanks and commas both separate the numbers; one out of range reads as 0.
  struct Case {
    std::string text;
    MapView view;
  };
  const std::vector<Case> cases = {
      {" 12  34  56 ", {12, 34, 56}},
      {"1,2 3", {1, 2, 3}},
      {"1e40 5 6", {0, 5, 6}},
      {" 7 ", {7, 75, 16}},
  };
  for (const Case& c : cases) {
    // The preset tells the outcomes apart. With 1e40 the latitude becomes 0 and does not stay 40,
    // whereas the line with only a 7 leaves 75 and 16 standing.
    k().map.SavedViews[3] = {40, 75, 16};
    WriteFile("CFIG73c.KIV", FileWith(43, c.text));
    k().exec.ConfigFile = "\\CFIG73c.KIV";
    ASSERT_TRUE(LoadConfigFile(k())) << c.text;
    EXPECT_EQ(k().map.SavedViews[3].lat, c.view.lat) << c.text;
    EXPECT_EQ(k().map.SavedViews[3].lon, c.view.lon) << c.text;
    EXPECT_EQ(k().map.SavedViews[3].range, c.view.range) << c.text;
  }
}

TEST_F(ConfigTest, BeepsLineWithoutAValueSwitchesBeepsOn) {
  const std::string file = FileWith(21, "");
  // Both flags are on before the load, so the empty line shows its two effects: the first value
  // reads as off, the second is not touched.
  k().con.BeepsOff = true;
  k().cfg.ScreenSaver = true;
  WriteFile("CFIG73c.KIV", file);
  k().exec.ConfigFile = "\\CFIG73c.KIV";
  ASSERT_TRUE(LoadConfigFile(k()));
  EXPECT_FALSE(k().con.BeepsOff);
  EXPECT_TRUE(k().cfg.ScreenSaver);  // the other flags of a short line stay
}

TEST_F(ConfigTest, FlagsThatAreOnAreWrittenAsMinusOne) {
  Settings& c = k().cfg;
  c.AeaTnc = c.KamTnc = true;
  c.TncPortInUse = c.Unit600Baud = true;
  c.HfBand = true;
  c.GpsOnAux = true;
  c.SinglePortGps = c.HspSwitching = true;
  c.WxOnAux = c.WxSymbolOption = true;
  c.DfUnit = 99;
  c.Dfsp = true;
  c.StreetOutput = c.DeLormeUnit = true;
  c.GridMode = c.SpaceMode = true;
  c.Dgps = c.Arnav = c.GgaUse = true;
  c.ClockOnUtc = c.OtherBcnsFilter = true;
  k().con.BeepsOff = true;
  c.ScreenSaver = true;
  c.DxMode = c.Logging = true;
  c.DxFreqDisplay = true;
  c.AmtorMode = true;
  c.MasterSlave = -1;
  c.DeadReckoning = c.JunkFilter = c.DoubleXmit = c.GatewayFilter = true;
  ASSERT_TRUE(WriteConfigFile(k(), "\\CFIG73c.KIV"));
  const std::vector<std::string> lines = Lines("CFIG73c.KIV");
  ASSERT_EQ(lines.size(), 46u);
  const std::vector<std::pair<int, std::string>> expected = {
      {5, "-1,-1"},           {6, "-1,\"4800\",-1"}, {10, "\"\",-1"},
      {11, "-1,\"NONE\""},    {12, "-1,-1,\"4800\""}, {13, "-1,0,-1"},
      {14, "99,-1"},          {15, "-1,-1"},          {16, "-1,-1"},
      {18, "-1,-1,-1"},       {20, "-5,-1,-1"},       {21, "-1,-1"},
      {22, "-1,15,-1"},       {23, "-1,0"},           {24, "-1,0,0"},
      {28, "-1,0,\"\""},      {30, "\"\",0,-1,-1,-1,-1"},
  };
  // The table counts lines from 1, the vector from 0.
  for (const auto& [line, text] : expected) EXPECT_EQ(lines[line - 1], text) << "line " << line;
}

}  // namespace
}  // namespace kv::test
