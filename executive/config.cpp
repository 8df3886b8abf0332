// The configuration file: 46 lines in a fixed order (text lines, list
// lines and print lines), read at start-up and written by SETUP, SAVE.
#include "executive/config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "common/platform/files.h"
#include "common/text.h"
#include "common/console.h"
#include "common/status_lines.h"
#include "navigation/gps.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "common/program.h"

namespace kv {

namespace {

// The list items of a line, with a typed look-up that leaves the setting
// alone when the line holds fewer items than expected.
class ListLine {
 public:
  explicit ListLine(const std::string& line) : items_(SplitListLine(line)) {}
  // A number beyond what the setting can hold leaves the setting alone.
  void Number(size_t i, float& value) const {
    if (i >= items_.size()) return;
    const double v = Val(items_[i]);
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) value = static_cast<float>(v);
  }
  void Flag(size_t i, int& value) const {
    if (i >= items_.size()) return;
    const double v = Val(items_[i]);
    if (std::isfinite(v) && std::fabs(v) < 2e9) value = static_cast<int>(v);
  }
  void Text(size_t i, std::string& value) const {
    if (i < items_.size()) value = items_[i];
  }

 private:
  std::vector<std::string> items_;
};

// The numbers of a print line: separated by blanks (and commas).
std::vector<float> PrintLineNumbers(const std::string& line) {
  std::vector<float> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) {
      const double v = Val(word);
      const bool fits = std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
      out.push_back(fits ? static_cast<float>(v) : 0.0f);
    }
    word.clear();
  };
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') flush();
    else word += c;
  }
  flush();
  return out;
}

// The DOS name as a file of the station directory: trailing blanks of a
// padded extension are not part of the name, as on DOS.
std::filesystem::path ConfigPath(Kivo& k, const std::string& dosName) {
  return k.io.files.Resolve(RTrim(dosName));
}

}  // namespace

std::vector<std::string> SplitListLine(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = line.size();
  while (i <= n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = n;
      item = line.substr(i + 1, close - i - 1);
      i = close + 1;
      // Anything between the closing quote and the next comma is ignored.
      size_t comma = i < n ? line.find(',', i) : std::string::npos;
      i = comma == std::string::npos ? n + 1 : comma + 1;
    } else {
      size_t comma = i < n ? line.find(',', i) : std::string::npos;
      size_t end = comma == std::string::npos ? n : comma;
      item = Trim(line.substr(std::min(i, n), end - std::min(i, n)));
      i = comma == std::string::npos ? n + 1 : comma + 1;
    }
    items.push_back(item);
  }
  // A line with nothing on it holds no items.
  if (items.size() == 1 && items[0].empty() && Trim(line).empty()) items.clear();
  return items;
}

std::string ConfigFileName(const std::string& extension) { return "\\CFIG73c." + extension; }

void ApplyConfigSwitch(Kivo& k, const std::string& commandLine) {
  ExecState& e = k.exec;
  e.ConfigExtension = "KIV";
  e.ReloadBackupAtStart = false;
  const int slash = Instr(commandLine, "/");
  if (slash > 0) {
    const std::string ext = Upper(RTrim(Mid(commandLine, slash + 1, 3)));
    if (ext == "B") {
      e.ReloadBackupAtStart = true;
    } else if (!ext.empty()) {
      e.ConfigExtension = ext;
    }
  }
  e.ConfigFile = ConfigFileName(e.ConfigExtension);
}

