// Weather reports: entry points of the packet decoder.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes a weather report whose information field starts at line column
// infoStart (the positionless forms keyed by their first characters).
inline void DecodeWeather(Kivo&, const std::string& /*line*/, int /*infoStart*/) {}
// The weather alarm test of a position report carrying weather; returns
// the result colour (12 raises the alarm).
inline int WeatherAlarmTest(Kivo&, const std::string& /*text*/) { return 0; }
// Refreshes the weather read-out when PList entry index is the station shown.
inline void WeatherReadoutUpdate(Kivo&, int /*index*/) {}

}  // namespace kv
