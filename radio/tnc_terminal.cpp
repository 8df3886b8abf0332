#include "radio/tnc_terminal.h"

#include <cmath>
#include <string>

#include "common/console.h"
#include "common/platform/keyboard.h"
#include "common/program.h"
#include "common/text.h"
#include "radio/port_errors.h"
#include "radio/receive.h"
#include "radio/single_port.h"
#include "radio/tnc.h"

namespace kv {

namespace {

constexpr char kShownBackspace = 22;  // the mark left where a typed character was rubbed out

// Sets the TNC up for a keyboard conversation with a connected station.
void ConnectedModeSetup(Kivo& k, const std::string& firstLine, bool connectNotice) {
  Screen& s = k.io.screen;
  TncWrite(k, std::string(1, kCtrlC));
  TncDelay(k, 0.1);
  s.Cls();
  s.Print(firstLine);
  s.NewLine();
  s.NewLine();
  s.Locate(3, 1);
  for (const char* command : {"FLOW on", "BK off", "Echo ON"}) WriteTncCommand(k, command);
  if (connectNotice) {
    TncDelay(k, 0.2);
    WriteTncCommand(k, "K");
  }
  StatusRow(k.con, "***  KIVO is suspended.   Hit F8 to toggle HSP.   To restore KIVO, hit ESC  ***", kBlack);
  s.Locate(3, 1);
}

// The TNC's bytes at the cursor; a "\" that a TNC echoes for a rubbed-out
// character is not shown right after a Backspace typed here.
void ShowTncBytes(Kivo& k, const std::string& bytes, bool& afterBackspace, bool& afterCr) {
  Screen& s = k.io.screen;
  for (char c : bytes) {
    if (c == '\\' && afterBackspace) {
      afterBackspace = false;
      continue;
    }
    afterBackspace = false;
    if (c == '\b') {
      if (s.CursorCol() > 1) s.Locate(s.CursorRow(), s.CursorCol() - 1);
      continue;
    }
    ShowPortBytes(s, std::string(1, c), afterCr);
  }
}

// Gives the TNC its monitoring settings back after the operator's session.
void LeaveTerminal(Kivo& k) {
  TncWrite(k, std::string(1, kCtrlC));
  TncWrite(k, "Echo OFF");
  TncDelay(k, 0.02);
  TncWrite(k, "\rFLOW off");
  TncDelay(k, 0.02);
  TncWrite(k, "\rMCON off");
  TncDelay(k, 0.02);
  TncWrite(k, "\rD\rCONV\r");
  TncDelay(k, 0.02);
}

}  // namespace

void TncTerminal(Kivo& k, const std::string& mode, const std::string& firstLine) {
  ExecState& e = k.exec;
  RadioState& r = k.radio;
  if (!k.cfg.TncPortInUse || !r.Tnc) return;
  e.ErrorSite = "TNCcomms";
  const bool toGps = mode == "G";
  SetSwitch(k, toGps);
  if (StartsWith(firstLine, "*** CONN")) {
    Beep(k.con, Alert::Connected);
    ConnectedModeSetup(k, firstLine, true);
  } else if (StartsWith(firstLine, "Entering")) {
    ConnectedModeSetup(k, firstLine, false);
  }

  TncDelay(k, 0.01);
  r.PartialLine.clear();
  while (r.Tnc->Waiting() > 0) r.Tnc->Read(r.Tnc->Waiting());
  Screen& s = k.io.screen;
  if (k.con.ScreenMode != 2) s.Color(kWhite, kBlue);
  // A TNC that cannot do everything (a KISS TNC: no connected mode) says so.
  if (const std::string limits = r.Tnc->Limits(); !limits.empty()) {
    if (s.CursorCol() > 1) s.NewLine();
    s.Print(limits);
    s.NewLine();
  }
  const double limit = 120 + 120.0 * e.HfFactor;
  double lastKey = k.io.clock.Timer();
  bool afterBackspace = false, afterCr = false;
  bool restore = true;
  bool atGps = toGps;
  while (!StopRequested(k.con)) {
    if (const int waiting = PortWaiting(k, *r.Tnc); waiting > 0) {
      ShowTncBytes(k, PortRead(k, *r.Tnc, waiting), afterBackspace, afterCr);
    }
    const std::string key = k.io.keyboard.ReadKey();
    if (key.empty()) {
      if (std::fabs(k.io.clock.Timer() - lastKey) > limit) break;
      WaitStep(k.con, 0.02);
      continue;
    }
    lastKey = k.io.clock.Timer();
    if (key == key::Esc) break;
    if (key == key::Alt('X')) {
      restore = false;
      break;
    }
    if (key == key::F8) {
      // The switch's note goes to the status field; the conversation
      // carries on where it stood.
      const int row = s.CursorRow(), col = s.CursorCol();
      atGps = !atGps;
      SetSwitch(k, atGps);
      s.Locate(row, col);
      continue;
    }
    if (key.size() != 1) continue;  // other extended keys mean nothing to a TNC
    TncWrite(k, key);
    if (key == key::Backspace) {
      if (s.CursorCol() > 1) s.Locate(s.CursorRow(), s.CursorCol() - 1);
      const int row = s.CursorRow(), col = s.CursorCol();
      s.Print(std::string(1, kShownBackspace));
      s.Locate(row, col);
      afterBackspace = true;
    }
  }
  if (restore) LeaveTerminal(k);
  if (k.con.ScreenMode != 2) s.Color(kWhite, kBlack);
  s.Cls();
  s.Print("KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
  if (atGps || toGps) SetSwitch(k, false);
  e.ErrorSite.clear();
}

void HandleConnectNotice(Kivo& k, const std::string& line) { TncTerminal(k, "", line); }

}  // namespace kv
