// Weather reports, the weather read-out and the weather commands.
#pragma once

#include <string>

namespace kv {

struct Kivo;
struct ReportState;

// Decodes a weather report whose information field starts at line column
// infoStart (the positionless forms keyed by their first characters).
void DecodeWeather(Kivo& k, const std::string& line, int infoStart);
// Refreshes the weather read-out when PList entry index is the station shown.
void WeatherReadoutUpdate(Kivo& k, int index);
// N: the next weather station becomes the read-out station; returns its
// PList index, or -1 when there is none (the read-out is cleared then).
int NextWeatherStation(Kivo& k);
// W: the weather commands menu.
void WxCommandsMenu(Kivo& k);

// The time of the rain history: the tens digit of the minutes and the hour.
struct RainClock {
  int slot = 0;
  int hour = 0;
};
// Decodes a weather-station line (15, 43 or 47 characters) into the
// weather text written from record column 44; "" for any other length.
// calibration: rain-gauge counts per inch, 0 none, 99 a remote station.
std::string DecodeStationLine(ReportState& r, const std::string& line, float calibration, RainClock now);
// A temperature as the weather fields hold it: three digits, or "-" and
// two digits below zero (held to -99..999).
std::string StationTemp(double t);
// The one-line read-out text of a record (without showing it).
std::string WeatherLineText(const std::string& record, bool metric);
// Shows the read-out of PList entry index in the notice field.
void ShowWeatherLine(Kivo& k, int index);
// E: the own weather entered by hand.
void EnterWeather(Kivo& k);
// A: the alarm settings dialogue.
void WeatherAlarmDialogue(Kivo& k);
// Reads the weather station on the second port into the work record for
// the own station; false when no decodable line came.
bool ReadWeatherStation(Kivo& k);

}  // namespace kv
