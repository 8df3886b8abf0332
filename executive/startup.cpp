// Start-up: everything between the command line and the first loop pass.
#include "executive/startup.h"

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/keys.h"
#include "executive/station_files.h"
#include "map/maps.h"
#include "map/projection.h"
#include "map/render.h"
#include "map/symbols.h"
#include "protocol/queries.h"
#include "radio/port_errors.h"
#include "radio/receive.h"
#include "radio/tnc.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

bool SetUpDisplay(Kivo& k, int mode) {
  Screen& s = k.io.screen;
  Console& c = k.con;
  if (!s.SetMode(mode)) return false;
  c.ScreenMode = mode;
  if (s.Height() == 350) {
    c.HalfHeight = 175;
    c.Aspect = 1;
  } else {
    c.HalfHeight = 100;
    c.Aspect = 0.5714286f;
  }
  c.RowHeight = 14 * c.Aspect;

  // 43 text rows? Then back to 25.
  c.MaxRows = s.SetTextRows(43) ? 43 : 25;
  s.SetTextRows(25);
  c.Rows = 25;

  // A second page?
  c.TwoPages = s.SetPages(0, 1);
  s.SetPages(0, 0);
  c.VisiblePage = 0;
  return true;
}

namespace {

// The cursor circle, drawn in the corner of the cleared screen and saved.
void TakeCursorSprite(Kivo& k) {
  Screen& s = k.io.screen;
  s.Circle(4, 3, 4, kYellow);
  k.exec.CursorSprite = s.Get(0, 0, 8, 6);
}

}  // namespace

bool SwitchScreenMode(Kivo& k, int mode) {
  if (!SetUpDisplay(k, mode)) return false;
  // The cursor keeps its round shape in the new mode's pixels.
  TakeCursorSprite(k);
  k.io.screen.FillBox(0, 0, 8, 6, kBlack);
  // The projection follows HalfHeight and Aspect; the map is drawn anew.
  SetViewScale(k);
  LayOutRows(k);
  k.exec.MapStale = true;
  return true;
}

bool BeginStartUp(Kivo& k, const std::string& commandLine, std::string* error) {
  ExecState& e = k.exec;
  Screen& s = k.io.screen;

  // 1. Tables and the first state.
  e.Version = "7.4";
  CreateTables(k);
  s.Cls();
  e.PageName = page::Other;
  k.con.Rows = k.con.MaxRows = 25;  // the speaker always plays in the background

  // 2-4. Graphics mode, with its fall-backs (9, then 8, then 2), 43 text
  // rows, a second page.
  bool displayUp = false;
  for (int mode : {9, 8, 2}) {
    if ((displayUp = SetUpDisplay(k, mode))) break;
  }
  if (!displayUp) {
    if (error) *error = "the display accepts none of the graphics modes 9, 8 and 2";
    return false;
  }

  // 5. Mouse.
  e.MousePresent = k.io.mouse.Reset();
  if (e.MousePresent) {
    // A driver reset puts the pointer in the middle of the screen; the map
    // cursor follows the pointer only once it really moves.
    k.io.mouse.SetPosition(320, static_cast<int>(k.con.HalfHeight));
    k.map.MouseX = 320;
    k.map.MouseY = static_cast<int>(k.con.HalfHeight);
  }

  // 6. Projection: the figures follow HalfHeight and Aspect; the view
  // scale is derived from them and the range.
  SetViewScale(k);

  // 7. The cursor sprite.
  TakeCursorSprite(k);

  // 8. Errors from here on go to the one error handler: no exceptions
  // leave the routines, failures are flags and ErrorCode.

  // 9. Defaults, the command line, the first screen.
  k.cfg = Settings{};
  e.HookedIndex = -1;
  e.CommandLine = commandLine;
  for (int i = 0; i < 20; ++i) k.io.keyboard.ReadKey();
  ApplyConfigSwitch(k, commandLine);
  LayOutRows(k);
  StatusRow(k.con, " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**", kLightRed);
  LoadSymbolStrings(k);
  LoadQueryText(k);
  return true;
}

bool FinishStartUp(Kivo& k) {
  ExecState& e = k.exec;
  const Settings& c = k.cfg;

  // 10, 11. Without its map list the program cannot run: it stops here,
  // before a station picture is loaded or a port opened.
  ReadConfig(k);
  if (e.FeedLoginGiven) k.cfg.FeedLogin = e.FeedLoginOption;
  ReadMapList(k);
  if (!k.con.EndFault.empty()) return false;

  // 12. "/B": the last station picture.
  if (e.ReloadBackupAtStart) {
    LoadBackupAtStart(k);
    e.MapStale = true;
  }

  // 13. With a GPS the own position waits for the first fix.
  if (c.GpsOnAux || c.SinglePortGps || c.HspSwitching) {
    if (!k.st.PList.empty()) SetMid(k.st.PList[0], Through(plist::Latitude, plist::LonDigits), "0000.00N/00000.00");
    ShowPositionList(k);
  } else if (!e.ReloadBackupAtStart) {
    RedrawMap(k);
    e.PageName = page::Map;  // the map is what is shown now, so the map keys apply
  }
  if (!k.con.EndFault.empty()) return false;

  // 14. Ports and the TNC; what the TNC said meanwhile is dropped.
  e.HookedIndex = -1;
  OpenPorts(k);
  TncDelay(k, 0.02);
  if (k.radio.Tnc) PortRead(k, *k.radio.Tnc, PortWaiting(k, *k.radio.Tnc));
  e.FileName = "COMM";
  // The screen saver counts from the start, not from midnight.
  e.LastKeyTime = k.io.clock.Timer();
  return true;
}

bool StartUp(Kivo& k, const std::string& commandLine, std::string* error) {
  if (!BeginStartUp(k, commandLine, error)) return false;
  if (!FinishStartUp(k)) {
    if (error) *error = k.con.EndFault;
    return false;
  }
  return true;
}

}  // namespace kv
