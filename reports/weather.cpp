// Weather: the station decoder shared by the own weather station and raw
// weather-station packets, hand-entered weather, the read-out line, the
// weather commands and the alarm settings.
#include "reports/weather.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "map/plot.h"
#include "radio/receive.h"
#include "radio/tnc.h"
#include "reports/nws.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/weather_alarm.h"

namespace kv {

namespace {

// Weather columns of a position record beyond the course/speed pair.
constexpr Field WxSpeedDigits{50, 2};  // the read-out shows two speed digits
constexpr Field WxTemperature{54, 3};
constexpr Field WxSecondTag{58, 1};    // "D" dew point or "R" rain after the temperature
constexpr Field WxSecondValue{59, 3};
// The garbled text from NwsWeatherText starts at column 45, so "NWS" fills this mark and
// "garbled..." begins at column 52, where NwsText picks it up.
constexpr Field NwsMark{45, 3};
constexpr Field NwsText{52, 30};
constexpr int kWxTextCol = plist::Symbol.col;  // the weather text starts at the symbol
// The typed text from the symbol up to the temperature fills columns 44-56, so the first tag
// letter after the "/" falls in column 58, where WxSecondTag looks for it.
constexpr int kWxMoreCol = 57;                 // dew point, barometer and rain of a typed report
constexpr char kDegree = '\xF8';               // the degree sign of the display's character set

// Indexes of Settings::WxSettings.
enum WxSetting { kHighTemp, kLowTemp, kRainLimit, kWindLimit, kMetric, kAlarmRange };

// A field of n hexadecimal digits from 1-based position col; any other
// character counts as 0.
double Hex(const std::string& s, int col, int n) {
  // "1F" gives 1 * 16 + 15 = 31. Only capital A to F are taken as digits.
  double v = 0;
  for (int i = 0; i < n; ++i) {
    const int c = CharCode(s, col + i);
    int d = 0;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    v = v * 16 + d;
  }
  return v;
}

// A value as three digits right-aligned with zeros, held to 0..999.
std::string Digits3(double v) {
  // Halves round up: 12.5 gives "013", -3 gives "000" and 1200 gives "999".
  const int n = std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, 999);
  return Right("000" + std::to_string(n), 3);
}

std::string ModeName(bool shortRecord, bool remote) {
  if (shortRecord) return remote ? "/U-II(remote)" : "/U-II(auto)";
  return remote ? "/U2r" : "/U2a";
}

// The rain history of the own station: last-hour and 24-hour fields for
// the gauge count, or "" when the gauge went back (the history refills).
std::string RainHistory(ReportState& r, double count, RainClock now) {
  const int s = std::clamp(now.slot, 0, 5);
  const int h = std::clamp(now.hour, 0, 24);
  // A mark of 9 means there is no history. Filling the slots with the present count makes the
  // first report read zero instead of the gauge's whole total.
  if (r.RainSlotMark == 9) {
    r.RainSlots.fill(count);
    r.RainHours.fill(count);
    r.RainSlotMark = s;
    r.RainHourMark = h;
  }
  // Slot s was last written when the clock left it in the previous hour, so the difference covers
  // roughly the last hour. If that slot holds 120 and the gauge now reads 145, the result is
  // "/R025".
  const double lastHour = count - r.RainSlots[static_cast<size_t>(s)];
  const double day = count - r.RainHours[static_cast<size_t>(h)];
  // A count below the stored one means the gauge was reset. Marking the history empty makes the
  // next reading refill it, and this reading reports no rain.
  if (lastHour < 0) {
    r.RainSlotMark = 9;
    return "";
  }
  if (r.RainSlotMark != s) {
    // The count goes into the slot just left, not the new one, whose old value is still needed as
    // the starting point until the clock moves on.
    r.RainSlots[static_cast<size_t>(std::clamp(r.RainSlotMark, 0, 5))] = count;
    r.RainSlotMark = s;
  }
  if (r.RainHourMark != h) {
    r.RainHours[static_cast<size_t>(std::clamp(r.RainHourMark, 0, 24))] = count;
    r.RainHourMark = h;
  }
  return "/R" + Digits3(lastHour) + "/P" + Digits3(std::max(day, 0.0));
}

// A typed number's value right-aligned with zeros to three characters;
// a "-" landing in the fourth character of its field turns the zero before
// it into a space (" -5").
std::string TypedTemp(double v) {
  // Fractions are cut downwards, and the range keeps the result to three characters. -5 gives
  // "000-5", its last three characters are "0-5", and the swap below makes " -5"; -12 comes out as
  // "-12" directly.
  const int n = std::clamp(static_cast<int>(std::floor(v)), -99, 999);
  std::string t = Right("000" + std::to_string(n), 3);
  if (t.size() == 3 && t[1] == '-') t[0] = ' ';
  return t;
}

// A sign or a letter makes the text fail, so a wind direction typed as "NW" leaves the default
// "000" in EnterWeather.
bool IsPlainNumber(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::string Ask(Kivo& k, const std::string& question) {
  std::string answer;
  AskLine(k.con, answer, question);
  return Trim(answer);
}

float FahrenheitOf(Kivo& k, double v) {
  // The extra 0.5 rounds to the nearest whole degree: 21 Celsius gives 37.8 + 32.5 = 70.3, so 70.
  // The flag decides the unit, so it must be set before this call.
  return k.cfg.WxSettings[kMetric] != 0 ? static_cast<float>(std::floor(v * 1.8 + 32.5)) : static_cast<float>(v);
}

// A record is a weather station's when its symbol is "_" or "W".
bool IsWeatherRecord(const std::string& record) {
  const std::string s = Mid(record, plist::Symbol);
  return s == "_" || s == "W";
}

void DrawOwnStation(Kivo& k) {
  if (k.exec.PageName != page::Map || k.st.PList.empty()) return;
  float range = 0;
  const float mark = k.st.MarkFlag.empty() ? 0 : k.st.MarkFlag[0];
  DrwUnit(k, range, k.st.PList[0], mark, std::string(), 0, 0);
}

void ShowAlarmValues(Kivo& k) {
  const auto& w = k.cfg.WxSettings;
  std::string line = Pad(" WEATHER ALARMS: ", 80);
  const int cols[] = {19, 25, 31, 37, 43};
  // The values are picked by name because the metric flag lies between the wind limit and the
  // range in WxSettings and is no alarm value.
  const float values[] = {w[kHighTemp], w[kLowTemp], w[kRainLimit], w[kWindLimit], w[kAlarmRange]};
  for (int i = 0; i < 5; ++i) SetMid(line, cols[i], NumText(values[i]));
  BottomLine(k.con, RTrim(line), kLightCyan);
  const int y = RowTop(k.con, k.con.Rows) - 1;
  k.io.screen.Line(0, y, 639, y, kLightCyan);
}

}  // namespace

// The result is three characters wide: 68 gives "068", -5 gives "-05", and anything below -99 is
// held at "-99". Columns after the temperature depend on this width.
std::string StationTemp(double t) {
  const int n = static_cast<int>(std::floor(t + 0.5));
  if (n < 0) return "-" + Right("00" + std::to_string(std::min(-n, 99)), 2);
  return Digits3(n);
}

// The length alone selects the format: 15 characters for the short record, 43 or 47 for the long
// one; any other length returns "". Only the own station, with a calibration other than 0 and 99,
// reads or changes the rain history in r.
std::string DecodeStationLine(ReportState& r, const std::string& line, float calibration, RainClock now) {
  const int len = static_cast<int>(line.size());
  const bool remote = calibration == 99;
  const bool history = !remote && calibration != 0;
  double dir, speed, temp, count;
  std::string rainHour, rainDay, baro, humidity, counter;
  bool shortRecord = false;
  if (len == 15) {
    shortRecord = true;
    // One hex digit gives sixteen directions: "C" is 12 * 22.5 = 270, and "F" is cut from 337.5 to
    // 337.
    dir = std::floor(Hex(line, 3, 1) * 22.5);
    speed = Hex(line, 4, 2);
    // With "#" in column 2 the speed is divided by 1.6, so hex "14" is 20 and becomes 12.
    if (Mid(line, 2, 1) == "#") speed = std::floor(speed / 1.6);
    temp = Hex(line, 6, 2) - 56;
    count = Hex(line, 12, 4);
    // A remote unit's count stays raw. For the own gauge a calibration of 50 and a count of 30
    // give 60; a calibration of 0 forces the count to 0, so the record carries no rain field.
    if (!remote) count = calibration == 0 ? 0 : std::floor(100.0 / calibration * count);
    if (history) {
      rainHour = RainHistory(r, count, now);
    } else if (count != 0) {
      // Only a remote record gets here with a count, and "#" marks it as a raw gauge total. It is
      // held at 9999 to keep four digits.
      rainHour = "#" + Right("0000" + std::to_string(static_cast<long>(std::min(count, 9999.0))), 4);
    }
  } else if (len == 43 || len == 47) {
    speed = Hex(line, 4, 4) / 16;
    // 1.40625 is 360/256, so hex "0040", or 64, gives 90 degrees.
    dir = std::floor(Hex(line, 8, 4) * 1.40625);
    const double raw = Hex(line, 12, 4);
    temp = std::floor(raw / 10 + 0.5);
    // The logger sends temperatures below zero in 16-bit two's complement.
    if (temp > 400) temp = std::floor((raw - 65536) / 10 + 0.5);
    count = Hex(line, 16, 4);
    if (history) rainHour = RainHistory(r, count, now);
    if (remote) rainDay = "/P" + Digits3(count);
    // The last three digits are kept: 10132 gives 1013, sent as "013".
    baro = "/B" + Right("000" + std::to_string(static_cast<long>(std::floor(Hex(line, 20, 4) / 10 + 0.5))), 3);
    // A remote record carries humidity at column 36 and a counter at column 28, while the own
    // station's record has humidity at column 28.
    humidity = "/H" + Digits3(Hex(line, remote ? 36 : 28, 4) / 10);
    if (remote) counter = "/C" + Digits3(Hex(line, 28, 4));
  } else {
    return "";
  }
  // The remainder keeps the direction within 0 to 360, and north is written as "360", not "000".
  std::string dirText = Digits3(std::fmod(dir, 361));
  if (dirText == "000") dirText = "360";
  // The start of this text has fixed positions: the speed is at 6-8 and the "T" at 10.
  // ReadWeatherStation reads the speed and looks for changes by these positions.
  return "_" + dirText + "/" + Digits3(speed) + "/T" + StationTemp(temp) + rainHour + rainDay + baro + humidity +
         counter + ModeName(shortRecord, remote);
}

void DecodeWeather(Kivo& k, const std::string& line, int infoStart) {
  StationTables& t = k.st;
  ProtocolState& p = k.proto;
  // The unit's own line has one character before the "*", "#" or "!!"
  // that the packet carries as its header colon.
  std::string unitLine = Mid(line, infoStart);
  // One character is missing at the front, so a 14-character text is taken again from one position
  // earlier to reach the 15 the decoder expects, and 42 becomes 43.
  if (unitLine.size() == 14 || unitLine.size() == 42) unitLine = Mid(line, infoStart - 1);
  // 99 selects the remote form, which does not touch the own station's rain history, so the clock
  // can be left empty.
  const std::string text = DecodeStationLine(k.rep, unitLine, 99, {});
  if (text.empty()) {
    ++k.rep.IgnoredLines;
    return;
  }
  FindP(k, p.SourceCall);
  if (t.PM < 0) AddP(k, p.SourceCall);
  // If the call is still not in the table after AddP, there is no entry to work on and the report
  // is dropped.
  if (t.PM < 0) return;
  std::string rec = Pad(t.PList[static_cast<size_t>(t.PM)], kPRecordWidth);
  // The text replaces everything from the symbol to the record's end; the padding clears what a
  // longer earlier report left there.
  SetMid(rec, kWxTextCol, Pad(text, kPRecordWidth - kWxTextCol + 1));
  // The new record goes to WorkRec while PList still holds the old one. This must come before
  // WeatherReadoutUpdate, which prefers WorkRec for entry t.PM and would otherwise show the old
  // weather.
  t.WorkRec = rec;
  p.PositionUpdated = true;
  p.HeardTag = "WX: ";
  if (WeatherAlarmTest(k, rec) == kLightRed) {
    p.AlarmFromWeather = true;
    t.AlarmIndex = t.PM;
  }
  WeatherReadoutUpdate(k, t.PM);
}

std::string WeatherLineText(const std::string& record, bool metric) {
  std::string text = Left(record, 9);
  if (Mid(record, NwsMark) == "NWS") return text + Mid(record, NwsText);
  text += Mid(record, plist::Course) + ":";
  const double speed = Val(Mid(record, WxSpeedDigits));
  if (metric) text += std::to_string(static_cast<int>(std::floor(speed * 1.61 + 0.5))) + " KPH ";
  else text += Mid(record, WxSpeedDigits) + " MPH ";
  auto temp = [&](const std::string& digits) {
    if (!metric) return digits + kDegree + "F ";
    // The formula converts and rounds in one step, with the half already inside the 17.26: 68
    // gives 37.74 - 17.26 = 20.48, shown as 20.
    return std::to_string(static_cast<int>(std::floor(Val(digits) * 0.555 - 17.26))) + kDegree + "C ";
  };
  text += temp(Mid(record, WxTemperature));
  const std::string tag = Mid(record, WxSecondTag);
  const std::string value = Mid(record, WxSecondValue);
  if (tag == "D") {
    text += "Dp " + (metric ? std::to_string(static_cast<int>(std::floor(Val(value) * 0.555 - 17.26))) : value) +
            kDegree;
  } else if (tag == "R") {
    // The rain digits are hundredths of an inch: "025" shows as "0.25 in". When the third
    // character is already the next "/", only one decimal is shown.
    text += Mid(value, 1, 1) + "." + Mid(value, 2, 1) + (Mid(value, 3, 1) == "/" ? "" : Mid(value, 3, 1)) + " in";
  }
  return text;
}

void ShowWeatherLine(Kivo& k, int index) {
  const StationTables& t = k.st;
  if (index < 0 || index >= static_cast<int>(t.PList.size())) return;
  // For the entry being worked on, WorkRec is newer than the table, so it is shown instead.
  const std::string& rec = index == t.PM && !t.WorkRec.empty() ? t.WorkRec : t.PList[static_cast<size_t>(index)];
  NoticeField(k.con, WeatherLineText(rec, k.cfg.WxSettings[kMetric] != 0), kLightBlue);
}

void WeatherReadoutUpdate(Kivo& k, int index) {
  const StationTables& t = k.st;
  // Only the station now in the read-out refreshes it. Reports from other stations leave the
  // notice field alone.
  if (index < 0 || index != k.rep.WxReadoutIndex || index >= static_cast<int>(t.PList.size())) return;
  const std::string& rec = index == t.PM && !t.WorkRec.empty() ? t.WorkRec : t.PList[static_cast<size_t>(index)];
  if (IsWeatherRecord(rec)) ShowWeatherLine(k, index);
}

int NextWeatherStation(Kivo& k) {
  const StationTables& t = k.st;
  // The search starts after the entry shown and does not wrap round. When nothing more is found,
  // the index returns to 0 and the line is cleared, so the next call starts again from entry 1.
  const int top = std::min<int>(t.PCount, static_cast<int>(t.PList.size()) - 1);
  for (int i = k.rep.WxReadoutIndex + 1; i <= top; ++i) {
    if (IsWeatherRecord(t.PList[static_cast<size_t>(i)])) {
      k.rep.WxReadoutIndex = i;
      ShowWeatherLine(k, i);
      return i;
    }
  }
  k.rep.WxReadoutIndex = 0;
  NoticeField(k.con, "", kBlack);
  return -1;
}

void EnterWeather(Kivo& k) {
  Settings& cfg = k.cfg;
  std::string a = Ask(k, "Enter Wind direction");
  std::string dir = "000";
  if (IsPlainNumber(a) && Val(a) >= 0 && Val(a) <= 360) dir = Right("000" + std::to_string(static_cast<int>(Val(a))), 3);

  a = Ask(k, "Enter Wind speed in MPH (end with K if KPH)");
  // Dots hold the place of a value not given, so the columns after it do not move.
  std::string speed = "...";
  if (!a.empty()) {
    double v = Val(a);
    if (EndsWith(a, "K")) {
      v = std::floor(v / 1.61 + 0.5);
      // The metric flag stays set after this dialogue. From here on the temperature and dew point
      // are converted from Celsius even without a "C", and the read-out shows metric units.
      cfg.WxSettings[kMetric] = -1;
    }
    speed = Digits3(v);
  }

  a = Ask(k, "Enter Temperature in F (end with C if Celsius)");
  std::string temp = "...";
  float tempF = 0;
  const bool haveTemp = !a.empty();
  if (haveTemp) {
    // This must precede FahrenheitOf, which looks at the flag and not at the letter.
    if (EndsWith(a, "C")) cfg.WxSettings[kMetric] = -1;
    tempF = FahrenheitOf(k, Val(a));
    temp = TypedTemp(tempF);
  }

  a = Ask(k, "Enter DewPoint");
  std::string more;
  if (!a.empty() && haveTemp) {
    const float dew = FahrenheitOf(k, Val(a));
    // The dew point is kept only when it is below the temperature; one that is equal or higher is
    // dropped without a message.
    if (dew < tempF) more += "/D" + TypedTemp(dew);
  }
  a = Ask(k, "Enter Rain (100ths) in the last hour (If SNOW then INCHES & end with S)");
  std::string rain;
  if (!a.empty()) rain = (EndsWith(a, "S") ? "/S" : "/R") + Digits3(Val(a));
  a = Ask(k, "Barometric Pressure in tenths of Millibars (last 3 digits)");
  if (!a.empty()) more += "/B" + Right("000" + std::to_string(static_cast<long>(std::fabs(Val(a)))), 3);
  // Rain goes last, after dew point and pressure. WeatherLineText looks only at the first tag, so
  // it shows rain only when neither of the others was given.
  more += rain;

  StationTables& t = k.st;
  // Entry 0 of both tables is the own station and has to exist before it can be written.
  if (t.PList.empty() || t.LList.empty()) return;
  TimeStamp(k);
  std::string& own = t.PList[0];
  own = Pad(own, kPRecordWidth);
  SetMid(own, plist::ReportPrefix, t.ReportPrefix);
  SetMid(own, plist::Symbol.col, "_" + dir + "/" + speed + "/T" + temp);
  // Padding to the record's end removes the remains of a longer earlier report.
  SetMid(own, kWxMoreCol, Pad(more + "/WX rept", kPRecordWidth - kWxMoreCol + 1));

  std::string line;
  AskLine(k.con, line, "Enter any other WX conditions: ");
  std::string& status = t.LList[0];
  // The free text goes into the own entry of the latest-report table, since the position record
  // holds only the coded weather.
  status = Pad(Mid(own, plist::Call) + Pad(t.ReceiveStamp, 6) + " " + t.ReportPrefix + line, kLRecordWidth);

  // The present time makes the own report due now, so the new weather does not wait for the
  // running interval.
  k.proto.NextPositionTime = k.io.clock.Timer();
  k.proto.PositionPeriod = 15;
  InputRow(k.con);
  ShowWeatherLine(k, 0);
  DrawOwnStation(k);
}

void WeatherAlarmDialogue(Kivo& k) {
  auto& w = k.cfg.WxSettings;
  ShowAlarmValues(k);
  const std::string key = MenuPrompt(k.con, "Change settings: HighT, LowT, Rain, Wind, rAnge, CLEAR-alarm, ZeroRn");
  struct Choice {
    const char* key;
    const char* prompt;
    WxSetting setting;
  };
  static const Choice kChoices[] = {{"H", "High TEMP limit", kHighTemp},
                                    {"L", "Low TEMP limit", kLowTemp},
                                    {"R", "Rain limit in 10ths", kRainLimit},
                                    {"W", "Wind alarm threshold", kWindLimit},
                                    {"A", "Range in miles", kAlarmRange}};
  bool asked = false;
  for (const Choice& c : kChoices) {
    if (key != c.key) continue;
    asked = true;
    std::string answer;
    AskLine(k.con, answer, std::string("Enter ") + c.prompt);
    answer = Trim(answer);
    // An empty answer keeps the old limit. A value that is not finite or is 1e7 or more is stored
    // as 0, which for wind switches the limit off in ReadWeatherStation.
    if (!answer.empty()) {
      const double v = Val(answer);
      w[c.setting] = std::isfinite(v) && std::fabs(v) < 1e7 ? static_cast<float>(v) : 0;
    }
  }
  // The mark 9 makes RainHistory refill its slots at the next reading, so the rain figures start
  // again from zero.
  if (key == "Z") k.rep.RainSlotMark = 9;
  else if (!asked) InputRow(k.con);
  ShowAlarmValues(k);
}

void WxCommandsMenu(Kivo& k) {
  const std::string key = MenuPrompt(k.con, "WX COMMANDS:  Alarms, EnterWX, NWSstuff, Query, UseWXsyms");
  if (key == "A") {
    WeatherAlarmDialogue(k);
  } else if (key == "E") {
    EnterWeather(k);
  } else if (key == "N") {
    NwsCommandsMenu(k);
  } else if (key == "Q") {
    // The query goes out only when transmitting is enabled; otherwise the key does nothing.
    if (k.cfg.Transmit) SendPacket(k, "?WX?", 2);
  } else if (key == "U") {
    k.cfg.WxSymbolOption = !k.cfg.WxSymbolOption;
    FlagLine(k.con, k.cfg);
  }
}

bool ReadWeatherStation(Kivo& k) {
  if (!k.radio.Aux || k.st.PList.empty()) return false;
  NoticeField(k.con, "    Getting WX station data", kBlack);
  std::string line;
  // Lines are read until fewer than 20 characters wait, and only the last one is kept, so a
  // backlog gives the newest reading. One empty read is tried again; a second ends the loop.
  while (k.radio.Aux->Waiting() > 19) {
    std::string next = ReadAuxLine(k);
    if (next.empty()) next = ReadAuxLine(k);
    if (!next.empty()) line = next;
    else break;
  }
  const int len = static_cast<int>(line.size());
  // These are the lengths DecodeStationLine accepts, so its result below is never empty.
  if (len != 15 && len != 43 && len != 47) {
    if (!line.empty()) {
      ++k.rep.IgnoredLines;
      NoticeField(k.con, Left(line, 33), kBlack);
    }
    return false;
  }
  const std::string time = k.io.clock.Time();
  // The fourth character of the time is the tens digit of the minutes, which numbers the
  // ten-minute slots: "14:37" gives slot 3 and hour 14.
  const RainClock now{static_cast<int>(Val(Mid(time, 4, 1))), static_cast<int>(Val(Left(time, 2)))};
  const std::string result = DecodeStationLine(k.rep, line, k.cfg.RainGaugeCal, now);
  StationTables& t = k.st;
  TimeStamp(k);
  std::string rec = Pad(t.PList[0], kPRecordWidth);
  SetMid(rec, kWxTextCol, Pad(result, kPRecordWidth - kWxTextCol + 1));
  if (!k.cfg.SpecialMode) SetMid(rec, plist::ReportStamp, Mid(t.ReportPrefix, 2, 6));
  t.WorkRec = rec;
  t.PM = 0;

  // Early transmission: a change or a strong wind sends the report now.
  const double nowSec = k.io.clock.Timer();
  // Position 10 is the "T", so a change in temperature, rain or a later field counts, while a
  // shift in wind direction or speed alone does not.
  const bool changed = Mid(result, 10) != Mid(k.rep.PrevWxResult, 10);
  const float windLimit = k.cfg.WxSettings[kWindLimit];
  // A limit of 0 means no wind limit. Positions 6-8 of the result hold the speed.
  const bool windy = windLimit != 0 && Val(Mid(result, 6, 3)) > windLimit;
  if ((changed || windy) && std::fabs(k.proto.NextPositionTime - nowSec) > k.cfg.OwnReportInterval) {
    // One second in the past makes the report due at once.
    k.proto.NextPositionTime = nowSec - 1;
  }
  // Stored even when nothing was sent, so the next comparison is with the previous reading and not
  // with the last report transmitted.
  k.rep.PrevWxResult = result;
  return true;
}

}  // namespace kv
