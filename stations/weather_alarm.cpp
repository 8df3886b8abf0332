#include "stations/weather_alarm.h"

namespace kv {

int WeatherAlarmTest(Kivo&, const std::string&) { return 0; }

}  // namespace kv
