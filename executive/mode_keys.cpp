// Net control, status lines, QRT, dozing, set-up and the notices after a key.
#include "executive/mode_keys.h"

#include <cmath>

#include "common/text.h"
#include "executive/config.h"
#include "executive/operator.h"
#include "executive/pending.h"
#include "executive/program.h"

namespace kv {

void NetControlKey(Kivo& k) {
  ExecState& e = k.exec;
  if (e.NetPointer != 0) {
    e.NetPointer = 0;
    BottomLine(k, "", 0);
    return;
  }
  std::string answer;
  AskLine(k, answer, "Enter cycle period");
  const double period = Val(answer);
  // Without a usable period net control stays off rather than cycling on
  // every housekeeping pass.
  if (!(period > 0 && period < 86400)) {
    ModeLine(k);
    return;
  }
  e.NetPeriod = static_cast<float>(period);
  e.NetPointer = 1;
  e.NetCycleTime = k.io.clock.Timer();
  ModeLine(k);
}

void ModeLineKey(Kivo& k) { ModeLine(k); }

void QrtKey(Kivo& k) {
  k.cfg.Qrt = k.cfg.Qrt ? 0 : -1;
  FlagLine(k);
}

void DozeKey(Kivo& k) {
  ExecState& e = k.exec;
  if (e.Dozing) {
    ShowLatestList(k);
    return;
  }
  e.Dozing = true;
  k.io.screen.SetMode(0);
  e.VisiblePage = 0;
  e.MapStale = true;
  e.PageName = "DOZ";
}

void SetupKey(Kivo& k) {
  const std::string answer = SetupMenu(k);
  if (answer == "SAVE") {
    SaveConfig(k);
  } else if (answer == "DoPos") {
    ShowPositionList(k);
    FlagLine(k);
  }
}

void UnprotoKey(Kivo& k) {
  k.exec.PageName = "VIA";
  k.exec.FileName = "UNPROTO.sys";
  TextViewer(k, "SYSTEM\\UNPROTO.sys", 0);
  EnterDigiPath(k);
}

void EraseBulletinsKey(Kivo& k) {
  if (k.exec.PageName == "BLTNS") EraseBulletins(k);
}

void DxFilterKey(Kivo& k) {
  DxSpotFilter(k);
  ShowAllList(k);
}

void RefreshNotices(Kivo& k) {
  if (k.exec.NetPointer != 0) BottomLine(k, kNetControlNotice, 12);
  BulletinNotice(k);
}

void ResetShowJust(Kivo& k) {
  k.map.plot.ShowAll = true;
  k.map.plot.ShowJust.clear();
}

}  // namespace kv