bool LoadConfigFile(Kivo& k) {
  TextReader in;
  if (!in.Open(ConfigPath(k, k.exec.ConfigFile))) return false;
  Settings& c = k.cfg;
  MapState& m = k.map;
  std::string line;
  auto next = [&] { return in.ReadLine(line); };

  // 1: the own position record; the time heard becomes now.
  if (!next()) return false;
  TimeStamp(k);
  if (!k.st.PList.empty()) {
    std::string rec = Pad(line, kPRecordWidth);
    SetMid(rec, plist::TimeHeard, k.st.ReceiveStamp);
    k.st.PList[0] = rec;
  }
  c.Callsign = Pad(Mid(line, plist::CallSign), plist::CallSign.len);
  // 2: the own latest-text record.
  if (!next()) return false;
  if (!k.st.LList.empty()) k.st.LList[0] = Pad(line, kLRecordWidth);
  // 3: the map list.
  if (!next()) return false;
  c.MapListName = StartsWith(line, "MAPLIST") ? line : "MAPLIST.USA";
  // 4-7.
  if (!next()) return false;
  {
    ListLine l(line);
    l.Text(0, c.TncPortName);
    l.Text(1, c.Port1Device);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.AeaTnc);
    l.Flag(1, c.KamTnc);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.TncPortInUse);
    l.Text(1, c.TncBaud);
    l.Flag(2, c.Unit600Baud);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Number(0, m.ViewLat);
    l.Number(1, m.ViewLon);
    l.Number(2, m.ViewRange);
  }
  // 8: maximum time between packets; short periods are not allowed.
  if (!next()) return false;
  {
    std::vector<float> v = PrintLineNumbers(Left(line, Instr(line + ",", ",") - 1));
    if (!v.empty()) c.MaxPacketInterval = v[0];
    if (c.MaxPacketInterval < 600) c.MaxPacketInterval = 1200;
  }
  // 9: the digipeater path.
  if (!next()) return false;
  c.DigiPath = line;
  // 10-25.
  if (!next()) return false;
  {
    ListLine l(line);
    l.Text(0, c.CarriedText);
    l.Flag(1, c.HfBand);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.GpsOnAux);
    l.Text(1, c.AuxPortName);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.SinglePortGps);
    l.Flag(1, c.HspSwitching);
    l.Text(2, c.AuxBaud);
  }
  if (!next()) return false;
  {
    ListLine l(line);  // the third value (weather-symbol option) is not taken back
    l.Flag(0, c.WxOnAux);
    l.Number(1, c.RainGaugeCal);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.DfUnit);
    l.Flag(1, c.Dfsp);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.StreetOutput);
    l.Flag(1, c.DeLormeUnit);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.GridMode);
    l.Flag(1, c.SpaceMode);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Number(0, c.GpsReadInterval);
    l.Number(1, c.OwnReportInterval);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.Dgps);
    l.Flag(1, c.Arnav);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    for (size_t i = 0; i < c.CarriedNumbers.size(); ++i) l.Number(i, c.CarriedNumbers[i]);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Number(0, c.TimeZone);
    l.Flag(1, c.ClockOnUtc);
    l.Flag(2, c.OtherBcnsFilter);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    int beepsOff = 0;
    l.Flag(0, beepsOff);
    k.con.BeepsOff = beepsOff != 0;
    l.Flag(1, c.ScreenSaver);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.DxMode);
    l.Number(1, c.CwSpeed);
    l.Flag(2, c.Logging);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.DxFreqDisplay);
    l.Number(1, c.DxSpotFilter);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.AmtorMode);
    l.Number(1, c.MagVariation);
    l.Number(2, c.GroundLevel);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    for (size_t i = 0; i < c.WxSettings.size(); ++i) l.Number(i, c.WxSettings[i]);
  }
  // 26: relay alias and the text rows; a file cannot promise more rows
  // than this display showed it can do.
  if (!next()) return false;
  {
    ListLine l(line);
    l.Text(0, c.RelayAlias);
    int rows = k.con.MaxRows;
    l.Flag(1, rows);
    if (rows == 25 || rows == 43) k.con.MaxRows = std::min(rows, k.con.MaxRows);
  }
  // 27: a zero, not used.
  if (!next()) return false;
  // 28-30.
  if (!next()) return false;
  {
    ListLine l(line);
    l.Flag(0, c.MasterSlave);
    l.Number(1, c.CopyPeriod);
    l.Text(2, c.CopyDir);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Number(0, c.OwnLat);
    l.Number(1, c.OwnLon);
  }
  if (!next()) return false;
  {
    ListLine l(line);
    l.Text(0, c.AltPathName);
    l.Number(1, c.AltPathPercent);
    l.Flag(2, c.DeadReckoning);
    l.Flag(3, c.JunkFilter);
    l.Flag(4, c.DoubleXmit);
    l.Flag(5, c.GatewayFilter);
  }
  // 31-42: the saved digipeater paths.
  for (int i = 1; i <= 12; ++i) {
    if (!next()) return false;
    c.SavedPaths[i] = line;
  }
  // 43-46: the saved views of keys 3, 5, 7 and 9.
  for (int view : {3, 5, 7, 9}) {
    if (!next()) return false;
    std::vector<float> v = PrintLineNumbers(line);
    MapView& sv = m.SavedViews[view];
    if (v.size() > 0) sv.lat = v[0];
    if (v.size() > 1) sv.lon = v[1];
    if (v.size() > 2) sv.range = v[2];
  }
  return true;
}

