// Command-line parsing of kivo.
#include "executive/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/platform/clock.h"
#include "common/text.h"
#include "executive/export_command.h"

namespace kv {


// Clears caps before reading, so the list names everything the display accepts rather than adding
// to the defaults: "9, rows43" leaves mode 8, mode 2 and the second page off. On failure caps
// keeps whatever was set so far, so a caller must not use it after false.
bool ParseScreenModes(const std::string& list, ScreenCaps& caps, std::string& error) {
  caps = ScreenCaps{false, false, false, false, false};
  std::stringstream in(list);
  std::string item;
  bool any = false;
  // An empty list never enters the loop. "9,,2" yields an empty item and fails as unknown, while
  // the trailing comma in "9," yields no further item and is accepted.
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
  // The rows43 and page2 items set flags but are no graphics mode, so "rows43" alone still fails
  // here. The any flag only picks the message, telling that case from an empty list.
  if (!caps.mode9 && !caps.mode8 && !caps.mode2) {
    error = any ? "--screen-modes: no graphics mode (9, 8 or 2) in the list"
                : "--screen-modes: empty list";
    return false;
  }
  return true;
}

// Works in one pass from left to right, writing into o as it goes, so o may be half filled when it
// returns false. Rules that involve two options wait until after the loop, where the order they
// were typed in no longer matters.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference so that taking a value can also move the loop past it; otherwise the
    // value would be parsed as the next option.
    auto value = [&](std::string& out) { return TakeOptionValue(args, i, out, error); };
    // The shared running options get the first look at each argument. Only what they neither take
    // nor reject reaches the chain below.
    const RunOptionStep step = ParseRunOption(args, i, o, error);
    if (step == RunOptionStep::Bad) return false;
    if (step == RunOptionStep::Taken) continue;
    std::string v;
    if (a == "--demo") {
      o.demo = true;
    } else if (a == "--screen-modes") {
      // Parses straight into o.caps, and since the parser clears it first, a repeated
      // --screen-modes replaces the earlier list.
      if (!value(v) || !ParseScreenModes(v, o.caps, error)) return false;
      o.screenModesGiven = true;
    } else if (a == "--table-size") {
      if (!value(v)) return false;
      if (!ParseOptionInt(v, o.tableSize, 3, 100000)) {
        error = "--table-size: not a whole number from 3 to 100000: '" + v + "'";
        return false;
      }
    } else if (a == "--decode") {
      // Whatever follows is taken as the file unless it starts with "--". A lone "-" and a path
      // such as "/tmp/log" are therefore consumed here and do not reach the later branches.
      o.decode = true;
      // The file is optional; standard input without it.
      if (i + 1 < args.size() && !StartsWith(args[i + 1], "--")) o.decodeFile = args[++i];
    } else if (a == "--export") {
      if (!value(o.exportFormat)) return false;
      // Lowered before the check, so "GPX" is accepted and the stored format is in lower case for
      // later code.
      o.exportFormat = Lower(o.exportFormat);
      if (!KnownExportFormat(o.exportFormat)) {
        error = "--export: unknown format '" + o.exportFormat + "' (use geojson, gpx or kml)";
        return false;
      }
    } else if (a == "-o" || a == "--output") {
      if (!value(o.exportOutput)) return false;
    } else if (!o.exportFormat.empty() && !StartsWith(a, "-") && !StartsWith(a, "/")) {
      // Plain words count as history files only once --export has been seen: "--export gpx a b"
      // collects two, but "a --export gpx" stops at a as an unknown option.
      o.exportFiles.push_back(a);
    } else if (a == "--web") {
      if (!value(v) || !ParseWebAddress(v, o.webOptions, &error)) return false;
      o.web = true;
    } else if (a == "--web-token") {
      if (!value(o.webOptions.token)) return false;
      // An empty token has to be refused here because the checks below and ResolveWebToken read an
      // empty string as "not given".
      if (o.webOptions.token.empty()) {
        error = "--web-token: the token must not be empty";
        return false;
      }
    } else if (a == "--feed-login") {
      if (!value(o.feedLogin)) return false;
      // Kept apart from the text, so a login given as empty can be told from no option at all.
      o.feedLoginGiven = true;
    } else if (a == "--tnc-log") {
      if (!value(o.tncLog)) return false;
    } else if (a == "--web-token-file") {
      if (!value(o.webTokenFile)) return false;
    } else if (a == "--web-host") {
      std::string host;
      if (!value(host)) return false;
      // Takes a bare name only: "box:8080" fails on the colon, and a bracketed address or anything
      // with a path fails too.
      if (host.empty() || host.find_first_of(" :/[]") != std::string::npos) {
        error = "--web-host: expected a host name, got '" + host + "'";
        return false;
      }
      o.webOptions.hosts.push_back(host);
    } else if (a == "--call") {
      if (!value(o.call)) return false;
    } else if (StartsWith(a, "/")) {
      // An empty switches string means none so far. A stored switch holds at least the slash, so a
      // second one is always noticed.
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
  // Tested after the loop so that --web-token may come before --web. A token from the environment
  // is not looked at here, so having one set does not force --web.
  if ((!o.webOptions.token.empty() || !o.webTokenFile.empty() || !o.webOptions.hosts.empty()) && !o.web) {
    error = "--web-token, --web-token-file and --web-host are only used with --web";
    return false;
  }
  // ResolveWebToken would let the file overwrite the typed token, so giving both is refused
  // instead of one silently winning.
  if (!o.webOptions.token.empty() && !o.webTokenFile.empty()) {
    error = "give --web-token or --web-token-file, not both";
    return false;
  }
  // Also waits for the end, which lets "-o out.gpx --export gpx" pass.
  if ((!o.exportOutput.empty() || !o.exportFiles.empty()) && o.exportFormat.empty()) {
    error = "-o and history files are only used with --export";
    return false;
  }
  if (!o.exportFormat.empty() && (o.decode || o.web || o.demo)) {
    error = "--export cannot be combined with --decode, --web or --demo";
    return false;
  }
  if (!o.call.empty() && !o.decode) {
    error = "--call is only used with --decode";
    return false;
  }
  return true;
}

// The limits and defaults in this text are typed by hand. The 79 and the 3 to 100000 of
// --table-size repeat Options::tableSize and the range in ParseOptions, so change them together.
// Doubled backslashes print as one.
std::string UsageText() {
  return "Usage: kivo [options] [/B | /XXX]\n"
         "       kivo --export FORMAT [--home DIR] [-o FILE] [HISTORY...]\n"
         "KIVO 7.4, the packet-radio station display.\n"
         "Q quits (saving the station picture); so do closing the window, Ctrl-C and SIGTERM.\n"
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
         "  --com1 .. --com4 DEVICE  map COMn: to a tty path or tcp:HOST:PORT (a text-mode TNC\n"
         "                       or a GPS, weather or DF unit), a KISS TNC: kiss:HOST:PORT[/N]\n"
         "                       (TCP, KISS port N) or kiss:PATH, sim:FILE (the TNC simulator),\n"
         "                       gpsd: or gpsd:HOST:PORT (a GPS served by gpsd), unit:FILE (a\n"
         "                       weather or DF unit played from a file), feed:HOST:PORT (a\n"
         "                       receive-only network feed of monitor lines as the TNC); also\n"
         "                       COMn=DEVICE lines in PORTS.CFG of the station directory\n"
         "  --feed-login TEXT    the line a feed: device is sent first on every connection\n"
         "                       (kept in the configuration by SETUP SAVE)\n"
         "  --tnc-log FILE       log every line sent to and received from the TNC, with\n"
         "                       the time (appended; past 1 MiB FILE becomes FILE.1)\n"
         "  --table-size N       station table size, 3 to 100000 (default 79)\n"
         "  --decode [FILE]      decode monitor lines from FILE (standard input without FILE\n"
         "                       or with -) and print the tables; no window, no serial ports\n"
         "  --call CALL          the station's callsign for --decode\n"
         "  --export FORMAT [-o FILE] [HISTORY...]  write the station picture (BAKS/BACKUP.BK)\n"
         "                       and the tracks of the history files (paths or names in HSTS)\n"
         "                       as geojson, gpx or kml, to FILE or standard output\n"
         "  --demo               the demonstration station: CFIG73c.DMO and simulated traffic\n"
         "                       (takes the place of a /B or /XXX switch); its station\n"
         "                       picture is BAKS\\DEMO.BK, never BACKUP.BK\n"
         "  --web [ADDRESS:]PORT show the screen in a browser at http://ADDRESS:PORT/ (ADDRESS\n"
         "                       defaults to 127.0.0.1, this machine only); /screen.png and\n"
         "                       /stations.json for other programs\n"
         "  --web-token TOKEN    the token a browser needs to type keys (open the page as\n"
         "                       http://ADDRESS:PORT/#token=TOKEN); without it a random one\n"
         "                       is printed on standard error\n"
         "  --web-token-file FILE  the token from the first line of FILE (not shown in the\n"
         "                       process list; so is $KIVO_WEB_TOKEN, used when neither\n"
         "                       option is given)\n"
         "  --web-host NAME      a further name the page may be opened under (the address\n"
         "                       served is always taken); may be given more than once\n";
}

// Meant to run after ParseOptions, which has already ruled out a file together with a typed token.
// A true result does not promise a token: with no source at all, token stays empty.
bool ResolveWebToken(Options& o, const char* environment, std::string& error) {
  // A named file is the only source then; if reading it fails, the environment is not tried
  // instead.
  if (!o.webTokenFile.empty()) return ReadWebTokenFile(o.webTokenFile, o.webOptions.token, &error);
  // A typed token wins over the environment, and a null or empty variable is ignored.
  if (o.webOptions.token.empty() && environment && *environment) o.webOptions.token = Trim(environment);
  return true;
}

}  // namespace kv
