#include "executive/port_steps.h"

#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/status_lines.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/housekeeping.h"
#include "navigation/nmea.h"
#include "protocol/decode.h"
#include "protocol/record_update.h"
#include "radio/port_errors.h"
#include "radio/receive.h"
#include "radio/single_port.h"
#include "radio/tnc.h"
#include "reports/direction_finding.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/weather_alarm.h"

namespace kv {

namespace {

// The own record read from a unit goes through the record update; a
// weather report is tested against the alarms first.
void UpdateOwnRecord(Kivo& k, bool weather) {
  k.st.PM = 0;
  if (weather && WeatherAlarmTest(k, k.st.WorkRec) == kLightRed) {
    k.st.AlarmIndex = 0;
    k.st.AlarmRaised = true;
  }
  UpdateRecord(k);
  if (weather) ShowWeatherLine(k, 0);
}

// Lines the GPS reader takes in one go at most: a full set of sentences
// of any receiver, not an endless stream.
constexpr int kGpsLinesPerRead = 24;
constexpr int kStaleInput = 500;  // bytes: older input is dropped unread
constexpr int kStaleBlock = 250;
constexpr int kGpsBytesDue = 40;
constexpr double kPendingTimeout = 2.3;

// Reads the GPS on its own port until a complete fix (a GGA paired with
// its VTG, or an RMC) has been written, or the port holds no more lines.
void ReadOwnGps(Kivo& k) {
  SerialPort& port = *k.radio.Aux;
  while (PortWaiting(k, port) > kStaleInput && !PortRead(k, port, kStaleBlock).empty()) {
  }
  const std::string own = Mid(k.st.PList[0], plist::Call);
  for (int n = 0; n < kGpsLinesPerRead && port.Waiting() > 0; ++n) {
    std::string line = ReadAuxLine(k);
    TimeStamp(k);
    ResetLineResults(k);
    ProtocolState& p = k.proto;
    p.DisplacedIndex = -1;
    p.Ln2Flag = false;
    p.HeardTag = "Hrd:";
    if (!StartsWith(line, "$")) continue;
    if (!p.GpsFixPending) p.VtgSeen = false;
    DecodeNmea(k, line, own, 0);
    const bool complete = p.Ln2Flag || p.PositionUpdated;
    ApplyRecordUpdates(k);
    if (complete) break;
  }
}

}  // namespace

void DeferredTrackedUpdate(Kivo& k) {
  if (!k.proto.GpsFixPending || std::fabs(k.io.clock.Timer() - k.nav.PendingTime) <= kPendingTimeout) return;
  WritePendingFix(k);
}

void WritePendingFix(Kivo& k) {
  NavState& n = k.nav;
  if (!k.proto.GpsFixPending) return;
  k.proto.GpsFixPending = false;
  const int index = n.PendingIndex;
  n.PendingIndex = -1;
  n.PendingTime = 0;
  if (index < 0 || index >= static_cast<int>(k.st.PList.size())) return;
  k.st.PM = index;
  k.st.WorkRec = n.PendingRec;
  UpdateRecord(k);
}

void GpsPortStep(Kivo& k) {
  const Settings& c = k.cfg;
  if (c.GpsOnAux && k.radio.Aux && !c.GpsInputOff) {
    const double now = k.io.clock.Timer();
    const int waiting = PortWaiting(k, *k.radio.Aux);
    // A networked GPS (gpsd, tcp:) can go away and come back: say so once
    // each way.
    const bool lost = k.radio.Aux->LinkDown();
    if (lost != k.nav.GpsLinkLostShown) {
      k.nav.GpsLinkLostShown = lost;
      StatusField(k.con, lost ? " GPS LINK LOST..." : " GPS LINK BACK...", lost ? kLightRed : kLightGreen);
      LogNote(k.con, lost ? "GPS link lost, reconnecting" : "GPS link back");
      // The status field is soon the countdowns' again; the mode line
      // keeps the mark until the link is back.
      k.con.AuxLinkDown = lost;
      if (k.exec.PageName == page::Map && !k.con.Dozing && !k.exec.ScreenSaved) ModeLine(k.con, k.cfg);
    }
    if (waiting > kGpsBytesDue && std::fabs(now - k.radio.LastGpsReadTime) > c.GpsReadInterval) {
      k.radio.LastGpsReadTime = now;
      StatusField(k.con, " Getting NMEA fix... ", kLightGreen);
      ReadOwnGps(k);
      Housekeeping(k);
    }
  } else if (c.HspSwitching && !c.GpsInputOff) {
    CheckSwitch(k);
  }
}

void AuxUnitStep(Kivo& k) {
  const Settings& c = k.cfg;
  const bool weather = c.WxOnAux && !k.rep.WxReportingOff;
  const bool df = c.DfUnit != 0;
  if ((weather || df) && k.radio.Aux) {
    SerialPort& port = *k.radio.Aux;
    const double now = k.io.clock.Timer();
    const int waiting = PortWaiting(k, port);
    if (waiting > 1 && std::fabs(now - k.rep.AuxReadTime) > c.GpsReadInterval && !c.GpsInputOff) {
      k.rep.AuxReadTime = now;
      const bool read = weather ? ReadWeatherStation(k) : ReadDfUnit(k, port);
      if (read) UpdateOwnRecord(k, weather);
    } else if (waiting > 80) {
      ReadPortItem(port, k.io.clock, 0.1);
    }
  } else if (!weather && !df && c.Dfsp && k.radio.Tnc && !k.radio.Tnc->Dsr()) {
    TncDelay(k, 4);
    if (ReadDfUnit(k, *k.radio.Tnc)) UpdateOwnRecord(k, false);
  }
}

}  // namespace kv
