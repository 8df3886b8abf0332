// Weather reports, the weather read-out and the weather commands.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes a weather report whose information field starts at line column
// infoStart (the positionless forms keyed by their first characters).
void DecodeWeather(Kivo& k, const std::string& line, int infoStart);
// Refreshes the weather read-out when PList entry index is the station shown.
void WeatherReadoutUpdate(Kivo& k, int index);
// N: the next weather station.
void NextWeatherStation(Kivo& k);
// W: the weather commands menu.
void WxCommandsMenu(Kivo& k);

}  // namespace kv
