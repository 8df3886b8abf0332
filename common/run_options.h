// The running options both programs take: window or headless, the station
// directory, scripted keys, a run time, the program clock, end-of-run
// screenshots and screen text, the window scale and the COM port devices.
// Each program parses its own options and hands the rest to these.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class Display;
class Screen;
class SerialOpener;
class Speaker;
class StationDir;

struct RunOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string home;                     // empty: KIVO_HOME or the default directory
  std::vector<std::string> keyScripts;  // --keys texts and --keys-file names, in order
  std::vector<bool> scriptIsFile;       // parallel: true for a --keys-file name
  double runFor = -1;                   // program-clock seconds; < 0 runs until quit
  std::string screenshot;
  std::string screenText;
  int scale = 0;
  std::string clockText;
  double clockEpoch = -1;               // parsed --clock
  double clockRate = 1;
  std::array<std::string, 5> com;       // --com1 .. --com4 (index 1..4)
};

// What one shared option did to the argument list.
enum class RunOptionStep {
  NotMine,   // args[i] is not a shared option
  Taken,     // taken (i moved past its value)
  Bad,       // a shared option with a bad or missing value (error set)
};

// Takes args[i] (and its value) when it is a shared option; maxCom is the
// highest --comN the program has.
RunOptionStep ParseRunOption(const std::vector<std::string>& args, size_t& i, RunOptions& o,
                             std::string& error, int maxCom = 4);

// The value of the option args[i]: args[i + 1], i moved onto it; false
// with error set when there is none.
bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& out, std::string& error);

// Strict number parsing for option values.
bool ParseOptionNumber(const std::string& text, double& value);
bool ParseOptionInt(const std::string& text, int& value, int low, int high);

// The key scripts of the options, files read, each checked against the
// key notation, with error set when one fails ("cannot read the key file
// ...", "bad key script: ...").
enum class KeyScriptLoad { Ok, Unreadable, Bad };
KeyScriptLoad LoadKeyScripts(const RunOptions& o, std::vector<std::string>& scripts, std::string& error);

// The shown page's text, rows 1..rows of 80 columns, one line each.
bool WriteScreenText(const Screen& screen, int rows, const std::filesystem::path& path);

// The window (titled title), or the headless display with --headless;
// nullptr, told on standard error as "program: cannot open a window: ...",
// when no window can be opened.
std::unique_ptr<Display> OpenRunDisplay(const RunOptions& o, const std::string& title, const std::string& program);
// The speaker: the sound device, or a recorder when headless. Without a
// sound device one line on standard error, headed by the program's name,
// says that the alerts stay silent.
std::unique_ptr<Speaker> OpenRunSpeaker(const RunOptions& o, const std::string& program);
// Writes the end-of-run screenshot and screen text the options ask for
// (rows of text); a write that fails is told on standard error as
// "program: cannot write FILE". Returns the exit status: 0, or 1 on a failure.
int WriteRunOutputs(const RunOptions& o, const Screen& screen, int rows, const std::string& program);

// COM port mapping lines "COM1=/dev/ttyUSB0" of PORTS.CFG; blank lines and
// lines starting with "#" or ";" are skipped. Index 1..4 of the result.
std::array<std::string, 5> ParsePortsFile(const std::string& text);
// Maps COM1: .. COM<maxCom>: to their devices: PORTS.CFG of the station
// directory, then the --comN options over it.
void MapComPorts(SerialOpener& serial, const StationDir& files, const RunOptions& o, int maxCom);

// PORTS.CFG text with COM<n> mapped to device: its line replaced, or added
// at the end; every other line kept as it was.
std::string SetPortInPortsFile(const std::string& text, int n, const std::string& device);
// Whether an answer names a device rather than a COM port number: a path
// ("/dev/ttyUSB0") or a device text ("tcp:HOST:PORT", "kiss:...", "gpsd:").
bool IsDeviceText(const std::string& answer);

// The whole text file at path; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);

}  // namespace kv
