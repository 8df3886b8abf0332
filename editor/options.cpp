/*
 * Turns the command line into EditorOptions and holds the help text. Arguments are offered first
 * to the parser shared with the other run options, and what it does not take is handled here as
 * the editor's own option or the map file. Parsing stops at the first error, with the message left
 * in error.
 */
#include "editor/options.h"

#include "common/text.h"

namespace kv {

bool ParseEditorOptions(const std::vector<std::string>& args, EditorOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const RunOptionStep step = ParseRunOption(args, i, o, error, 2);
    if (step == RunOptionStep::Bad) return false;
    if (step == RunOptionStep::Taken) continue;
    const std::string& a = args[i];
    // An empty value is refused because an empty nameField already stands for the default, "name".
    if (a == "--name-field") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "--name-field needs a value";
        return false;
      }
      // Steps over the value as well, so that it is not taken for the map file on the next round.
      o.nameField = args[++i];
      continue;
    }
    // Reached only by arguments no parser has claimed. A single "-" passes and is taken as a map
    // name.
    if (StartsWith(a, "-") && a != "-") {
      error = "unknown option '" + a + "'";
      return false;
    }
    // An empty mapFile doubles as "none given yet", so a second name is noticed here.
    if (!o.mapFile.empty()) {
      error = "only one map file may be given";
      return false;
    }
    o.mapFile = a;
  }
  return true;
}

// The text is kept by hand: an option added to a parser, or a changed default, has to be entered
// here too.
std::string EditorUsageText() {
  return "Usage: planko [options] [MAPFILE]\n"
         "PLANKO 1.6, the map editor of KIVO.\n"
         "\n"
         "  MAPFILE              the map to edit: a path, or a name in MAPS of the station\n"
         "                       directory (\".MAP\" may be left out); without it PLANKO asks\n"
         "\n"
         "Options:\n"
         "  -h, --help           this text\n"
         "  --version            the program version\n"
         "  --home DIR           station directory whose MAPS it edits (default $KIVO_HOME,\n"
         "                       else $XDG_DATA_HOME/kivo, else ~/.local/share/kivo)\n"
         "  --headless           run without a window\n"
         "  --keys TEXT          type these keys (\"abc\\r{F1}{wait 2}{Alt-A}\")\n"
         "  --keys-file FILE     type the keys written in FILE\n"
         "                       keys: characters as they are, \\r Enter, \\e Esc, \\t Tab,\n"
         "                       \\b Backspace, \\\\ and \\{ themselves, {F1}..{F10},\n"
         "                       {Shift-F1}..{Shift-F10}, {Up} {Down} {Left} {Right} {PgUp}\n"
         "                       {PgDn} {Ctrl-PgUp} {Ctrl-PgDn} {Home} {End} {Ins} {Del},\n"
         "                       {Alt-A}..{Alt-Z}, {Ctrl-A}..{Ctrl-Z}, {wait S}\n"
         "  --run-for S          end after S seconds of program clock\n"
         "  --screenshot F.png   write the shown page at the end\n"
         "  --screen-text FILE   write the shown page's text at the end (43 rows of 80)\n"
         "  --scale N            window scale, 0 to 16 (0 = fit the desktop)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS\"  start the program clock at this time\n"
         "  --clock-rate N       program clock speed, times real time\n"
         "  --com1, --com2 DEVICE  the digitizer's or serial mouse's port: a tty path or\n"
         "                       tcp:HOST:PORT\n"
         "  --name-field FIELD   the attribute that names the features of a GIS import\n"
         "                       (default \"name\" where the source has it)\n";
}

}  // namespace kv
