// The kivo command line: kivo [options] [/B | /XXX].
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/platform/screen.h"
#include "common/platform/web_server.h"
#include "common/run_options.h"

namespace kv {

// The running options shared with PLANKO, and KIVO's own.
struct Options : RunOptions {
  bool demo = false;
  bool screenModesGiven = false;
  ScreenCaps caps;
  int tableSize = 79;
  bool decode = false;
  std::string decodeFile;            // empty: standard input
  std::string call;
  std::string switches;              // "/B" or "/XXX" as given
  std::string exportFormat;          // --export: "geojson", "gpx" or "kml"
  std::string exportOutput;          // -o FILE with --export
  std::vector<std::string> exportFiles;  // track-history files to export
  bool feedLoginGiven = false;       // --feed-login
  std::string feedLogin;
  bool web = false;                  // the remote view (--web)
  WebOptions webOptions;
  std::string tncLog;                // --tnc-log FILE: the TNC port's traffic
  std::string webTokenFile;          // --web-token-file
};

// Parses argv[1..]; false with a message in error on a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// --screen-modes LIST: "9", "8", "2", "rows43", "page2", comma-separated.
bool ParseScreenModes(const std::string& list, ScreenCaps& caps, std::string& error);
std::string UsageText();
// The web token from --web-token-file, else the environment's
// KIVO_WEB_TOKEN (environment; may be null) when --web-token was not
// given; false with error set when the file gives none.
bool ResolveWebToken(Options& options, const char* environment, std::string& error);

}  // namespace kv
