// The command menus of the XMT, FILE, INPUTS, SHOW JUST, MAPcmds, PLOTS
// and OPERATIONS keys.
#include "executive/menus.h"

#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/housekeeping.h"
#include "executive/map_keys.h"
#include "executive/station_files.h"
#include "executive/station_keys.h"
#include "map/cursor.h"
#include "map/plot.h"
#include "map/render.h"
#include "map/report_plots.h"
#include "navigation/replay.h"
#include "protocol/messages.h"
#include "protocol/queries.h"
#include "protocol/schedule.h"
#include "radio/receive.h"
#include "radio/single_port.h"
#include "radio/tnc.h"
#include "radio/tnc_path.h"
#include "radio/tnc_terminal.h"
#include "reports/direction_finding.h"
#include "reports/grid_squares.h"
#include "station_commands/hooking.h"
#include "station_commands/objects.h"
#include "stations/lists.h"
#include "stations/tables.h"

namespace kv {

namespace {

// Compared against whole elapsed seconds with <=, so a second XMT is accepted from 9.0 s on, not
// from 8.0 s.
constexpr double kXmtSpacing = 8;  // seconds between two XMT commands

bool OnMap(const Kivo& k) { return k.exec.PageName == page::Map; }

// Runs the transmission an XMT answer names, forced past its schedule;
// other answers send nothing.
void XmtSend(Kivo& k, const std::string& answer) {
  // Lives until the function returns, so whichever send runs below runs inside its scope; creating
  // it as an unnamed temporary would end the forcing before the send.
  const ForcedTransmission forced(k);
  if (answer == "A") {
    // In grid or space mode A sends nothing, though the other answers still work there.
    if (!k.cfg.GridMode && !k.cfg.SpaceMode) XmtCheck(k);
  } else if (answer == "B") {
    SendBeacon(k);
  } else if (answer == "M" || answer == "U") {
    // The letter goes along because M and U share this call, and it is what tells them apart.
    SendMsgs(k, answer);
  } else if (answer == "P") {
    SendPosit(k);
  } else if (answer == "O") {
    ObjectPass(k);
  }
}

}  // namespace

void ClearInputRow(Kivo& k) {
  const int row = k.con.Rows - 2;
  k.io.screen.Locate(row, 1);
  k.io.screen.Print(Spaces(80));
  FrameRow(k.con, row, kBlack);
}

// The wait shown is 8 minus the elapsed seconds: 3 elapsed gives 5, and 8 elapsed, still refused,
// gives 0.
std::string XmtRefusal(int wholeSecondsElapsed) {
  return " XMT aborted.  You are transmitting too rapidly.  (Wait" +
         NumText(static_cast<double>(kXmtSpacing) - wholeSecondsElapsed) + " secs)...";
}

void XmtMenu(Kivo& k) {
  ExecState& e = k.exec;
  // Whole seconds count: 8.5 s after the last XMT is still too soon.
  const double elapsed = std::floor(std::fabs(k.io.clock.Timer() - e.LastXmtTime));
  // A refusal returns before LastXmtTime is touched, so pressing the key repeatedly does not
  // lengthen the wait.
  if (elapsed <= kXmtSpacing) {
    BottomLine(k.con, XmtRefusal(static_cast<int>(elapsed)), kYellow);
    return;
  }
  const std::string answer = MenuPrompt(k.con, kXmtPrompt);
  // Cancelling leaves here, before the time is stamped, so it costs no waiting period.
  if (answer.empty()) return;
  XmtSend(k, answer);
  BottomLine(k.con, " Transmitting...", kYellow);
  Delay(k.con, 1);
  BottomLine(k.con, "", kBlack);
  // Stamped after the send and the one-second notice, so the spacing runs from the end of this
  // command rather than from the key press.
  e.LastXmtTime = k.io.clock.Timer();
}

void FileMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, kFilePrompt);
  if (answer == "A" || answer == "L") {
    ReloadBackup(k);  // KeyCode holds the answer: A appends, L replaces
  } else if (answer == "D") {
    RunDosShell(k);
    k.exec.MapStale = true;
  } else if (answer == "O") {
    OrderLists(k);
    ShowLatestList(k);
  } else if (answer == "R") {
    ReplayTrackFile(k, PlotCapGrid);
    // Housekeeping runs at once here instead of waiting for the main loop's 4.5 s check.
    Housekeeping(k);
  } else if (answer == "S") {
    SaveStationPicture(k);
  } else if (answer == "Z") {
    ZeroMem(k);
    k.exec.MapStale = true;
    ShowLatestList(k);
  } else if (answer == "N") {
    std::string dir;
    AskLine(k.con, dir, "Enter path for BACKUP file");
    std::string period;
    AskLine(k.con, period, "Enter update periodicity in Seconds");
    // Fractions are dropped before the range test: 30.9 becomes 30, while 0.5 becomes 0 and is
    // stored as 0, as are negative values and those from 1e7 up.
    const double seconds = std::floor(Val(period));
    // Both settings are replaced only after both questions; the old directory is not offered as a
    // default, since dir starts empty.
    k.cfg.CopyDir = Trim(dir);
    k.cfg.CopyPeriod = seconds > 0 && seconds < 1e7 ? static_cast<float>(seconds) : 0;
  }
}

void InputsMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, kInputsPrompt);
  if (answer == "A") {
    if (OnMap(k)) AddObject(k);
  } else if (answer == "P") {
    PhgEntry(k);
  } else if (answer == "D") {
    DfBearingEntry(k);
    // Entry 0 is the station's own record, drawn again so the map shows the new bearing; the
    // cursor is plotted last, over the drawing. Off the map nothing needs drawing.
    if (OnMap(k) && !k.st.PList.empty()) {
      float range = 0;
      const float mark = k.st.MarkFlag.empty() ? 0 : k.st.MarkFlag[0];
      DrwUnit(k, range, k.st.PList[0], mark, std::string(), 0, 0);
      PlotCur(k);
    }
  } else if (answer == "H") {
    VehicleHeadingEntry(k);
  } else if (answer == "M") {
    EditOwnPosition(k);
    // The own latitude and longitude kept with the settings follow the record.
    if (!k.st.PList.empty()) {
      // Read back from the record, so the settings match what the edit really left there, even if
      // it changed nothing.
      const RecordPos own = RecordPosition(k.st.PList[0]);
      k.cfg.OwnLat = own.lat;
      k.cfg.OwnLon = own.lon;
    }
  } else if (answer == "S") {
    CopyOwnSite(k, '*');
  } else if (answer == "U") {
    CopyOwnSite(k, '+');
  }
}

void ShowJustKey(Kivo& k) {
  // False means nothing was chosen to show: only the prompt's row is wiped and the current page
  // stays.
  if (!ShowJustMenu(k)) {
    ClearInputRow(k);
    return;
  }
  // The positions list applies the selection itself; from any other page the result is shown on
  // the map, which becomes the current page.
  if (StartsWith(k.exec.PageName, page::Positions)) ShowJustPositions(k, k.map.plot.ShowJust);
  else ShowMapPage(k);
}

void MapMenu(Kivo& k) {
  // MapCommands does its own work for the other answers; only P comes back to open the second
  // menu.
  if (MapCommands(k) == "P") PlotsMenu(k);
}

void PlotsMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, kPlotsPrompt);
  if (answer == "C") {
    PlotCapGrid(k);
  } else if (answer == "D") {
    PlotDfStations(k);
  } else if (answer == "H") {
    PlotHeardStations(k, true);
  } else if (answer == "N") {
    PlotHeardStations(k, false);
  } else if (answer == "F") {
    FadeDfPlot(k);
  } else if (answer == "G") {
    PlotGridSquares(k);
  } else if (answer == "R") {
    PlotRangeRings(k);
  } else if (answer == "P") {
    k.map.plot.PhgMode = -1;  // every station with its power-height-gain circle
    // Setting the mode draws nothing by itself, and this menu can be opened off the map, so the
    // page is switched and redrawn.
    ShowMapPage(k);
  }
}

void OperationsMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, kOperationsPrompt);
  if (answer == "C") {
    const std::string port = MenuPrompt(k.con, kCommPrompt);
    // Unlike the other menus, an empty answer acts here: Enter or a timeout at the port question
    // opens the TNC terminal. G and D use HspTerminal only when their setting is on, and otherwise
    // fall through to AuxTerminal like the remaining answers.
    if (port == "T" || port.empty()) TncTerminal(k, "", "Entering CMD: mode...");
    else if ((port == "G" && k.cfg.SinglePortGps) || (port == "D" && k.cfg.Dfsp)) HspTerminal(k);
    else if (!AuxTerminal(k)) return;  // its note stays on the screen
  } else if (answer == "D") {
    DigipathMenu(k);
    FlagLine(k.con, k.cfg);
  } else if (answer == "F") {
    FindStation(k);
  } else if (answer == "P") {
    // With transmission switched off the ping is dropped silently.
    if (k.cfg.Transmit) SendPacket(k, "Ping! (test pkt" + k.cfg.DigiPath + ")", 2);
  } else if (answer == "Q") {
    SendQuery(k);
  } else if (answer == "R") {
    ReplayStationTrack(k, PlotCapGrid);
    Housekeeping(k);
  } else if (answer == "U") {
    EnterPath(k);
  }
  // Clears the status row after every path except a refused AuxTerminal, which returns early; a
  // new branch that leaves a message there must return early too.
  StatusRow(k.con, "", kBlack);
}

}  // namespace kv
