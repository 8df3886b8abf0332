// The kivo command line: kivo [options] [/B | /XXX].
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/platform/screen.h"

namespace kv {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool demo = false;
  std::string home;                  // empty: KIVO_HOME or the default directory
  std::vector<std::string> keyScripts;  // --keys texts and --keys-file names, in order
  std::vector<bool> scriptIsFile;       // parallel: true for a --keys-file name
  double runFor = -1;                // program-clock seconds; < 0 runs until quit
  std::string screenshot;
  std::string screenText;
  bool screenModesGiven = false;
  ScreenCaps caps;
  int scale = 0;
  std::string clockText;
  double clockEpoch = -1;            // parsed --clock
  double clockRate = 1;
  std::array<std::string, 5> com;    // --com1 .. --com4 (index 1..4)
  int tableSize = 79;
  bool decode = false;
  std::string decodeFile;            // empty: standard input
  std::string call;
  std::string switches;              // "/B" or "/XXX" as given
};

// Parses argv[1..]; false with a message in error on a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// --screen-modes LIST: "9", "8", "2", "rows43", "page2", comma-separated.
bool ParseScreenModes(const std::string& list, ScreenCaps& caps, std::string& error);
std::string UsageText();

// COM port mapping lines "COM1=/dev/ttyUSB0" of PORTS.CFG; blank lines and
// lines starting with "#" or ";" are skipped. Index 1..4 of the result.
std::array<std::string, 5> ParsePortsFile(const std::string& text);

}  // namespace kv
