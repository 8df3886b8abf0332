// The terminal on the second port (COMM menu): typed keys go to the
// unit, the unit's bytes come to the screen.
#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "radio/port_errors.h"
#include "radio/receive.h"

namespace kv {

void ShowPortBytes(Screen& scr, const std::string& bytes, bool& afterCr) {
  for (char c : bytes) {
    if (c == '\r' || (c == '\n' && !afterCr)) {
      scr.NewLine();
    } else if (c != '\n') {
      if (scr.CursorCol() > 80) scr.NewLine();
      scr.Print(std::string(1, c));
    }
    afterCr = c == '\r';
  }
}

namespace {
constexpr double kNoteHold = 2;  // seconds the no-unit note stays before the menu's page returns
}  // namespace

bool AuxTerminal(Kivo& k) {
  Screen& scr = k.io.screen;
  const Settings& cfg = k.cfg;
  if (!(cfg.GpsOnAux || cfg.WxOnAux || cfg.DfUnit != 0) || !k.radio.Aux) {
    // The menu's page comes back right after: the note is held long enough to read.
    StatusRow(k.con, "COMM port not activated for that device...", kLightRed);
    Delay(k.con, kNoteHold);
    return false;
  }
  SerialPort& aux = *k.radio.Aux;
  const int rows = k.con.Rows;
  scr.Cls();
  scr.Locate(rows, 41);
  scr.Print("[ ***  Hit ESC to return to KIVO *** ]");
  scr.Locate(1, 1);  // the unit's output fills the cleared screen from the top
  bool typing = false;
  bool afterCr = false;
  int col = 1;
  for (;;) {
    if (StopRequested(k.con)) break;
    std::string key = k.io.keyboard.ReadKey();
    if (key == "\x1b") break;
    if (!key.empty()) {
      const int saveRow = scr.CursorRow(), saveCol = scr.CursorCol();
      if (!typing) {
        typing = true;
        col = 1;
        scr.Locate(rows, 1);
        scr.Print(Spaces(79));
      }
      if (col < 80) {
        scr.Locate(rows, col);
        scr.Print(key[0] == '\0' ? std::string(" ") : key.substr(0, 1));
        ++col;
      }
      PortWrite(k, aux, key.substr(0, 1));
      if (key == "\r") {
        PortWrite(k, aux, "\n");
        scr.Locate(rows - 1, 1);
        typing = false;
      } else {
        scr.Locate(saveRow, saveCol);
      }
      continue;
    }
    if (const int waiting = typing ? 0 : PortWaiting(k, aux); waiting > 0) {
      ShowPortBytes(scr, PortRead(k, aux, waiting), afterCr);
      continue;
    }
    WaitStep(k.con, 0.02);
  }
  scr.Cls();
  scr.Print("Enter next KIVO command...");
  return true;
}

}  // namespace kv
