/*
 * Tests a weather record against the limits in WxSettings, for stations near ViewLat and ViewLon
 * only; one limit reached is enough for kLightRed. The short form reads the position and hands
 * over to the long one, which spares callers holding a RecordPos a second parse.
 */
#include "stations/weather_alarm.h"

#include <cmath>

#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// The weather columns the alarms read.
constexpr Field TempMark{53, 1};
constexpr Field Temperature{54, 3};
constexpr int kRainSearchFrom = 57;
constexpr int kRainBefore = 64;

}  // namespace

int WeatherAlarmTest(Kivo& k, const std::string& record) { return WeatherAlarmTest(k, record, RecordPosition(record)); }

int WeatherAlarmTest(Kivo& k, const std::string& record, const RecordPos& pos) {
  const auto& w = k.cfg.WxSettings;
  const float high = w[0], low = w[1], rain = w[2], wind = w[3], range = w[5];
  const double box = range / 60.0;
  // The box is in degrees on both axes: a range of 120 allows 2 degrees each way. Written as a
  // negation, the test also rejects a NaN position.
  if (!(std::fabs(pos.lat - k.map.ViewLat) <= box && std::fabs(pos.lon - k.map.ViewLon) <= box)) return 0;
  bool alarm = false;
  if (MidView(record, TempMark) == "T") {
    const double t = Val(MidView(record, Temperature));
    if (t >= high || t < low) alarm = true;
  }
  // A wind limit of 0 switches the wind test off.
  if (MidView(record, plist::SpeedSeparator) == "/" && wind != 0) {
    if (Val(MidView(record, plist::Speed)) >= wind) alarm = true;
  }
  // Only an "R" in columns 58 to 63 counts as the rain mark; the two columns after it are the
  // reading.
  const int r = Instr(record, "R", kRainSearchFrom);
  if (r > kRainSearchFrom && r < kRainBefore && Val(MidView(record, r + 1, 2)) >= rain) alarm = true;
  return alarm ? kLightRed : 0;
}

}  // namespace kv
