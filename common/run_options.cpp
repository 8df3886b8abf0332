/*
 * Turns command-line arguments into a RunOptions record and then acts on it at both ends of a run.
 * A caller steps an index through its arguments with ParseRunOption, which stores what it
 * recognises and leaves the rest to the caller. The filled record then drives the key scripts, the
 * display and speaker, the COM port mapping and, at the end, the screenshot and screen text. Port
 * devices come from two sources, the text of PORTS.CFG and the options, which are merged when the
 * ports are mapped. Failures come back as error text, status values or lines on standard error.
 */
#include "common/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/platform/clock.h"
#include "common/platform/display.h"
#include "common/platform/files.h"
#include "common/platform/keyboard.h"
#include "common/platform/screen.h"
#include "common/platform/serial.h"
#include "common/platform/speaker.h"
#include "common/text.h"

namespace kv {

// The whole text must be consumed, so "12x" fails, and errno is cleared first because strtod sets
// it only on a range error. The value is written even when the result is false, so callers must
// not use it then.
bool ParseOptionNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool ParseOptionInt(const std::string& text, int& value, int low, int high) {
  double v = 0;
  // The range is tested while the number is still a double, so the cast below cannot overflow.
  // "4.0" passes as 4, while "4.5" differs from its floor and fails.
  if (!ParseOptionNumber(text, v) || v != std::floor(v) || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Whatever follows is taken as the value, even text that looks like another option. On failure i
// stays on the option itself.
bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& out, std::string& error) {
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a value";
    return false;
  }
  out = args[++i];
  return true;
}

// On Taken, i rests on the last argument used, so the caller's loop still has to advance it by
// one. On Bad, o may already hold the rejected value.
RunOptionStep ParseRunOption(const std::vector<std::string>& args, size_t& i, RunOptions& o,
                             std::string& error, int maxCom) {
  const std::string& a = args[i];
  auto value = [&](std::string& out) { return TakeOptionValue(args, i, out, error); };
  const RunOptionStep bad = RunOptionStep::Bad, taken = RunOptionStep::Taken;
  std::string v;
  if (a == "--help" || a == "-h") {
    o.help = true;
  } else if (a == "--version") {
    o.version = true;
  } else if (a == "--headless") {
    o.headless = true;
  } else if (a == "--home") {
    if (!value(o.home)) return bad;
  } else if (a == "--keys" || a == "--keys-file") {
    if (!value(v)) return bad;
    // Both lists grow together, and only once a value was found, so their indexes keep matching.
    o.keyScripts.push_back(v);
    o.scriptIsFile.push_back(a == "--keys-file");
  } else if (a == "--run-for") {
    if (!value(v)) return bad;
    // A negative time is refused because a negative runFor means no limit; 0 is accepted.
    if (!ParseOptionNumber(v, o.runFor) || o.runFor < 0) {
      error = "--run-for: not a number of seconds: '" + v + "'";
      return bad;
    }
  } else if (a == "--screenshot") {
    if (!value(o.screenshot)) return bad;
  } else if (a == "--screen-text") {
    if (!value(o.screenText)) return bad;
  } else if (a == "--scale") {
    if (!value(v)) return bad;
    if (!ParseOptionInt(v, o.scale, 0, 16)) {
      error = "--scale: not a whole number from 0 to 16: '" + v + "'";
      return bad;
    }
  } else if (a == "--clock") {
    if (!value(o.clockText)) return bad;
    if (!ParseClockText(o.clockText, o.clockEpoch)) {
      error = "--clock: expected \"YYYY-MM-DD HH:MM:SS\", got '" + o.clockText + "'";
      return bad;
    }
  } else if (a == "--clock-rate") {
    if (!value(v)) return bad;
    if (!ParseOptionNumber(v, o.clockRate) || o.clockRate <= 0) {
      error = "--clock-rate: not a positive number: '" + v + "'";
      // With maxCom 4, "--com3" fills com[3], while "--com5" falls through to NotMine. maxCom must
      // not exceed 4, the last index of the array.
      return bad;
    }
  } else if (a.size() == 6 && StartsWith(a, "--com") && a[5] >= '1' && a[5] <= '0' + maxCom) {
    if (!value(o.com[static_cast<size_t>(a[5] - '0')])) return bad;
  } else {
    return RunOptionStep::NotMine;
  }
  return taken;
}

// Binary mode leaves carriage returns in the text, so line parsers strip them. An empty file
// succeeds with empty text; a file that cannot be opened leaves text untouched.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

KeyScriptLoad LoadKeyScripts(const RunOptions& o, std::vector<std::string>& scripts, std::string& error) {
  for (size_t i = 0; i < o.keyScripts.size(); ++i) {
    std::string script = o.keyScripts[i];
    // The path argument is a temporary built from script before the call, so the same string can
    // receive the contents.
    if (i < o.scriptIsFile.size() && o.scriptIsFile[i] && !ReadWholeFile(script, script)) {
      error = "cannot read the key file " + o.keyScripts[i];
      return KeyScriptLoad::Unreadable;
    }
    std::vector<ScriptItem> items;
    std::string why;
    // The parsed items serve only as a check; the script's text is what gets handed on.
    if (!ParseKeyScript(script, items, &why)) {
      error = "bad key script: " + why;
      return KeyScriptLoad::Bad;
    }
    scripts.push_back(script);
  }
  return KeyScriptLoad::Ok;
}

bool WriteScreenText(const Screen& screen, int rows, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (int row = 1; row <= rows; ++row) out << Pad(screen.TextRow(screen.ShownPage(), row), 80) << "\n";
  return static_cast<bool>(out);
}

std::unique_ptr<Display> OpenRunDisplay(const RunOptions& o, const std::string& title, const std::string& program) {
  if (o.headless) return std::make_unique<HeadlessDisplay>();
  std::string why, note;
  std::unique_ptr<Display> display = MakeWindowDisplay(o.scale, title, &why, &note);
  if (!note.empty()) std::cerr << program << ": " << note << "\n";
  if (!display) {
    std::cerr << program << ": cannot open a window: " << why << "\n";
    // The hint is left out when the reason already mentions the option.
    if (why.find("--headless") == std::string::npos) std::cerr << program << ": use --headless to run without one.\n";
  }
  return display;
}

std::unique_ptr<Speaker> OpenRunSpeaker(const RunOptions& o, const std::string& program) {
  if (o.headless) return std::make_unique<SilentSpeaker>();
  // Without a sound device the alerts stay silent; one line says so.
  std::string note;
  std::unique_ptr<Speaker> speaker = MakeAudioSpeaker(&note);
  if (!note.empty()) std::cerr << program << ": " << note << "\n";
  return speaker;
}

// The two outputs are independent: a failed screenshot does not stop the screen text from being
// written.
int WriteRunOutputs(const RunOptions& o, const Screen& screen, int rows, const std::string& program) {
  int status = 0;
  if (!o.screenshot.empty() && !screen.WritePng(o.screenshot)) {
    std::cerr << program << ": cannot write " << o.screenshot << "\n";
    status = 1;
  }
  if (!o.screenText.empty() && !WriteScreenText(screen, rows, o.screenText)) {
    std::cerr << program << ": cannot write " << o.screenText << "\n";
    status = 1;
  }
  return status;
}

std::array<std::string, 5> ParsePortsFile(const std::string& text) {
  std::array<std::string, 5> ports;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Positions count from 1, and 0 means there is no "=".
    const int eq = Instr(line, "=");
    if (eq == 0) continue;
    std::string name = Upper(Trim(Left(line, eq - 1)));
    if (!name.empty() && name.back() == ':') name.pop_back();
    const std::string device = Trim(Mid(line, eq + 1));
    // For "com2: = /dev/ttyS1" the name becomes COM2 and the device lands in ports[2]. A later
    // line for the same port wins, but one with an empty device leaves the earlier mapping alone.
    if (name.size() == 4 && StartsWith(name, "COM") && name[3] >= '1' && name[3] <= '4' && !device.empty())
      ports[name[3] - '0'] = device;
  }
  return ports;
}

