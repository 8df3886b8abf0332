// SETUP GPS OPTNS: which navigation input the station takes and how.
#include "executive/gps_options.h"

#include "common/console.h"
#include "common/program.h"
#include "navigation/nmea.h"
#include "radio/single_port.h"

namespace kv {

void GpsOptionsMenu(Kivo& k) {
  Settings& c = k.cfg;
  const std::string answer =
      MenuPrompt(k.con, "GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync");
  if (answer == "A") {
    c.Arnav = true;
  } else if (answer == "D") {
    c.Dgps = !c.Dgps;
  } else if (answer == "G") {
    c.GgaUse = !c.GgaUse;
  } else if (answer == "H") {
    c.HspSwitching = true;
    c.SinglePortGps = true;
    c.OwnReportInterval = kSinglePortReportInterval;
    c.GpsInputOff = false;
  } else if (answer == "K") {
    c.StreetOutput = true;
  } else if (answer == "N") {
    SetNmeaLog(k, k.nav.NmeaLogName.empty());
  } else if (answer == "O") {
    c.GpsInputOff = !c.GpsInputOff;
    // The switch is not checked while the input is off: one left at the
    // GPS would keep the TNC off the port until the input came back.
    if (c.GpsInputOff && c.HspSwitching && !k.radio.TncDtr) SetSwitch(k, false);
  } else if (answer == "S") {
    c.SinglePortGps = true;
    c.OwnReportInterval = kSinglePortReportInterval;
  } else if (answer == "T") {
    c.GpsTimeSync = true;
  }
}

}  // namespace kv
