// KIVO: the station display.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/platform/feed_port.h"
#include "common/platform/kiss_port.h"
#include "common/platform/link_keeper.h"
#include "common/platform/gpsd_port.h"
#include "common/platform/platform.h"
#include "common/platform/process.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/platform/tncsim/unit_player.h"
#include "common/program.h"
#include "common/run_options.h"
#include "common/station_bootstrap.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/export_command.h"
#include "executive/main_loop.h"
#include "executive/offline_decoder.h"
#include "executive/options.h"
#include "executive/startup.h"
#include "executive/station_files.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace {

using namespace kv;

int Usage(const std::string& message) {
  std::cerr << "kivo: " << message << "\nTry 'kivo --help' for more information.\n";
  return 2;
}

// --decode: monitor lines through the receive path, no window, no ports.
int RunDecoder(const Options& o, const std::filesystem::path& home, Clock& clock) {
  OfflinePlatform io(home, clock, o.caps);
  Kivo k(io.platform, TableSizes{o.tableSize, o.tableSize});
  CreateTables(k);
  ApplyConfigSwitch(k, o.switches);
  LoadConfigFile(k);  // the station's own settings when it has a configuration
  // Decoding offline writes only its results: no beacon logs or track
  // histories of the lines go into the station directory.
  k.cfg.Logging = false;
  if (!o.call.empty()) {
    k.cfg.Callsign = Pad(Upper(o.call), plist::CallSign.len);
    if (!k.st.PList.empty()) SetMid(k.st.PList[0], plist::Call, Pad(k.cfg.Callsign, plist::Call.len));
    if (!k.st.LList.empty()) SetMid(k.st.LList[0], llist::Call, Pad(k.cfg.Callsign, llist::Call.len));
  }
  // The standard streams unsynchronised from C stdio: buffered both ways.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  int status = 0;
  if (o.decodeFile.empty() || o.decodeFile == "-") {
    status = RunOfflineDecoder(k, std::cin, std::cout);
    if (std::cin.bad()) {
      std::cerr << "kivo: cannot read the standard input\n";
      return 1;
    }
  } else {
    std::error_code ec;
    if (std::filesystem::is_directory(o.decodeFile, ec)) {
      std::cerr << "kivo: cannot read " << o.decodeFile << ": it is a directory\n";
      return 1;
    }
    std::ifstream in(o.decodeFile, std::ios::binary);
    if (!in) {
      std::cerr << "kivo: cannot open " << o.decodeFile << "\n";
      return 1;
    }
    status = RunOfflineDecoder(k, in, std::cout);
    if (in.bad()) {
      std::cerr << "kivo: cannot read " << o.decodeFile << "\n";
      return 1;
    }
  }
  if (status != 0) std::cerr << "kivo: cannot write the decoded lines\n";
  return status;
}

// The end-of-run screenshot and screen text: the screen as it stood when
// the end came, else as it stands.
int WriteEndOutputs(const Options& o, const Kivo& k) {
  const Console& c = k.con;
  if (c.EndScreen) return WriteRunOutputs(o, *c.EndScreen, c.EndRows, "kivo");
  return WriteRunOutputs(o, k.io.screen, c.Rows, "kivo");
}

// Start-up, the loop and the end, with the exit status: 0 for an orderly
// end; 1 for a fault, an unsaved station picture or an output not written.
int RunStation(const Options& o, Kivo& k, const std::vector<std::string>& scripts) {
  std::string error;
  if (o.runFor >= 0) k.con.EndEpoch = k.io.clock.EpochSeconds() + o.runFor;
  try {
    if (!BeginStartUp(k, o.switches, &error)) {
      std::cerr << "kivo: " << error << "\n";
      return 1;
    }
  } catch (const std::bad_alloc&) {
    // The tables are made once, at their full size: a size the memory
    // cannot hold stops the start plainly.
    std::cerr << "kivo: out of memory: the station tables of " << k.sizes.pListSize
              << " entries do not fit; try a smaller --table-size\n";
    return 1;
  }
  // Typed-ahead keys were flushed; the scripts are meant for the program.
  for (const std::string& script : scripts) k.io.keyboard.PushScript(script);
  // Failures are reported where they happen; what still escapes is an
  // error no code expects, shown on the diagnostic screen.
  bool picture = false;  // the end has a station picture to keep
  try {
    if (FinishStartUp(k)) {
      picture = true;
      // A port left out at start-up is noted on the screen; a headless run
      // is watched on its error output.
      if (!k.radio.OpenError.empty()) LogNote(k.con, "running without " + k.radio.OpenError);
      RunMainLoop(k);
    }
  } catch (const std::bad_alloc&) {
    FatalError(k, err::OutOfMemory);
    WriteEndOutputs(o, k);
    LogNote(k.con, "out of memory");
    return 1;
  } catch (const std::exception& x) {
    FatalError(k, err::Internal);
    WriteEndOutputs(o, k);
    LogNote(k.con, std::string("error beyond repair: ") + x.what());
    return 1;
  }

  int status = WriteEndOutputs(o, k);
  if (k.io.EndRequested()) LogNote(k.con, "ended on " + k.io.process->EndReason());
  if (picture && !k.exec.QuitSaveError.empty()) {
    LogNote(k.con, "the station picture was not saved: " + k.exec.QuitSaveError);
    if (!k.exec.UnsavedQuit) status = 1;
  }
  if (!k.con.EndFault.empty()) {
    LogNote(k.con, k.con.EndFault);
    status = 1;
  }
  return status;
}

