// Net control, status lines, QRT, dozing, set-up and the notices after a key.
#include "executive/mode_keys.h"

#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/help.h"
#include "executive/setup_menu.h"
#include "protocol/messages.h"
#include "radio/tnc_path.h"
#include "reports/dx_cluster.h"
#include "stations/lists.h"

namespace kv {

// Keys that change a mode update its state and then redraw the line that shows it. NetPointer
// doubles as the on-off flag of net control: zero is off, and otherwise RefreshNotices puts the
// notice back on the bottom line. DozeKey branches on Dozing, so a second press shows the latest
// list.
void NetControlKey(Kivo& k) {
  ExecState& e = k.exec;
  if (e.NetPointer != 0) {
    e.NetPointer = 0;
    BottomLine(k.con, "", kBlack);
    return;
  }
  std::string answer;
  AskLine(k.con, answer, "Enter cycle period");
  const double period = Val(answer);
  // Without a usable period net control stays off rather than cycling on
  // every housekeeping pass.
  if (!(period > 0 && period < 86400)) {
    ModeLine(k.con, k.cfg);
    return;
  }
  e.NetPeriod = static_cast<float>(period);
  e.NetPointer = 1;
  e.NetCycleTime = k.io.clock.Timer();
  ModeLine(k.con, k.cfg);
}

void ModeLineKey(Kivo& k) { ModeLine(k.con, k.cfg); }

void QrtKey(Kivo& k) {
  k.cfg.Qrt = !k.cfg.Qrt;
  FlagLine(k.con, k.cfg);
}

void DozeKey(Kivo& k) {
  ExecState& e = k.exec;
  if (k.con.Dozing) {
    ShowLatestList(k);
    return;
  }
  k.con.Dozing = true;
  k.io.screen.SetMode(0);
  k.con.VisiblePage = 0;
  e.MapStale = true;
  e.PageName = page::Doze;
}

void SetupKey(Kivo& k) {
  const std::string answer = SetupMenu(k);
  if (answer == "SAVE") {
    SaveConfig(k);
  } else if (answer == "DoPos") {
    ShowPositionList(k);
    FlagLine(k.con, k.cfg);
  }
}

void UnprotoKey(Kivo& k) {
  k.exec.PageName = page::Via;
  k.exec.FileName = "UNPROTO.sys";
  TextViewer(k, "SYSTEM\\UNPROTO.sys", 0);
  EnterPath(k);
}

void EraseBulletinsKey(Kivo& k) {
  if (k.exec.PageName == page::Bulletins) EraseBulletins(k);
}

void DxAltAKey(Kivo& k) {
  // On the map the help page's "ALL DX call areas": every prefix where it
  // lies; on the other pages the list of all spots.
  if (k.exec.PageName == page::Map) PrefixMap(k);
  else DxSpotList(k);
}

void DxFilterKey(Kivo& k) {
  // The filter is settled first, so the list is drawn with the new choice.
  DxSpotFilter(k);
  ShowAllList(k);
}

void RefreshNotices(Kivo& k) {
  if (k.exec.NetPointer != 0) BottomLine(k.con, kNetControlNotice, kLightRed);
  BulletinNotice(k);
}

void NetControlNotice(Kivo& k) {
  if (k.exec.NetPointer == 0 || k.con.Dozing || k.exec.ScreenSaved) return;
  BottomLine(k.con, kNetControlNotice, kLightRed);
}

void ResetShowJust(Kivo& k) {
  // Both fields are reset together, so no old selection text remains while all stations are shown.
  k.map.plot.ShowAll = true;
  k.map.plot.ShowJust.clear();
}

}  // namespace kv
