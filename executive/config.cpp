// The configuration file: its name, start-up reading, SETUP, SAVE and the
// first-time questionnaire. The line layout is config_layout.cpp.
#include "executive/config.h"

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/files.h"
#include "common/platform/serial.h"
#include "common/program.h"
#include "common/run_options.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "navigation/gps.h"
#include "protocol/queries.h"
#include "stations/tables.h"

namespace kv {

// Settles which settings file the station runs on, loads it at start and writes it back on
// request. The name in ConfigFile ties the steps together: the command-line switch must be applied
// before the start-up reading, which opens that name, and a save can point it at another
// extension. When loading fails, a chain of questions fills the same settings in memory. Those
// answers reach the configuration file only through a later save, but a device given for a port
// goes to PORTS.CFG at once.
std::string ConfigFileName(const std::string& extension) { return "\\CFIG73c." + extension; }

void ApplyConfigSwitch(Kivo& k, const std::string& commandLine) {
  ExecState& e = k.exec;
  e.ConfigExtension = "KIV";
  e.ReloadBackupAtStart = false;
  const int slash = Instr(commandLine, "/");
  if (slash > 0) {
    // Up to three characters count: "/gps" gives "GPS" and so "\CFIG73c.GPS". Only a lone B asks
    // for the reload, so "/BAK" is an ordinary extension, and a bare "/" keeps KIV.
    const std::string ext = Upper(RTrim(Mid(commandLine, slash + 1, 3)));
    if (ext == "B") {
      e.ReloadBackupAtStart = true;
    } else if (!ext.empty()) {
      e.ConfigExtension = ext;
    }
  }
  e.ConfigFile = ConfigFileName(e.ConfigExtension);
}

void ReadConfig(Kivo& k) {
  // A file that ends early also counts as failed, so the questions may start from settings partly
  // read from it.
  if (!LoadConfigFile(k)) FirstTimeSetup(k);
}

void SaveConfig(Kivo& k) {
  ExecState& e = k.exec;
  if (e.ErrorCode != 0) return;
  Screen& s = k.io.screen;
  s.Locate(k.con.Rows - 1, 1);
  s.Print(Pad(" You may specify a 3 char extension to your CFIG filename so that when you", 80));
  FrameRow(k.con, k.con.Rows - 1, kYellow);
  s.Locate(k.con.Rows, 1);
  s.Print(Pad(" invoke KIVO from DOS, you can use a /XXX switch to choose your CFIG file.", 80));
  FrameRow(k.con, k.con.Rows, kYellow);
  std::string answer;
  AskLine(k.con, answer, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (KIV)");
  if (StartsWith(answer, "/")) answer = Mid(answer, 2);
  if (answer.empty()) answer = "KIV";
  const int dot = Instr(e.ConfigFile, ".");
  // Left keeps the dot itself: "\CFIG73c.KIV" has it at 9, so "GPS" gives "\CFIG73c.GPS". A short
  // answer such as "WX" is padded with a blank, which is trimmed again when the file is opened.
  e.ConfigFile = (dot > 0 ? Left(e.ConfigFile, dot) : e.ConfigFile + ".") + Pad(answer, 3);
  InputRow(k.con);
  s.Locate(k.con.Rows - 2, 1);
  s.Print(Spaces(80));
  FrameRow(k.con, k.con.Rows - 2, kBlack);

  s.Locate(k.con.Rows - 2, 1);
  s.Print(" Saving Config to " + e.ConfigFile + "...");
  e.FileName = e.ConfigFile;
  if (!WriteConfigFile(k, e.ConfigFile)) {
    // Disk or directory trouble went to the error handler; the old file
    // and the settings in memory stay as they are.
    return;
  }
  // Reached only after a good write, so the start view matches the view just stored in the file.
  k.map.StartView = MapView{k.map.ViewLat, k.map.ViewLon, k.map.ViewRange};
  ModeLine(k.con, k.cfg);
}

namespace {

// The port number of a "COMn:" name, 0 when there is none.
int PortNumber(const std::string& name) {
  if (!StartsWith(Upper(name), "COM")) return 0;
  return static_cast<int>(Val(Mid(name, 4, 1)));
}

// Port 0 means no port and conflicts with nothing.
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

// A port question answered with a device ("/dev/ttyUSB0", "tcp:HOST:PORT",
// "gpsd:") instead of a COM number: the device becomes COM<n>, now and in
// PORTS.CFG for the next start. Returns the COM number, or the answer
// upper-cased as the question takes it otherwise.
std::string AskPort(Kivo& k, const std::string& question, int comForDevice) {
  InputRow(k.con);
  k.io.screen.Print(question);
  std::string answer = Trim(ReadAnswer(k.con));
  // Only a plain answer is upper-cased; a device keeps its case, which matters in a path such as
  // /dev/ttyUSB0.
  if (!IsDeviceText(answer)) return Upper(answer);
  if (Lower(answer) == "gpsd") answer = "gpsd:";
  const std::string com = std::to_string(comForDevice);
  k.io.serial.MapPort("COM" + com + ":", answer);
  std::string text;
  // The old text must be read before the writer opens the same file, because the new port line is
  // worked into it.
  ReadWholeFile(k.io.files.Resolve("PORTS.CFG"), text);
  TextWriter out(k.io.files.Resolve("PORTS.CFG"));
  out.Write(SetPortInPortsFile(text, comForDevice, answer));
  // A failed write is not fatal: the port is already mapped for this run.
  if (!out.Close()) {
    ShowOnInputRow(k, "PORTS.CFG could not be written: give the device with --com" + com + " next time");
    Delay(k.con, 2);
  }
  // The caller builds "COM1:" from this just as it would from a typed digit.
  return com;
}

void ConflictAlarm(Kivo& k) {
  Beep(k.con, Alert::Warning);
  Delay(k.con, 1);
  Beep(k.con, Alert::Warning);
  Delay(k.con, 3);
}

}  // namespace

void FirstTimeSetup(Kivo& k) {
  Settings& c = k.cfg;

  // 1. Callsign.
  std::string call = Ask(k, "Enter your radio CALLSIGN ?  ");
  if (call.size() < 3) call = "NOCALL";
  // The fixed width of 9 matters: the station's own records below begin with this field.
  c.Callsign = Pad(call, 9);

  // 2. The usual TNC.
  c.TncBaud = "4800";
  c.Port1Device = "TNC";
  c.DigiPath = " VIA RELAY";

  // 3. TNC port.
  std::string port = AskPort(k, "Enter TNC COM port (1,2,3,4 or None) [1]", 1);
  if (port.empty()) port = "1";
  if (StartsWith(port, "N")) {
    c.TncPortInUse = false;
    c.TncPortName = "NONE";
    c.Transmit = false;
  } else {
    c.TncPortName = "COM" + port + ":";
    c.TncPortInUse = true;
    // 4. Its rate, the band and the TNC type.
    std::string rate = Ask(k, "TNC baud rate (4800)");
    if (!rate.empty()) c.TncBaud = rate;
    // HF drops the RELAY path set above; any other answer keeps it.
    if (StartsWith(Ask(k, "Band HF or VHF (VHF)"), "H")) {
      c.HfBand = true;
      c.DigiPath = "";
    }
    const std::string type = Ask(k, "Type of TNC (AEA, KAM or TAPR)");
    if (StartsWith(type, "A")) c.AeaTnc = true;
    if (StartsWith(type, "K")) c.KamTnc = true;
  }

  // 5. Clock and time zone.
  c.TimeZone = -5;
  c.ClockOnUtc = false;
  if (StartsWith(Ask(k, "PC clock in (Z)ulu or (L)ocal? (L)"), "Z")) c.ClockOnUtc = true;
  const std::string zone = Ask(k, "Enter Time Zone (-5 if EST, -8 if PST etc)");
  const double z = Val(zone);
  // Enter must be told apart from a typed 0, which is a valid zone. The limits are exclusive, so
  // 12 or -12 leaves -5 standing.
  if (!Trim(zone).empty() && z > -12 && z < 12) c.TimeZone = static_cast<float>(z);

  // 6. The other port.
  std::string other =
      AskPort(k, "Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]", 2);
  if (other.empty()) other = "N";
  if (StartsWith(other, "N")) {
    c.AuxPortName = "NONE";
  } else {
    c.AuxPortName = "COM" + other + ":";
    // An unused TNC port counts as 0, so it cannot block the other port.
    const int tncNo = c.TncPortInUse ? PortNumber(c.TncPortName) : 0;
    const int auxNo = PortNumber(c.AuxPortName);
    if (PortsConflict(tncNo, auxNo)) {
      ShowOnInputRow(k, "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
      ConflictAlarm(k);
      // COM1 with COM1 brings only the first notice; COM1 with COM3 brings this one as well.
      if (tncNo > 2 || auxNo > 2) {
        ShowOnInputRow(k, "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
        ConflictAlarm(k);
      }
    } else {
      const std::string device =
          Left(Ask(k, "Type of device on " + c.AuxPortName + " (Wx, Df, Gps, Loran)"), 1);
      bool askRate = false;
      if (device == "W") {
        c.WxOnAux = true;
        c.AuxBaud = "2400";
        c.GpsReadInterval = 20;
        const double gauge = Val(Ask(k, "RainGuage in 100ths, 10ths or none (100,10, or 0)"));
        // An amount other than 100 or 10 turns the gauge off.
        c.RainGaugeCal = (gauge == 100 || gauge == 10) ? static_cast<float>(gauge) : 0;
      } else if (device == "D") {
        c.DfUnit = -1;
        c.AuxBaud = "2400";
        c.GpsReadInterval = 10;
        c.OwnReportInterval = 20;
        if (StartsWith(Ask(k, "(D)oppler Systems or Q7ZQX design"), "D")) c.DfUnit = 99;
        askRate = true;
      } else if (device == "G" || device == "L") {
        c.GpsOnAux = true;
        c.OwnReportInterval = 180;
        askRate = true;
      } else if (device == "O") {
        c.DeLormeUnit = true;
        c.OwnReportInterval = 20;
        askRate = true;
      } else {
        c.AuxPortName = "NONE";
      }
      if (askRate) {
        const std::string rate = Ask(k, " Enter device baudrate (4800)");
        c.AuxBaud = rate.empty() ? "4800" : rate;
      }
      // Asked for whatever device was answered, but not after a port conflict.
      PositionRateQuestions(k);
    }
  }

  // 7. The station's own records and a world view.
  k.exec.PageName = page::Map;
  // The stamp is refreshed after the clock and zone answers and before the records below copy it.
  TimeStamp(k);
  const std::string head = c.Callsign + " " + k.st.ReceiveStamp + " " + k.st.ReportPrefix;
  // Entry 0 is the station's own record; the zero position is a placeholder until the station is
  // placed on the map.
  if (!k.st.PList.empty()) k.st.PList[0] = Pad(head + "0000.00N/00000.00W/NewUser", kPRecordWidth);
  if (!k.st.LList.empty())
    k.st.LList[0] = Pad(head + "KIVO " + k.exec.Version + " on line.", kLRecordWidth);
  k.map.ViewLat = 0;
  k.map.ViewLon = 0;
  k.map.ViewRange = 8192;
  k.map.OwnPositionSet = false;  // the map shows where to place the station
  c.Logging = false;
  QueueGeneralQuery(k);
}

}  // namespace kv
