// KIVO: the station display.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/platform/kiss_port.h"
#include "common/platform/platform.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/program.h"
#include "common/station_bootstrap.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/main_loop.h"
#include "executive/offline_decoder.h"
#include "executive/options.h"
#include "executive/startup.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace {

using namespace kv;

int Usage(const std::string& message) {
  std::cerr << "kivo: " << message << "\nTry 'kivo --help' for more information.\n";
  return 2;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// --decode: monitor lines through the receive path, no window, no ports.
int RunDecoder(const Options& o, const std::filesystem::path& home, Clock& clock) {
  Screen screen(o.caps);
  HeadlessDisplay display;
  Keyboard keyboard(clock);
  FedMouse mouse(false);
  SerialOpener serial;
  RecordingSpeaker speaker;
  StationDir files(home);
  RecordingShell shell;
  Platform platform{screen, display, keyboard, mouse, serial, clock, speaker, files, shell};
  Kivo k(platform, TableSizes{o.tableSize, o.tableSize});
  CreateTables(k);
  ApplyConfigSwitch(k, o.switches);
  LoadConfigFile(k);  // the station's own settings when it has a configuration
  if (!o.call.empty()) {
    k.cfg.Callsign = Pad(Upper(o.call), plist::CallSign.len);
    if (!k.st.PList.empty()) SetMid(k.st.PList[0], plist::Call, Pad(k.cfg.Callsign, plist::Call.len));
    if (!k.st.LList.empty()) SetMid(k.st.LList[0], llist::Call, Pad(k.cfg.Callsign, llist::Call.len));
  }
  if (o.decodeFile.empty() || o.decodeFile == "-") return RunOfflineDecoder(k, std::cin, std::cout);
  std::ifstream in(o.decodeFile, std::ios::binary);
  if (!in) {
    std::cerr << "kivo: cannot open " << o.decodeFile << "\n";
    return 1;
  }
  return RunOfflineDecoder(k, in, std::cout);
}

int Run(Options o) {
  const std::filesystem::path home = o.home.empty() ? DefaultStationDir() : std::filesystem::path(o.home);
  std::string error;
  if (!PrepareStationDir(home, BundledStationDir(), &error)) {
    std::cerr << "kivo: cannot prepare the station directory " << home.string() << ": " << error << "\n";
    return 1;
  }
  std::unique_ptr<Clock> clock = MakeSystemClock(o.clockEpoch, o.clockRate);
  if (o.decode) return RunDecoder(o, home, *clock);

  if (o.demo) {
    o.switches = "/DMO";
    if (o.com[1].empty()) o.com[1] = "sim:SYSTEM\\DEMOTRAF.TXT";
  }

  Screen screen(o.caps);
  std::unique_ptr<Display> display;
  if (o.headless) {
    display = std::make_unique<HeadlessDisplay>();
  } else {
    display = MakeWindowDisplay(o.scale, "KIVO 7.4", &error);
    if (!display) {
      std::cerr << "kivo: cannot open a window: " << error << "\n";
      if (error.find("--headless") == std::string::npos)
        std::cerr << "kivo: use --headless to run without one.\n";
      return 1;
    }
  }
  std::unique_ptr<Speaker> speaker;
  if (o.headless) {
    speaker = std::make_unique<RecordingSpeaker>();
  } else {
    std::string note;
    speaker = MakeAudioSpeaker(&note);
    if (!note.empty()) std::cerr << "kivo: " << note << "\n";
  }
  Keyboard keyboard(*clock);
  FedMouse mouse(!o.headless);
  SerialOpener serial;
  StationDir files(home);
  std::unique_ptr<Shell> shell = MakeSystemShell();
  Platform platform{screen, *display, keyboard, mouse, serial, *clock, *speaker, files, *shell};

  // COM ports: PORTS.CFG of the station directory, then the options.
  RegisterSimulatorDevice(serial, *clock, files);
  RegisterKissDevice(serial, *clock);
  std::array<std::string, 5> ports;
  std::string text;
  if (ReadWholeFile(files.Resolve("PORTS.CFG"), text)) ports = ParsePortsFile(text);
  for (int n = 1; n <= 4; ++n) {
    if (!o.com[n].empty()) ports[n] = o.com[n];
    if (!ports[n].empty()) serial.MapPort("COM" + std::to_string(n) + ":", ports[n]);
  }

  // Scripted keys, checked before anything starts.
  std::vector<std::string> scripts;
  for (size_t i = 0; i < o.keyScripts.size(); ++i) {
    std::string script = o.keyScripts[i];
    if (o.scriptIsFile[i] && !ReadWholeFile(script, script)) {
      std::cerr << "kivo: cannot read the key file " << o.keyScripts[i] << "\n";
      return 1;
    }
    std::vector<ScriptItem> items;
    if (!ParseKeyScript(script, items, &error)) return Usage("bad key script: " + error);
    scripts.push_back(script);
  }

  Kivo k(platform, TableSizes{o.tableSize, o.tableSize});
  if (o.runFor >= 0) k.con.EndEpoch = clock->EpochSeconds() + o.runFor;
  if (!BeginStartUp(k, o.switches, &error)) {
    std::cerr << "kivo: " << error << "\n";
    return 1;
  }
  // Typed-ahead keys were flushed; the scripts are meant for the program.
  for (const std::string& script : scripts) keyboard.PushScript(script);
  FinishStartUp(k);
  RunMainLoop(k);

  int status = 0;
  if (!o.screenshot.empty() && !screen.WritePng(o.screenshot)) {
    std::cerr << "kivo: cannot write " << o.screenshot << "\n";
    status = 1;
  }
  if (!o.screenText.empty()) {
    std::ofstream out(o.screenText, std::ios::binary);
    for (int row = 1; row <= k.con.Rows; ++row) out << Pad(screen.TextRow(screen.ShownPage(), row), 80) << "\n";
    if (!out) {
      std::cerr << "kivo: cannot write " << o.screenText << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) return Usage(error);
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "kivo 7.4\n";
    return 0;
  }
  return Run(options);
}
