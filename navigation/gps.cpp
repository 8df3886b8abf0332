#include "navigation/gps.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

constexpr double kSentenceGap = 0.2;  // the unit takes the VTG after its GGA

std::string TwoDigits(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// The shortest periods the position-rate questions take: a read interval
// of nothing would poll the unit (or flip the HSP switch) on every pass.
constexpr float kShortestReadInterval = 1;
constexpr float kShortestReportInterval = 10;

// Asks for a period in seconds, showing the one in use; an empty answer
// keeps it, a shorter one than shortest becomes shortest.
float AskPeriod(Kivo& k, const std::string& question, float current, float shortest) {
  std::string answer;
  AskLine(k.con, answer, question + NumTextTrim(current) + ")");
  if (Trim(answer).empty()) return current;
  const float typed = static_cast<float>(Val(answer));
  return std::isfinite(typed) && typed >= shortest ? typed : shortest;
}

}  // namespace

void ForceGpsRead(Kivo& k) { k.radio.LastGpsReadTime = 0; }

void NmeaOut(Kivo& k, int index) {
  if (!k.cfg.DeLormeUnit || !k.radio.Aux) return;
  if (index < 0 || index > k.st.PCount || index >= static_cast<int>(k.st.PList.size())) return;
  const std::string& rec = k.st.PList[index];
  const std::string now = k.io.clock.Time();  // HH:MM:SS of the program clock
  int hour = static_cast<int>(Val(Mid(now, 1, 2)));
  if (!k.cfg.ClockOnUtc) hour -= static_cast<int>(k.cfg.TimeZone);
  hour = ((hour % 24) + 24) % 24;
  const std::string time = TwoDigits(hour) + Mid(now, 4, 2) + Mid(now, 7, 2);
  std::string altitude;
  const int a = Instr(rec, "/A=", plist::Symbol.col + 1);
  if (a > 0) altitude = Mid(rec, a + 3, 6);
  // The record's own hemisphere letters, so that a station south of the
  // equator or east of Greenwich is shown where it is.
  SerialPort& unit = *k.radio.Aux;
  unit.Write("$GPGGA," + time + "," + Mid(rec, plist::LatDigits) + "," + Mid(rec, plist::LatHemisphere) + "," +
             Mid(rec, plist::LonDigits) + "," + Mid(rec, plist::LonHemisphere) + ",1,,," + altitude + ",F,,,,\n");
  if (Mid(rec, plist::SpeedSeparator) == "/" && Mid(rec, plist::Comment.col, 1) == "/") {
    Delay(k.con, kSentenceGap);
    unit.Write("$GPVTG," + Mid(rec, plist::Course) + ",T,,M," + Mid(rec, plist::Speed) + ",N,,K\n");
  }
}

void SendDeLormePosition(Kivo& k) {
  const int i = k.exec.HookedIndex >= 0 ? k.exec.HookedIndex : k.st.TrackedIndex;
  NmeaOut(k, i);
}

void PositionRateQuestions(Kivo& k) {
  Settings& c = k.cfg;
  c.GpsReadInterval = AskPeriod(k, "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (",
                                c.GpsReadInterval, kShortestReadInterval);
  c.OwnReportInterval = AskPeriod(k, "Enter transmit period for your GPS/WX/DF packet in secs (",
                                  c.OwnReportInterval, kShortestReportInterval);
}

}  // namespace kv
