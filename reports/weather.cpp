#include "reports/weather.h"

namespace kv {

void DecodeWeather(Kivo&, const std::string&, int) {}
void WeatherReadoutUpdate(Kivo&, int) {}
void NextWeatherStation(Kivo&) {}
void WxCommandsMenu(Kivo&) {}

}  // namespace kv
