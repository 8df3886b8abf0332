// Command-line parsing of kivo.
#include "executive/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

namespace {

bool ParseDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value, int low, int high) {
  double v = 0;
  if (!ParseDouble(text, v) || v != std::floor(v) || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

bool ParseScreenModes(const std::string& list, ScreenCaps& caps, std::string& error) {
  caps = ScreenCaps{false, false, false, false, false};
  std::stringstream in(list);
  std::string item;
  bool any = false;
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    if (item == "9") caps.mode9 = true;
    else if (item == "8") caps.mode8 = true;
    else if (item == "2") caps.mode2 = true;
    else if (item == "rows43") caps.rows43 = true;
    else if (item == "page2") caps.secondPage = true;
    else {
      error = "--screen-modes: unknown item '" + item + "' (use 9, 8, 2, rows43, page2)";
      return false;
    }
    any = true;
  }
  if (!caps.mode9 && !caps.mode8 && !caps.mode2) {
    error = any ? "--screen-modes: no graphics mode (9, 8 or 2) in the list"
                : "--screen-modes: empty list";
    return false;
  }
  return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--home") {
      if (!value(o.home)) return false;
    } else if (a == "--keys") {
      if (!value(v)) return false;
      o.keyScripts.push_back(v);
      o.scriptIsFile.push_back(false);
    } else if (a == "--keys-file") {
      if (!value(v)) return false;
      o.keyScripts.push_back(v);
      o.scriptIsFile.push_back(true);
    } else if (a == "--run-for") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.runFor) || o.runFor < 0) {
        error = "--run-for: not a number of seconds: '" + v + "'";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--screen-text") {
      if (!value(o.screenText)) return false;
    } else if (a == "--screen-modes") {
      if (!value(v) || !ParseScreenModes(v, o.caps, error)) return false;
      o.screenModesGiven = true;
    } else if (a == "--scale") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.scale, 0, 16)) {
        error = "--scale: not a whole number from 0 to 16: '" + v + "'";
        return false;
      }
    } else if (a == "--clock") {
      if (!value(o.clockText)) return false;
      if (!ParseClockText(o.clockText, o.clockEpoch)) {
        error = "--clock: expected \"YYYY-MM-DD HH:MM:SS\", got '" + o.clockText + "'";
        return false;
      }
    } else if (a == "--clock-rate") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.clockRate) || o.clockRate <= 0) {
        error = "--clock-rate: not a positive number: '" + v + "'";
        return false;
      }
    } else if (a.size() == 6 && StartsWith(a, "--com") && a[5] >= '1' && a[5] <= '4') {
      if (!value(o.com[a[5] - '0'])) return false;
    } else if (a == "--table-size") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.tableSize, 3, 10000)) {
        error = "--table-size: not a whole number from 3 to 10000: '" + v + "'";
        return false;
      }
    } else if (a == "--decode") {
      o.decode = true;
      // The file is optional; standard input without it.
      if (i + 1 < args.size() && !StartsWith(args[i + 1], "--")) o.decodeFile = args[++i];
    } else if (a == "--call") {
      if (!value(o.call)) return false;
    } else if (StartsWith(a, "/")) {
      if (!o.switches.empty()) {
        error = "only one switch (/B or /XXX) may be given";
        return false;
      }
      o.switches = a;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!o.call.empty() && !o.decode) {
    error = "--call is only used with --decode";
    return false;
  }
  return true;
}

std::string UsageText() {
  return "Usage: kivo [options] [/B | /XXX]\n"
         "KIVO 7.4, the packet-radio station display.\n"
         "\n"
         "  /B                   reload the station picture from BAKS\\BACKUP.BK\n"
         "  /XXX                 use the configuration file CFIG73c.XXX\n"
         "\n"
         "Options:\n"
         "  -h, --help           this text\n"
         "  --version            the program version\n"
         "  --home DIR           station directory (default $KIVO_HOME, else $XDG_DATA_HOME/kivo,\n"
         "                       else ~/.local/share/kivo)\n"
         "  --headless           run without a window\n"
         "  --keys TEXT          type these keys (\"abc\\r{F1}{wait 2}{Ctrl-PgUp}\")\n"
         "  --keys-file FILE     type the keys written in FILE\n"
         "                       keys: characters as they are, \\r Enter, \\e Esc, \\t Tab,\n"
         "                       \\b Backspace, \\\\ and \\{ themselves, {F1}..{F10}, {Up} {Down}\n"
         "                       {Left} {Right} {PgUp} {PgDn} {Ctrl-PgUp} {Ctrl-PgDn} {Home}\n"
         "                       {End} {Ins} {Del}, {Alt-A}..{Alt-Z}, {Ctrl-A}..{Ctrl-Z}, {wait S}\n"
         "  --run-for S          end after S seconds of program clock\n"
         "  --screenshot F.png   write the shown page at the end\n"
         "  --screen-text FILE   write the shown page's text at the end (80 columns a row)\n"
         "  --screen-modes LIST  what the display accepts: 9,8,2,rows43,page2 (default all)\n"
         "  --scale N            window scale, 0 to 16 (0 = fit the desktop)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS\"  start the program clock at this time\n"
         "  --clock-rate N       program clock speed, times real time\n"
         "  --com1 .. --com4 DEVICE  map COMn: to a tty path, tcp:HOST:PORT, sim:FILE, or a\n"
         "                       KISS TNC: kiss:HOST:PORT[/N] (TCP, KISS port N) or kiss:PATH\n"
         "                       (also COMn=DEVICE lines in PORTS.CFG of the station directory)\n"
         "  --table-size N       station table size, 3 to 10000 (default 79)\n"
         "  --decode [FILE]      decode monitor lines from FILE (standard input without FILE\n"
         "                       or with -) and print the tables; no window, no serial ports\n"
         "  --call CALL          the station's callsign for --decode\n"
         "  --demo               the demonstration station: CFIG73c.DMO and simulated traffic\n"
         "                       (takes the place of a /B or /XXX switch)\n";
}

std::array<std::string, 5> ParsePortsFile(const std::string& text) {
  std::array<std::string, 5> ports;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const int eq = Instr(line, "=");
    if (eq == 0) continue;
    std::string name = Upper(Trim(Left(line, eq - 1)));
    if (!name.empty() && name.back() == ':') name.pop_back();
    const std::string device = Trim(Mid(line, eq + 1));
    if (name.size() == 4 && StartsWith(name, "COM") && name[3] >= '1' && name[3] <= '4' && !device.empty())
      ports[name[3] - '0'] = device;
  }
  return ports;
}

}  // namespace kv
