#include "radio/single_port.h"

#include "common/console.h"
#include "common/program.h"
#include "radio/tnc_terminal.h"

namespace kv {

void SetSwitch(Kivo& k, bool toGps) {
  RadioState& r = k.radio;
  const double now = k.io.clock.Timer();
  if (toGps) {
    if (r.Tnc) r.Tnc->SetDtr(false);
    r.TncDtr = false;
    r.SwitchTime = now;
    StatusField(k.con, " Toggling for NMEA...", kLightGreen);
  } else {
    if (r.Tnc) {
      r.Tnc->SetDtr(true);
      r.Tnc->SetRts(true);
    }
    r.TncDtr = true;
    StatusField(k.con, " HSP returned to TNC...", kLightRed);
    r.LastGpsReadTime = now;
  }
}

void HspTerminal(Kivo& k) { TncTerminal(k, "G", "Entering HSP: mode..."); }

}  // namespace kv