int Run(Options o) {
  const std::filesystem::path home = o.home.empty() ? DefaultStationDir() : std::filesystem::path(o.home);
  std::string error;
  if (!PrepareStationDir(home, BundledStationDir(), &error)) {
    std::cerr << "kivo: cannot prepare the station directory " << home.string() << ": " << error << "\n";
    return 1;
  }
  // Decoding a file has no port to wait for: the next line is there at
  // once, so its waits (a GPS fix waiting for its VTG) pass without sleeping.
  std::unique_ptr<Clock> clock = MakeSystemClock(o.clockEpoch, o.clockRate, !o.decode);
  if (o.decode) return RunDecoder(o, home, *clock);
  if (!o.exportFormat.empty()) {
    return RunExport(ExportRequest{o.exportFormat, o.exportOutput, o.exportFiles, o.switches}, home, *clock,
                     std::cout, std::cerr);
  }

  // From here a terminal's Ctrl-C, a hang-up or a service stop ends the
  // program in order.
  SignalProcess process;

  // One running station a directory: two would overwrite each other's
  // backups and fight over the ports.
  std::unique_ptr<StationDirLock> lock = StationDirLock::Acquire(home, &error);
  if (!lock) {
    std::cerr << "kivo: " << error << "\n";
    return 1;
  }

  if (o.demo) {
    o.switches = "/DMO";
    if (o.com[1].empty()) o.com[1] = "sim:SYSTEM\\DEMOTRAF.TXT";
    // A weather station set up on COM2 plays the bundled unit file.
    if (o.com[2].empty()) o.com[2] = "unit:SYSTEM\\WXUNIT.TXT";
  }

  Screen screen(o.caps);
  std::unique_ptr<Display> display = OpenRunDisplay(o, "KIVO 7.4", "kivo");
  if (!display) return 1;
  std::unique_ptr<WebServer> web;
  if (o.web) {
    if (!ResolveWebToken(o, std::getenv("KIVO_WEB_TOKEN"), error)) {
      std::cerr << "kivo: " << error << "\n";
      return 1;
    }
    if (o.webOptions.token.empty()) {
      o.webOptions.token = RandomWebToken();
      std::cerr << "kivo: web control token: " << o.webOptions.token << "\n";
    }
    web = std::make_unique<WebServer>(o.webOptions);
    if (!web->Start(&error)) {
      std::cerr << "kivo: " << error << "\n";
      return 1;
    }
    display = std::make_unique<WebDisplay>(std::move(display), *web);
  }
  std::unique_ptr<Speaker> speaker = OpenRunSpeaker(o, "kivo");
  Keyboard keyboard(*clock);
  FedMouse mouse(!o.headless || o.web);
  SerialOpener serial;
  StationDir files(home);
  std::unique_ptr<Shell> shell = MakeSystemShell();
  StreamNoteLog notes(std::cerr, *clock, "kivo");
  Platform platform{screen, *display, keyboard, mouse, serial, *clock, *speaker, files, *shell, web.get(), &notes};
  platform.process = &process;

  // COM ports: PORTS.CFG of the station directory, then the options.
  RegisterSimulatorDevice(serial, *clock, files);
  RegisterUnitDevice(serial, *clock, files);
  RegisterTcpDevice(serial, *clock);
  RegisterKissDevice(serial, *clock);
  RegisterGpsdDevice(serial, *clock);
  RegisterFeedDevice(serial, *clock);
  MapComPorts(serial, files, o, 4);

  // Scripted keys, checked before anything starts.
  std::vector<std::string> scripts;
  switch (LoadKeyScripts(o, scripts, error)) {
    case KeyScriptLoad::Ok: break;
    case KeyScriptLoad::Unreadable: std::cerr << "kivo: " << error << "\n"; return 1;
    case KeyScriptLoad::Bad: return Usage(error);
  }

  Kivo k(platform, TableSizes{o.tableSize, o.tableSize});
  if (!o.tncLog.empty()) {
    k.radio.TncLog = std::make_unique<TrafficLog>();
    if (!k.radio.TncLog->Open(o.tncLog, &error)) {
      std::cerr << "kivo: --tnc-log: " << error << "\n";
      return 1;
    }
  }
  k.exec.FeedLoginGiven = o.feedLoginGiven;
  k.exec.FeedLoginOption = o.feedLogin;
  // The demo keeps its station picture apart from the operator's.
  if (o.demo) k.exec.BackupName = kDemoBackupName;
  return RunStation(o, k, scripts);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a write fail with an error the program reports,
  // instead of ending it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) return Usage(error);
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "kivo " KIVO_VERSION "\n";
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::bad_alloc&) {
    // Before the tables or the screen could be made: nothing to show yet.
    std::cerr << "kivo: out of memory at start-up\n";
    return 1;
  }
}
