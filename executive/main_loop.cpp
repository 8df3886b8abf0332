// The main loop: one pass services every source of work in a fixed order.
#include "executive/main_loop.h"

#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/errors.h"
#include "common/program.h"
#include "executive/housekeeping.h"
#include "executive/keys.h"
#include "executive/mouse_step.h"
#include "executive/port_steps.h"
#include "executive/receive_loop.h"
#include "executive/station_files.h"
#include "executive/web_view.h"
#include "navigation/street_output.h"
#include "radio/receive.h"
#include "radio/tnc.h"
#include "radio/tnc_link.h"

namespace kv {

void MainLoopPass(Kivo& k) {
  ExecState& e = k.exec;
  e.ErrorCode = 0;

  if (std::fabs(k.io.clock.Timer() - e.HousekeepingTime) > 4.5) Housekeeping(k);

  DeferredTrackedUpdate(k);

  WatchTncLink(k);
  if (TncInputDue(k)) ReceiveTnc(k);

  e.LineBuffer.clear();
  if (e.MousePresent) {
    e.LineBuffer = ReadMouseKey(k);
    if (e.LineBuffer == "c") {
      // A zoom click re-centred the map: the pointer goes back to the centre.
      e.LineBuffer.clear();
      k.io.mouse.SetPosition(320, static_cast<int>(k.con.HalfHeight));
    }
  }

  KeyDispatch(k);

  GpsPortStep(k);
  AuxUnitStep(k);
  StreetOutputStep(k);
  WebStep(k);
}

void EndProgram(Kivo& k) {
  // After Q the TNC is restored already; a closed window or the end of a
  // timed run restores it with the default beacon.
  RestoreTnc(k, false);
  SaveBackupAtQuit(k);
}

void FatalError(Kivo& k, int number) {
  const StationTables& t = k.st;
  ExecState& e = k.exec;
  e.ErrorCode = number;
  TextPage(k.con);
  const std::vector<double> work{static_cast<double>(t.PCount), static_cast<double>(t.LCount),
                                 static_cast<double>(t.AllCount), static_cast<double>(t.HistCount),
                                 static_cast<double>(t.HourSlot), static_cast<double>(t.TrafficPos)};
  ShowFatalScreen(k.con, FatalScreenLines(ErrorFieldsOf(e), number, t.LM, t.PM, work, k.con.KeyCode));
}

void RunMainLoop(Kivo& k) {
  while (!StopRequested(k.con)) {
    MainLoopPass(k);
    if (StopRequested(k.con)) break;
    // The loop never blocks; a short rest keeps an idle station cool.
    WaitStep(k.con, 0.01);
  }
  EndProgram(k);
}

}  // namespace kv
