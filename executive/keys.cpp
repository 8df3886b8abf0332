// Keyboard dispatch and the commands of the executive's own keys.
#include "executive/keys.h"

#include "common/text.h"
#include "executive/operator.h"
#include "executive/pending.h"
#include "executive/program.h"
#include "map/render.h"

namespace kv {

const std::map<std::string, KeyCommand>& SingleKeyTable() {
  static const std::map<std::string, KeyCommand> table = {
      {"Q", QuitCommand},
      {" ", SpaceCommand},
  };
  return table;
}

const std::map<char, KeyCommand>& ExtendedKeyTable() {
  static const std::map<char, KeyCommand> table = {
      {'A', ToggleRows},  // F7
  };
  return table;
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
  e.KeyCode = e.LineBuffer;
  const std::string key = e.LineBuffer;
  if (e.ScreenSaved) {
    // The first key after the screen saver only brings the picture back.
    e.ScreenSaved = false;
    e.MapStale = true;
  }
  if (key.size() == 1) {
    const auto& table = SingleKeyTable();
    auto it = table.find(key);
    if (it != table.end()) it->second(k);
    e.LineBuffer.clear();
    e.KeyCode.clear();
  } else if (key.size() == 2 && key[0] == '\0') {
    const auto& table = ExtendedKeyTable();
    auto it = table.find(key[1]);
    if (it != table.end()) it->second(k);
  }

  e.LastKeyTime = k.io.clock.Timer();
  RefreshNotices(k);
  if (e.Dozing) {
    k.io.screen.Locate(1, 60);
    k.io.screen.Print(" SCREEN is DOZing...");
    e.PageName = "DOZ";
  }
  if (e.PageName != "MAP") {
    e.HookedIndex = -1;
    ResetShowJust(k);
  }
  if (e.PageName == "VIEW") RefreshViewPage(k);
  if (key != key::Up && key != key::Down && key != key::F1) e.HelpIndex = 0;
}

void QuitCommand(Kivo& k) {
  ExecState& e = k.exec;
  Screen& s = k.io.screen;
  const std::string restore = "SYSTEM\\RESTORE.TNC";
  if (!k.io.files.Exists(restore)) {
    s.Locate(e.Rows - 4, 1);
    s.Print("File " + restore + " not found!...");
  }
  StatusRow(k, " QUIT KIVO?  Hit  Q  again to quit, any other key to resume...", 14);
  std::string answer;
  while (!StopRequested(k)) {
    answer = k.io.keyboard.ReadKey();
    if (!answer.empty()) break;
    WaitStep(k);
  }
  StatusRow(k, "", 0);
  if (Upper(answer) == "Q") {
    e.QuitRequested = true;
    return;
  }
  if (e.QuitRequested) return;  // the window closed while asking
  std::string show = "X";
  AskLine(k, show, "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
}

void SpaceCommand(Kivo& k) {
  ExecState& e = k.exec;
  if (e.Dozing) {
    e.Dozing = false;
    k.io.screen.SetMode(e.ScreenMode);
    LayOutRows(k);
  }
  e.PageName = "MAP";
  RedrawMap(k);
}

void LayOutRows(Kivo& k) {
  ExecState& e = k.exec;
  e.RowHeight = (e.Rows == 25 ? 14 : 8) * e.Aspect;
  if (e.MaxRows != 43) return;
  k.io.screen.SetTextRows(e.Rows);
  k.io.screen.Locate(15, 10);
  k.io.screen.Print(e.Rows == 25 ? "LOW res 25 line mode.  Hit any KIVO command to continue..."
                                 : "HIGH RESOLUTION 43 LINE MODE.  Hit any KIVO command to continue...");
  e.MapStale = true;
}

void ToggleRows(Kivo& k) {
  ExecState& e = k.exec;
  e.Rows = e.Rows != e.MaxRows ? e.MaxRows : 25;
  LayOutRows(k);
}

}  // namespace kv
