/*
 * Shares one port between the GPS and the TNC by dropping and raising DTR, with TncDtr recording
 * which side is selected and two time stamps deciding when to change over.
 */
#include "radio/single_port.h"

#include <cmath>

#include "common/console.h"
#include "common/program.h"
#include "radio/tnc_terminal.h"

namespace kv {

namespace {
constexpr double kSwitchTimeout = 2.2;  // seconds the GPS has to answer
}  // namespace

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
    // Restarting the interval here gives the TNC a full GpsReadInterval after a time-out too.
    r.LastGpsReadTime = now;
  }
}

void CheckSwitch(Kivo& k) {
  RadioState& r = k.radio;
  const double now = k.io.clock.Timer();
  if (r.TncDtr && std::fabs(now - r.LastGpsReadTime) > k.cfg.GpsReadInterval) {
    SetSwitch(k, true);
  } else if (!r.TncDtr && std::fabs(now - r.SwitchTime) > kSwitchTimeout) {
    SetSwitch(k, false);
    // Comes after SetSwitch so that it replaces the notice written there.
    StatusField(k.con, " HSP PORT TIME OUT...", kYellow);
  }
}

void HspTerminal(Kivo& k) { TncTerminal(k, "G", "Entering HSP: mode..."); }

}  // namespace kv
