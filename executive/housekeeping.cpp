// Housekeeping: the work of the main loop that runs every 4.5 to 5.5 s.
#include "executive/housekeeping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/port_steps.h"
#include "executive/station_files.h"
#include "protocol/schedule.h"
#include "radio/pacing.h"
#include "reports/direction_finding.h"
#include "reports/dx_cluster.h"
#include "station_commands/hooking.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

bool Elapsed(double now, double since, double seconds) { return std::fabs(now - since) > seconds; }

}  // namespace

void PutTrafficTimeMark(Kivo& k) {
  StationTables& t = k.st;
  if (t.TrafficRing.size() < 24) return;
  auto mark = [&](int i) { return Mid(t.TrafficRing[i], traffic::TimeMark) == "*"; };
  if (t.TrafficPos <= 0) {
    t.TrafficPos = 1;
  } else if (t.TrafficPos > 23 || !(t.TrafficPos > 1 && mark(t.TrafficPos) && mark(t.TrafficPos - 1))) {
    // Two marks in a row are enough on a quiet channel; a position beyond
    // the ring (from a damaged backup) starts the ring again.
    ++t.TrafficPos;
  }
  if (t.TrafficPos > 23) t.TrafficPos = 1;
  t.TrafficRing[t.TrafficPos] =
      Pad("TIME * TICK:" + k.io.clock.Date() + " " + k.io.clock.Time(), kPRecordWidth);
}

void Housekeeping(Kivo& k) {
  ExecState& e = k.exec;
  Settings& c = k.cfg;
  double now = k.io.clock.Timer();

  // 1. Next run in 4.5 to 5.5 s; fresh time stamps; a new random seed.
  e.HousekeepingTime = now + e.LastRandomFraction;
  TimeStamp(k);
  k.random.Seed(static_cast<uint32_t>(std::fmod(now * 100.0, 4294967296.0)));
  e.LastRandomFraction = k.random.Next();

  // 2. A quiet channel.
  if (Elapsed(now, k.radio.LastHeardTime, 9)) {
    QuietChannelStep(k);
    if (c.DxMode) SortDxMail(k);
  }

  // 3. Network copy.
  if (!c.CopyDir.empty() && Elapsed(now, e.LastCopyTime, c.CopyPeriod)) {
    e.LastCopyTime = now;
    if (c.MasterSlave == 1) WriteNetworkCopy(k);
  }

  // 4. Net control.
  NetControlStep(k);

  // 5. Hourly tick.
  if (NewHourDue(k)) {
    NewHour(k);
    BeamHeadingTimeout(k);
    PutTrafficTimeMark(k);
  }

  // 6. Station alarm.
  StationAlarmStep(k);

  // 7. Screen saver: blanked again on every run, so nothing drawn since
  // (a decoded packet, a station) stays on the screen.
  if (c.ScreenSaver && Elapsed(now, e.LastKeyTime, 300)) {
    k.io.screen.Cls();
    k.io.screen.Print("ScrnSaved...");
    e.ScreenSaved = true;
  }

  // 8. Own transmissions.
  TransmitScheduler(k);
  e.HfFactor = c.HfBand ? 2 : 1;

  // 9. Beacon log.
  if (k.st.BeaconLogSaveDue) {
    k.st.BeaconLogSaveDue = false;
    SaveBeaconLog(k);
  }

  // 10. Channel load every 15 s.
  now = k.io.clock.Timer();
  if (Elapsed(now, e.LastChannelLoadTime, 15)) {
    e.LastChannelLoadTime = now;
    ChannelLoad(k);
  }

  // 11. Fading comes back on by itself.
  if (!c.Fading && Elapsed(now, e.FadingOffTime, 9999)) c.Fading = true;

  // 12, 13.
  SpaceModeStep(k);
  MeteorScatterStep(k);
}

void QuietChannelStep(Kivo& k) {
  // No VTG comes on a quiet channel: a fix past its time-out is written
  // and the waiting cleared. One still inside its time-out stays (the own
  // GPS is read just before this runs).
  DeferredTrackedUpdate(k);
}
void NetControlStep(Kivo& k) {
  ExecState& e = k.exec;
  StationTables& t = k.st;
  if (e.NetPointer == 0 || !Elapsed(k.io.clock.Timer(), e.NetCycleTime, e.NetPeriod)) return;
  if (++e.NetPointer > t.PCount) e.NetPointer = 1;
  const int last = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  for (int i = e.NetPointer; i <= last; ++i) {
    if (Mid(t.PList[static_cast<size_t>(i)], plist::ReportType) != "*") continue;
    // A live object of any station goes out as this station's own, forced.
    const ForcedTransmission forced(k);
    SendObject(k, '+', i);
    break;
  }
  e.NetCycleTime = k.io.clock.Timer();
}

}  // namespace kv