void ReadConfig(Kivo& k) {
  if (!LoadConfigFile(k)) FirstTimeSetup(k);
}

bool WriteConfigFile(Kivo& k, const std::string& dosName) {
  TextWriter out;
  if (!out.Open(ConfigPath(k, dosName))) return false;
  const Settings& c = k.cfg;
  const MapState& m = k.map;
  using Items = std::vector<TextWriter::Item>;
  out.WriteLine(RTrim(k.st.PList.empty() ? std::string() : k.st.PList[0]));
  out.WriteLine(RTrim(k.st.LList.empty() ? std::string() : k.st.LList[0]));
  out.WriteLine(c.MapListName);
  out.WriteItems(Items{c.TncPortName, c.Port1Device});
  out.WriteItems(Items{c.AeaTnc, c.KamTnc});
  out.WriteItems(Items{c.TncPortInUse, c.TncBaud, c.Unit600Baud});
  out.WriteItems(Items{m.ViewLat, m.ViewLon, m.ViewRange});
  out.PrintItems(Items{c.MaxPacketInterval, ", Maximum time period between packets"});
  out.WriteLine(c.DigiPath);
  out.WriteItems(Items{c.CarriedText, c.HfBand});
  out.WriteItems(Items{c.GpsOnAux, c.AuxPortName});
  out.WriteItems(Items{c.SinglePortGps, c.HspSwitching, c.AuxBaud});
  out.WriteItems(Items{c.WxOnAux, c.RainGaugeCal, c.WxSymbolOption});
  out.WriteItems(Items{c.DfUnit, c.Dfsp});
  out.WriteItems(Items{c.StreetOutput, c.DeLormeUnit});
  out.WriteItems(Items{c.GridMode, c.SpaceMode});
  out.WriteItems(Items{c.GpsReadInterval, c.OwnReportInterval});
  out.WriteItems(Items{c.Dgps, c.Arnav});
  out.WriteItems(Items(c.CarriedNumbers.begin(), c.CarriedNumbers.end()));
  out.WriteItems(Items{c.TimeZone, c.ClockOnUtc, c.OtherBcnsFilter});
  out.WriteItems(Items{k.con.BeepsOff ? -1 : 0, c.ScreenSaver});
  out.WriteItems(Items{c.DxMode, c.CwSpeed, c.Logging});
  out.WriteItems(Items{c.DxFreqDisplay, c.DxSpotFilter});
  out.WriteItems(Items{c.AmtorMode, c.MagVariation, c.GroundLevel});
  out.WriteItems(Items(c.WxSettings.begin(), c.WxSettings.end()));
  out.WriteItems(Items{c.RelayAlias, k.con.MaxRows});
  out.PrintItems(Items{0});
  out.WriteItems(Items{c.MasterSlave, c.CopyPeriod, c.CopyDir});
  out.WriteItems(Items{c.OwnLat, c.OwnLon});
  out.WriteItems(Items{c.AltPathName, c.AltPathPercent, c.DeadReckoning, c.JunkFilter, c.DoubleXmit,
                       c.GatewayFilter});
  for (int i = 1; i <= 12; ++i) out.WriteLine(RTrim(c.SavedPaths[i]));
  for (int view : {3, 5, 7, 9}) {
    const MapView& v = m.SavedViews[view];
    out.PrintItems(Items{v.lat, v.lon, v.range});
  }
  return out.Close();
}

