#include "executive/port_steps.h"

#include <cmath>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "protocol/record_update.h"
#include "radio/tnc.h"
#include "reports/direction_finding.h"
#include "reports/weather.h"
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

}  // namespace

void DeferredTrackedUpdate(Kivo&) {}
void GpsPortStep(Kivo&) {}

void AuxUnitStep(Kivo& k) {
  const Settings& c = k.cfg;
  const bool weather = c.WxOnAux && !k.rep.WxReportingOff;
  const bool df = c.DfUnit != 0;
  if ((weather || df) && k.radio.Aux) {
    SerialPort& port = *k.radio.Aux;
    const double now = k.io.clock.Timer();
    const int waiting = port.Waiting();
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