std::string SetPortInPortsFile(const std::string& text, int n, const std::string& device) {
  const std::string key = "COM" + std::to_string(n);
  std::stringstream in(text);
  std::string line, out;
  bool replaced = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int eq = Instr(line, "=");
    // The name is normalised as in ParsePortsFile, so "com1: = x" is found too. A commented-out
    // "#COM1=x" yields "#COM1", does not match and is kept.
    std::string name = eq > 0 ? Upper(Trim(Left(line, eq - 1))) : std::string();
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (name == key) {
      if (replaced) continue;  // a later duplicate would override the new line
      line = key + "=" + device;
      replaced = true;
    }
    out += line + "\n";
  }
  if (!replaced) out += key + "=" + device + "\n";
  return out;
}

bool IsDeviceText(const std::string& answer) {
  if (StartsWith(answer, "/")) return true;
  const std::string lower = Lower(answer);
  for (const char* prefix : {"tcp:", "kiss:", "gpsd:", "sim:", "unit:", "feed:"}) {
    if (StartsWith(lower, prefix)) return true;
  }
  // A bare "gpsd" counts without its colon, in any letter case; an answer such as "2" does not.
  return lower == "gpsd";
}

void MapComPorts(SerialOpener& serial, const StationDir& files, const RunOptions& o, int maxCom) {
  std::array<std::string, 5> ports;
  std::string text;
  // Without a readable PORTS.CFG the entries stay empty, and the options alone decide.
  if (ReadWholeFile(files.Resolve("PORTS.CFG"), text)) ports = ParsePortsFile(text);
  for (int n = 1; n <= maxCom && n <= 4; ++n) {
    const size_t i = static_cast<size_t>(n);
    // The override works port by port, so --com2 leaves the file's COM1 in force. A port with no
    // device from either source is not mapped.
    if (!o.com[i].empty()) ports[i] = o.com[i];
    if (!ports[i].empty()) serial.MapPort("COM" + std::to_string(n) + ":", ports[i]);
  }
}

}  // namespace kv