void SaveConfig(Kivo& k) {
  ExecState& e = k.exec;
  if (e.ErrorCode != 0) return;
  Screen& s = k.io.screen;
  s.Locate(k.con.Rows - 1, 1);
  s.Print(Pad(" You may specify a 3 char extension to your CFIG filename so that when you", 80));
  FrameRow(k.con, k.con.Rows - 1, 14);
  s.Locate(k.con.Rows, 1);
  s.Print(Pad(" invoke KIVO from DOS, you can use a /XXX switch to choose your CFIG file.", 80));
  FrameRow(k.con, k.con.Rows, 14);
  std::string answer;
  AskLine(k.con, answer, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (KIV)");
  if (StartsWith(answer, "/")) answer = Mid(answer, 2);
  if (answer.empty()) answer = "KIV";
  const int dot = Instr(e.ConfigFile, ".");
  e.ConfigFile = (dot > 0 ? Left(e.ConfigFile, dot) : e.ConfigFile + ".") + Pad(answer, 3);
  InputRow(k.con);
  s.Locate(k.con.Rows - 2, 1);
  s.Print(Spaces(80));
  FrameRow(k.con, k.con.Rows - 2, 0);

  s.Locate(k.con.Rows - 2, 1);
  s.Print(" Saving Config to " + e.ConfigFile + "...");
  e.FileName = e.ConfigFile;
  if (!WriteConfigFile(k, e.ConfigFile)) {
    // Disk or directory trouble: reported like any file error; the
    // settings in memory stay as they are.
    e.ErrorCode = 75;
    StatusField(k.con, " ERR 75 " + RTrim(e.ConfigFile), 12);
    Beep(k.con, 1);
    return;
  }
  k.map.StartView = MapView{k.map.ViewLat, k.map.ViewLon, k.map.ViewRange};
  ModeLine(k.con, k.cfg);
}

namespace {

// The port number of a "COMn:" name, 0 when there is none.
int PortNumber(const std::string& name) {
  if (!StartsWith(Upper(name), "COM")) return 0;
  return static_cast<int>(Val(Mid(name, 4, 1)));
}

bool PortsConflict(int a, int b) {
  if (a == 0 || b == 0) return false;
  if (a == b) return true;
  // COM3 and COM4 are reached through COM1 and COM2.
  return (a == 1 && b == 3) || (a == 3 && b == 1) || (a == 2 && b == 4) || (a == 4 && b == 2);
}

std::string Ask(Kivo& k, const std::string& question) {
  std::string answer;
  AskLine(k.con, answer, question);
  return answer;
}

void ShowOnInputRow(Kivo& k, const std::string& text) {
  std::string show = "X";
  AskLine(k.con, show, text);
}

void ConflictAlarm(Kivo& k) {
  Beep(k.con, 1);
  Delay(k.con, 1);
  Beep(k.con, 1);
  Delay(k.con, 3);
}

}  // namespace

void FirstTimeSetup(Kivo& k) {
  Settings& c = k.cfg;

  // 1. Callsign.
  std::string call = Ask(k, "Enter your radio CALLSIGN ?  ");
  if (call.size() < 3) call = "NOCALL";
  c.Callsign = Pad(call, 9);

  // 2. The usual TNC.
  c.TncBaud = "4800";
  c.Port1Device = "TNC";
  c.DigiPath = " VIA RELAY";

  // 3. TNC port.
  std::string port = Ask(k, "Enter TNC COM port (1,2,3,4 or None) [1]");
  if (port.empty()) port = "1";
  if (StartsWith(port, "N")) {
    c.TncPortInUse = 0;
    c.TncPortName = "NONE";
    c.Transmit = 0;
  } else {
    c.TncPortName = "COM" + port + ":";
    c.TncPortInUse = -1;
    // 4. Its rate, the band and the TNC type.
    std::string rate = Ask(k, "TNC baud rate (4800)");
    if (!rate.empty()) c.TncBaud = rate;
    if (StartsWith(Ask(k, "Band HF or VHF (VHF)"), "H")) {
      c.HfBand = -1;
      c.DigiPath = "";
    }
    const std::string type = Ask(k, "Type of TNC (AEA, KAM or TAPR)");
    if (StartsWith(type, "A")) c.AeaTnc = -1;
    if (StartsWith(type, "K")) c.KamTnc = -1;
  }

  // 5. Clock and time zone.
  c.TimeZone = -5;
  c.ClockOnUtc = 0;
  if (StartsWith(Ask(k, "PC clock in (Z)ulu or (L)ocal? (L)"), "Z")) c.ClockOnUtc = -1;
  const std::string zone = Ask(k, "Enter Time Zone (-5 if EST, -8 if PST etc)");
  const double z = Val(zone);
  if (!Trim(zone).empty() && z > -12 && z < 12) c.TimeZone = static_cast<float>(z);

  // 6. The other port.
  std::string other =
      Ask(k, "Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]");
  if (other.empty()) other = "N";
  if (StartsWith(other, "N")) {
    c.AuxPortName = "NONE";
  } else {
    c.AuxPortName = "COM" + other + ":";
    const int tncNo = c.TncPortInUse ? PortNumber(c.TncPortName) : 0;
    const int auxNo = PortNumber(c.AuxPortName);
    if (PortsConflict(tncNo, auxNo)) {
      ShowOnInputRow(k, "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
      ConflictAlarm(k);
      if (tncNo > 2 || auxNo > 2) {
        ShowOnInputRow(k, "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
        ConflictAlarm(k);
      }
    } else {
      const std::string device =
          Left(Ask(k, "Type of device on " + c.AuxPortName + " (Wx, Df, Gps, Loran)"), 1);
      bool askRate = false;
      if (device == "W") {
        c.WxOnAux = -1;
        c.AuxBaud = "2400";
        c.GpsReadInterval = 20;
        const double gauge = Val(Ask(k, "RainGuage in 100ths, 10ths or none (100,10, or 0)"));
        c.RainGaugeCal = (gauge == 100 || gauge == 10) ? static_cast<float>(gauge) : 0;
      } else if (device == "D") {
        c.DfUnit = -1;
        c.AuxBaud = "2400";
        c.GpsReadInterval = 10;
        c.OwnReportInterval = 20;
        if (StartsWith(Ask(k, "(D)oppler Systems or Q7ZQX design"), "D")) c.DfUnit = 99;
        askRate = true;
      } else if (device == "G" || device == "L") {
        c.GpsOnAux = -1;
        c.OwnReportInterval = 180;
        askRate = true;
      } else if (device == "O") {
        c.DeLormeUnit = -1;
        c.OwnReportInterval = 20;
        askRate = true;
      } else {
        c.AuxPortName = "NONE";
      }
      if (askRate) {
        const std::string rate = Ask(k, " Enter device baudrate (4800)");
        c.AuxBaud = rate.empty() ? "4800" : rate;
      }
      PositionRateQuestions(k);
    }
  }

  // 7. The station's own records and a world view.
  k.exec.PageName = "MAP";
  TimeStamp(k);
  const std::string head = c.Callsign + " " + k.st.ReceiveStamp + " " + k.st.ReportPrefix;
  if (!k.st.PList.empty()) k.st.PList[0] = Pad(head + "0000.00N/00000.00W/NewUser", kPRecordWidth);
  if (!k.st.LList.empty())
    k.st.LList[0] = Pad(head + "KIVO " + k.exec.Version + " on line.", kLRecordWidth);
  k.map.ViewLat = 0;
  k.map.ViewLon = 0;
  k.map.ViewRange = 8192;
  k.map.OwnPositionSet = false;  // the map shows where to place the station
  c.Logging = 0;
}

}  // namespace kv
