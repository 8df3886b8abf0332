// Keyboard dispatch and the commands of the executive's own keys.
#include "executive/keys.h"

#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/controls_menu.h"
#include "executive/help.h"
#include "executive/map_keys.h"
#include "executive/menus.h"
#include "executive/mode_keys.h"
#include "executive/station_files.h"
#include "executive/station_keys.h"
#include "map/render.h"
#include "navigation/gps.h"
#include "protocol/messages.h"
#include "protocol/schedule.h"
#include "radio/tnc.h"
#include "reports/dx_cluster.h"
#include "reports/telemetry.h"
#include "reports/weather.h"
#include "stations/lists.h"
#include "stations/traffic.h"

namespace kv {

const std::map<std::string, KeyCommand>& SingleKeyTable() {
  static const std::map<std::string, KeyCommand> table = {
      {key::Enter, EnterKey},
      {"A", ShowAllList},
      {"B", BulletinPage},
      {"C", ControlsKey},
      {"D", DeleteKey},
      {"E", EraseOwnMessages},
      {"F", FileMenu},
      {"G", GoToStationKey},
      {"H", ShowHeardLog},
      {"?", HelpMenu},
      {"I", InputsMenu},
      {"J", ShowJustKey},
      {"K", KillKey},
      {"L", ShowLatestList},
      {">", ShowLatestList},
      {"M", MapMenu},
      {"N", NextWeatherKey},
      {"O", OperationsMenu},
      {"P", ShowPositionList},
      {"Q", QuitCommand},
      {"R", ShowStationMessages},
      {"S", EnterMessage},
      {"T", ShowTrafficPage},
      {"U", UnprotoKey},
      {"V", ShowViewPage},
      {"W", WxCommandsMenu},
      {"X", XmtMenu},
      {"Y", PerspectiveKey},
      // Z: nothing.
      {"+", NextStationKey},
      {"-", PreviousStationKey},
      {"1", DigitKey},
      {"2", DigitKey},
      {"3", DigitKey},
      {"4", DigitKey},
      {"5", DigitKey},
      {"6", DigitKey},
      {"7", DigitKey},
      {"8", DigitKey},
      {"9", DigitKey},
      {" ", SpaceCommand},
      {"#", ShowJustStationsKey},
      {"*", ShowJustStationsKey},
      {key::Ctrl('N'), NetControlKey},
      {key::Tab, ModeLineKey},
      {key::Esc, EscKey},
  };
  return table;
}

const std::map<char, KeyCommand>& ExtendedKeyTable() {
  // Scan characters after upper-casing: Ctrl-PgDn ("v") is "V".
  static const std::map<char, KeyCommand> table = {
      {key::PgUp[1], PageUpKey},
      {key::PgDn[1], PageDownKey},
      {key::CtrlPgUp[1], CtrlPageUpKey},
      {'V', CtrlPageDownKey},
      {key::Home[1], HomeKey},
      {key::Ins[1], InsertKey},
      {key::Right[1], RightKey},
      {key::Left[1], LeftKey},
      {key::Up[1], UpKey},
      {key::Down[1], DownKey},
      {key::End[1], EndKey},
      {key::Alt('A')[1], DxAltAKey},
      {key::Alt('B')[1], EnterBeaconText},
      {key::Alt('E')[1], EraseBulletinsKey},
      {key::Alt('F')[1], DxFilterKey},
      {key::Alt('T')[1], TelemetryPage},
      {key::Alt('S')[1], SetupKey},
      {key::F1[1], HelpMenu},
      {key::F2[1], EnterMessage},
      {key::F3[1], ScaleDownKey},
      {key::F4[1], ScaleUpKey},
      {key::F5[1], FadePointKey},
      {key::F6[1], QrtKey},
      {key::F7[1], ToggleRows},
      {key::F8[1], ForceGpsRead},
      {key::F9[1], FitKey},
      {key::F10[1], DozeKey},
  };
  return table;
}

KeyCommand FindKeyCommand(const std::string& rawKey) {
  const std::string key = Upper(rawKey);
  if (key.size() == 1) {
    const auto& table = SingleKeyTable();
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
  }
  if (key.size() == 2 && key[0] == '\0') {
    const auto& table = ExtendedKeyTable();
    auto it = table.find(key[1]);
    return it != table.end() ? it->second : nullptr;
  }
  return nullptr;
}

void KeyDispatch(Kivo& k) {
  ExecState& e = k.exec;
  // A queued key goes first; the keyboard keeps its own key for the next
  // pass instead of losing it under the queued one.
  if (!e.PendingKey.empty()) {
    e.LineBuffer = e.PendingKey;
    e.PendingKey.clear();
  } else if (e.LineBuffer.empty()) {
    e.LineBuffer = k.io.keyboard.ReadKey();
  }
  BlinkCursor(k);
  if (e.LineBuffer.empty()) return;

  e.LineBuffer = Upper(e.LineBuffer);
  k.con.KeyCode = e.LineBuffer;
  const std::string key = e.LineBuffer;
  if (e.ScreenSaved) {
    // The first key after the screen saver brings the picture back.
    e.ScreenSaved = false;
    e.MapStale = true;
    if (e.PageName == page::Map) RedrawMap(k);
  }
  if (KeyCommand command = FindKeyCommand(key)) command(k);
  // Whatever the command left there (its key, a menu's answer) is done
  // with: after an extended key too, so that no answer steers the next
  // command or the transmit scheduler.
  e.LineBuffer.clear();
  k.con.KeyCode.clear();

  e.LastKeyTime = k.io.clock.Timer();
  RefreshNotices(k);
  if (k.con.Dozing) {
    k.io.screen.Locate(1, 60);
    k.io.screen.Print(" SCREEN is DOZing...");
    e.PageName = page::Doze;
  }
  if (e.PageName != page::Map) {
    e.HookedIndex = -1;
    ResetShowJust(k);
  }
  if (e.PageName == page::View) RefreshViewPage(k);
  // The on-screen help lives on while it scrolls or the help menu (F1 or
  // its twin ?) is asked again; its O answer starts the list.
  if (key != key::Up && key != key::Down && key != key::F1 && key != "?") e.HelpIndex = 0;
}

namespace {

// The quit's save failed: the operator is told, here and on the error
// output, and chooses. true: quit without the picture (a second Q).
bool QuitUnsaved(Kivo& k) {
  const std::string& why = k.exec.QuitSaveError;
  LogNote(k.con, "the station picture was not saved: " + why + "; KIVO goes on");
  Beep(k.con, Alert::Warning);
  BottomLine(k.con, " STATION PICTURE NOT SAVED: " + why, kLightRed);
  if (MenuPrompt(k.con, "FILE-SAVE elsewhere or free space. Q quits UNSAVED, other keys go back") != "Q") return false;
  k.exec.UnsavedQuit = true;
  return true;
}

}  // namespace

void QuitCommand(Kivo& k) {
  ExecState& e = k.exec;
  Screen& s = k.io.screen;
  TextPage(k.con);
  e.PageName = page::Other;
  static const char* const kQuitLines[] = {
      " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
      " command.  To also save a Track History and Beacon log, you must give a name",
      " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
      " and HST files are saved.   Default filenames include  date/time as follows:",
      "",
      "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST",
  };
  int row = 1;
  for (std::string line : kQuitLines) {
    // The demo saves its picture under a name of its own.
    const size_t at = row == 1 ? line.find("BACKUP.BK") : std::string::npos;
    if (at != std::string::npos) line.replace(at, 9, Pad(e.BackupName, 9));
    s.Locate(row++, 1);
    s.Print(line);
  }
  // The warning goes on the cleared screen, where it stays readable.
  const std::string restore = "SYSTEM\\RESTORE.TNC";
  if (!k.io.files.Exists(restore)) {
    s.Locate(k.con.Rows - 4, 1);
    s.Print("File " + restore + " not found!...");
  }
  s.Locate(static_cast<int>(std::lround(0.4 * k.con.Rows)), 1);
  s.Print(" Hit RETURN to go back to program.  Hit Q to quit..");
  std::string answer;
  while (!StopRequested(k.con)) {
    answer = k.io.keyboard.ReadKey();
    if (!answer.empty()) break;
    WaitStep(k.con);
  }
  if (Upper(answer) == "Q") {
    // The end came: the run's picture is the quit screen, before the
    // questions and notes of the end.
    TakeEndScreen(k.con);
    // The beacon question is asked while the program still waits for keys.
    RestoreTnc(k);
    // The save name is asked while keys are still read. A failed save
    // leaves the choice to the operator, unless the program is ending
    // anyway (the window closed, a signal).
    if (SaveBackupAtQuit(k) || StopRequested(k.con) || QuitUnsaved(k) || StopRequested(k.con)) {
      RequestEnd(k.con);
      return;
    }
    // The program stays: the picture is still only in memory, and the TNC
    // is set up again for it.
    k.con.EndScreen.reset();
    k.exec.QuitSaveDone = false;
    k.radio.TncRestored = false;
    InitTnc(k);
  }
  if (k.con.QuitRequested) return;  // the window closed while asking
  std::string show = "X";
  AskLine(k.con, show, "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
}

void SpaceCommand(Kivo& k) {
  ExecState& e = k.exec;
  bool stale = e.MapStale;
  if (k.con.Dozing) {
    k.con.Dozing = false;
    k.io.screen.SetMode(k.con.ScreenMode);
    LayOutRows(k);
    stale = true;
  }
  // Every station shown again, no borders, hierarchy or circles: a map
  // drawn with any of them is no longer the one to show.
  MapState& m = k.map;
  PlotState& ps = m.plot;
  if (!ps.ShowAll || !ps.ShowJust.empty() || m.BordersShown || m.HierarchyOn || ps.PhgMode != 0) stale = true;
  ps.ShowAll = true;
  ps.ShowJust.clear();
  m.BordersShown = false;
  m.HierarchyOn = false;
  ps.PhgMode = 0;
  ps.DfPlot.clear();
  e.PageName = page::Map;
  Screen& s = k.io.screen;
  if (k.con.TwoPages && !stale && s.ShownPage() == 0) {
    // The map on the second page is current: show it without drawing.
    s.SetPages(1, 1);
    k.con.VisiblePage = 1;
    return;
  }
  RedrawMap(k);
}

void LayOutRows(Kivo& k) {
  ExecState& e = k.exec;
  k.con.RowHeight = (k.con.Rows == 25 ? 14 : 8) * k.con.Aspect;
  if (k.con.MaxRows != 43) return;
  k.io.screen.SetTextRows(k.con.Rows);
  k.io.screen.Locate(15, 10);
  k.io.screen.Print(k.con.Rows == 25 ? "LOW res 25 line mode.  Hit any KIVO command to continue..."
                                 : "HIGH RESOLUTION 43 LINE MODE.  Hit any KIVO command to continue...");
  e.MapStale = true;
}

void ToggleRows(Kivo& k) {
  k.con.Rows = k.con.Rows != k.con.MaxRows ? k.con.MaxRows : 25;
  LayOutRows(k);
}

}  // namespace kv
