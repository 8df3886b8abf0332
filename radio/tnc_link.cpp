#include "radio/tnc_link.h"

#include <string>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "radio/tnc.h"

namespace kv {

void WatchTncLink(Kivo& k) {
  RadioState& r = k.radio;
  SerialPort* port = r.Tnc.get();
  if (!port) return;
  for (std::string note = port->TakeNotice(); !note.empty(); note = port->TakeNotice()) {
    NoticeField(k.con, note, kLightRed);
    LogNote(k.con, note);
  }
  const bool down = port->LinkDown();
  if (down == k.con.TncLinkDown) return;
  k.con.TncLinkDown = down;
  if (k.exec.PageName == page::Map && !k.con.Dozing && !k.exec.ScreenSaved) ModeLine(k.con, k.cfg);
  if (!down) {
    r.LinkLostShown = false;
    InitTnc(k);
  }
}

bool TncLinkDown(const Kivo& k) { return k.radio.Tnc && k.radio.Tnc->LinkDown(); }

}  // namespace kv
