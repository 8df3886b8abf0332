// PLANKO: the map editor.
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/platform.h"
#include "common/run_options.h"
#include "common/station_bootstrap.h"
#include "common/text.h"
#include "editor/map_files.h"
#include "editor/options.h"
#include "editor/planko.h"
#include "editor/session.h"

namespace {

using namespace kv;

// Exit status 2 stands for a wrong command line; failures while running return 1.
int Usage(const std::string& message) {
  std::cerr << "planko: " << message << "\nTry 'planko --help' for more information.\n";
  return 2;
}

// The map of the command line: a file as given when there is one, else a
// name in MAPS of the station directory.
std::filesystem::path CommandLineMap(const Planko& p, const std::string& name, std::string& shown) {
  std::error_code ec;
  // The error_code form reports a failed lookup as "not there" instead of throwing, and the name
  // is then tried in MAPS.
  if (std::filesystem::exists(name, ec)) {
    shown = std::filesystem::path(name).filename().string();
    return name;
  }
  // A bare "nh" becomes "NH.MAP" in MAPS. A name with "/" keeps its case, since host paths may
  // depend on it.
  shown = WithMapExtension(name.find('/') == std::string::npos ? Upper(name) : name);
  return MapPathFor(p, shown);
}

int Run(const EditorOptions& o) {
  const std::filesystem::path home = o.home.empty() ? DefaultStationDir() : std::filesystem::path(o.home);
  std::string error;
  if (!PrepareStationDir(home, BundledStationDir(), &error)) {
    std::cerr << "planko: cannot prepare the station directory " << home.string() << ": " << error << "\n";
    return 1;
  }
  std::vector<std::string> scripts;
  switch (LoadKeyScripts(o, scripts, error)) {
    case KeyScriptLoad::Ok: break;
    case KeyScriptLoad::Unreadable: std::cerr << "planko: " << error << "\n"; return 1;
    case KeyScriptLoad::Bad: return Usage(error);
  }

  std::unique_ptr<Clock> clock = MakeSystemClock(o.clockEpoch, o.clockRate);
  Screen screen;
  std::unique_ptr<Display> display = OpenRunDisplay(o, std::string("PLANKO ") + kPlankoVersion, "planko");
  if (!display) return 1;
  std::unique_ptr<Speaker> speaker = OpenRunSpeaker(o, "planko");
  Keyboard keyboard(*clock);
  FedMouse mouse(!o.headless);
  SerialOpener serial;
  StationDir files(home);
  // The digitizer's and the mouse's port: PORTS.CFG, then the options.
  MapComPorts(serial, files, o, 2);
  RecordingShell shell;  // PLANKO starts no other program
  Platform platform{screen, *display, keyboard, mouse, serial, *clock, *speaker, files, shell};
  // SIGTERM, SIGINT and SIGHUP are taken as a closed window: a changed map
  // is offered for saving first.
  SignalProcess process;
  platform.process = &process;

  Planko p(platform);
  if (o.runFor >= 0) p.con.EndEpoch = clock->EpochSeconds() + o.runFor;
  p.tools.gisNameField = o.nameField;
  if (!SetUpScreen(p)) {
    std::cerr << "planko: the screen cannot show 640x350 with two pages and 43 rows\n";
    return 1;
  }
  if (!o.mapFile.empty()) {
    std::string shown;
    const std::filesystem::path path = CommandLineMap(p, o.mapFile, shown);
    const MapReadStatus st = LoadMap(p, path, shown);
    if (st != MapReadStatus::Ok) {
      std::error_code ec;
      const bool noDir = !path.parent_path().empty() && !std::filesystem::is_directory(path.parent_path(), ec);
      std::cerr << "planko: cannot read the map file " << path.string() << ": "
                << (st == MapReadStatus::NotFound ? "no such file"
                    : noDir                      ? "no such directory"
                                                 : "not a readable file")
                << "\n";
      return 1;
    }
  }
  for (const std::string& script : scripts) keyboard.PushScript(script);
  RunEditor(p);

  // The screen as it stood when the end came (a question still waiting),
  // not as the end's last steps left it.
  return WriteRunOutputs(o, p.con.EndScreen ? *p.con.EndScreen : screen, kEditorRows, "planko");
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a save fail with "no disk!" and the name asked
  // again, instead of ending the editor.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  EditorOptions options;
  std::string error;
  if (!ParseEditorOptions(args, options, error)) return Usage(error);
  if (options.help) {
    std::cout << EditorUsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "planko " << kPlankoVersion << " (KIVO 7.4)\n";
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    // Nothing the editor expects ends here; say so plainly rather than abort.
    std::cerr << "planko: Error beyond repair: " << e.what() << "\n";
    return 1;
  }
}
