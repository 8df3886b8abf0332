// NMEA 0183 sentences: the own receiver's fixes, GGA/VTG pairing, raw
// sentences heard in other stations' packets, the GPS time lock and the
// NMEA log.
#include "navigation/nmea.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/console.h"
#include "common/errors.h"
#include "common/platform/screen.h"
#include "common/platform/serial.h"
#include "common/program.h"
#include "common/text.h"
#include "radio/receive.h"
#include "radio/single_port.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kMaxColumns = 99;       // a field beyond this column is not read
constexpr double kFixWait = 0.2;      // lets the VTG of a fix arrive
constexpr double kPairWindow = 2.2;   // a VTG later than this does not complete the fix
constexpr double kFeetPerMetre = 3.2804;
constexpr int kHeadingSpeed = 4;      // knots: slower courses do not turn the own heading
constexpr Field kAltitudeColumn{70, 9};  // "/A=" + 6 digits of an altitude sentence
const std::string kNoStamp = "*******/";

std::string Digits(long value, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  return buf;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

// A plain decimal number ("054.7", "5"); false for anything else.
bool Number(const std::string& s, double& value) {
  if (s.empty() || s.size() > 12) return false;
  int dots = 0;
  bool digit = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = s[i];
    if (c == '.') {
      ++dots;
    } else if (c == '-' && i == 0) {
    } else if (std::isdigit(c)) {
      digit = true;
    } else {
      return false;
    }
  }
  if (dots > 1 || !digit) return false;
  value = Val(s);
  return true;
}

// The comma-separated fields of a sentence: [0] is the sentence name.
struct Fields {
  std::vector<std::string> f;
  bool Has(size_t n) const { return n < f.size(); }
  std::string operator[](size_t n) const { return n < f.size() ? f[n] : std::string(); }
};

Fields Split(const std::string& body) {
  Fields out;
  size_t start = 0;
  for (;;) {
    const size_t comma = body.find(',', start);
    out.f.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// DDMM.mm (degDigits 2) or DDDMM.mm (3) from a field with at least one
// decimal; extra decimals are cut. Empty when the field is not such a value.
std::string Coordinate(const std::string& field, int degDigits, int maxDegrees) {
  const size_t dot = field.find('.');
  if (dot != static_cast<size_t>(degDigits + 2)) return {};
  const std::string whole = field.substr(0, dot);
  std::string frac = field.substr(dot + 1);
  if (!AllDigits(whole) || !AllDigits(frac)) return {};
  frac = Left(frac + "0", 2);
  const int degrees = std::stoi(whole.substr(0, degDigits));
  const int minutes = std::stoi(whole.substr(degDigits));
  if (minutes >= 60 || degrees > maxDegrees || (degrees == maxDegrees && (minutes > 0 || frac != "00"))) return {};
  return whole + "." + frac;
}

// Latitude + hemisphere + "/" + longitude + hemisphere from four fields
// starting at n; empty when any of them is missing or malformed.
std::string LatLon(const Fields& f, size_t n, std::string& read) {
  read = f[n] + f[n + 1] + "/" + f[n + 2] + f[n + 3];
  const std::string lat = Coordinate(f[n], 2, 90);
  const std::string lon = Coordinate(f[n + 2], 3, 180);
  const std::string ns = f[n + 1], ew = f[n + 3];
  if (!f.Has(n + 3) || lat.empty() || lon.empty()) return {};
  if ((ns != "N" && ns != "S") || (ew != "E" && ew != "W")) return {};
  return lat + ns + "/" + lon + ew;
}

// "CCC/SSS" from course and speed texts; empty when either is not a number
// in range.
std::string CourseSpeed(const std::string& course, const std::string& speed) {
  double c = 0, s = 0;
  if (!Number(course, c) || !Number(speed, s)) return {};
  if (c < 0 || c > 360 || s < 0 || s > 999) return {};
  return Digits(static_cast<long>(c), 3) + "/" + Digits(static_cast<long>(s), 3);
}

// "/A=" + 6 digits (feet) from an altitude field and its unit field.
std::string Altitude(const std::string& value, const std::string& unit) {
  double a = 0;
  if (!Number(value, a)) return {};
  if (Upper(unit) == "M") a *= kFeetPerMetre;
  const long feet = std::lround(std::clamp(a, -99999.0, 999999.0));
  return "/A=" + (feet < 0 ? "-" + Digits(-feet, 5) : Digits(feet, 6));
}

int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return month >= 1 && month <= 12 ? days[month - 1] : 31;
}

// The UTC day of month of a GPS hour: the program clock's day, moved on
// (or back) a day when the clock keeps local time on the other side of
// UTC midnight.
int GpsDay(Kivo& k, int gpsHour) {
  const std::string date = k.io.clock.Date();  // MM-DD-YYYY
  int month = static_cast<int>(Val(Mid(date, 1, 2)));
  int day = static_cast<int>(Val(Mid(date, 4, 2)));
  int year = static_cast<int>(Val(Mid(date, 7, 4)));
  if (k.cfg.ClockOnUtc) return day;
  const float local = gpsHour + k.cfg.TimeZone;
  if (local < 0) {
    if (++day > DaysInMonth(month, year)) day = 1;
  } else if (local >= 24) {
    if (--day < 1) {
      month = month == 1 ? 12 : month - 1;
      day = DaysInMonth(month, year);
    }
  }
  return day;
}

// The time field HHMMSS[.sss] as a report stamp; the fix keeps the time.
void GpsTime(Kivo& k, const std::string& field, NmeaFix& fix) {
  fix.stamp = kNoStamp;
  const std::string hms = Left(field, 6);
  if (!AllDigits(hms) || hms.size() != 6) return;
  const int h = std::stoi(hms.substr(0, 2)), m = std::stoi(hms.substr(2, 2)), s = std::stoi(hms.substr(4, 2));
  if (h > 23 || m > 59 || s > 60) return;
  fix.hour = h;
  fix.minute = m;
  fix.second = s;
  fix.stamp = "@" + Digits(GpsDay(k, h), 2) + Left(hms, 4) + "z";
}

// Sets the program clock's minutes and seconds to the GPS time, keeping
// its hour: the hour nearest the clock's own time, so that a lock made
// just before or after a full hour does not put the clock an hour out.
void LockClock(Kivo& k, const NmeaFix& fix) {
  const std::string now = k.io.clock.Time();  // HH:MM:SS
  const int h = static_cast<int>(Val(Mid(now, 1, 2)));
  const int clockSeconds = h * 3600 + static_cast<int>(Val(Mid(now, 4, 2))) * 60 + static_cast<int>(Val(Mid(now, 7, 2)));
  int best = h;
  for (int cand : {h - 1, h + 1}) {
    if (cand < 0 || cand > 23) continue;
    const int t = cand * 3600 + fix.minute * 60 + fix.second;
    if (std::abs(t - clockSeconds) < std::abs(best * 3600 + fix.minute * 60 + fix.second - clockSeconds)) best = cand;
  }
  k.io.clock.SetTime(best, fix.minute, std::min(fix.second, 59));
  StatusRow(k.con, "* PC now locked to GPS mins *", kYellow);
  Beep(k.con, 1);
  k.cfg.GpsTimeSync = false;
}

void LogSentence(Kivo& k, int index, const std::string& sentence) {
  const std::string& name = k.nav.NmeaLogName;
  if (name.empty() || index < 0 || index >= static_cast<int>(k.st.PList.size())) return;
  // The log only grows: appended to, never rewritten (a lost line is
  // only a lost line).
  AppendToLog(k.io.files.Resolve(name), Mid(k.st.PList[index], plist::Call) + sentence + "\r\n");
}

// The own station's course/speed while it is QRT ends in "QRT".
void QrtRule(Kivo& k, int index, std::string& cs) {
  if (index == 0 && k.cfg.Qrt && cs.size() == 7) cs.replace(4, 3, "QRT");
}

void OwnHeadingRule(Kivo& k, int index, const std::string& cs) {
  if (index != 0 || cs.size() != 7 || !AllDigits(cs.substr(0, 3)) || !AllDigits(cs.substr(4, 3))) return;
  if (std::stoi(cs.substr(4, 3)) >= kHeadingSpeed)
    k.rep.VehicleHeading = static_cast<float>(std::stoi(cs.substr(0, 3)));
}

// The sentence name's talker and type: "GPGGA" is talker "GP", type
// "GGA"; proprietary altitude sentences are known by their ending.
void NameParts(const std::string& name, std::string& talker, std::string& type) {
  talker = Left(name, 2);
  type = Mid(name, 3, 3);
  if (name.size() > 5 && Right(name, 3) == "GLB") type = "GLB";
}

// Whether a position sentence of this type makes a fix now: with the GGA
// option only GGA does (replacing a pending fix); without it GGA and GLL
// start a fix when none is pending, and RMC always makes one.
bool TakesFix(const Kivo& k, const std::string& type, bool pending) {
  if (type == "GGA") return k.cfg.GgaUse || !pending;
  if (type == "GLL") return !k.cfg.GgaUse && !pending;
  if (type == "RMC") return !k.cfg.GgaUse;
  return false;
}

}  // namespace

bool NmeaSentenceSound(const std::string& sentence) {
  if (sentence.size() < 7 || sentence[0] != '$') return false;
  for (unsigned char c : sentence)
    if (c < 32 || c > 126) return false;
  const size_t star = sentence.find('*');
  const size_t end = star == std::string::npos ? sentence.size() : star;
  if (end > static_cast<size_t>(kMaxColumns)) return false;
  if (star != std::string::npos) {
    const std::string given = RTrim(sentence.substr(star + 1));
    if (given.size() != 2 || !std::isxdigit(static_cast<unsigned char>(given[0])) ||
        !std::isxdigit(static_cast<unsigned char>(given[1])))
      return false;
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    if (sum != std::stoul(given, nullptr, 16)) return false;
  }
  const size_t comma = sentence.find(',');
  if (comma == std::string::npos || comma < 6) return false;
  for (size_t i = 1; i < comma; ++i)
    if (!std::isupper(static_cast<unsigned char>(sentence[i])) && !std::isdigit(static_cast<unsigned char>(sentence[i])))
      return false;
  return true;
}

NmeaFix ParseNmea(Kivo& k, const std::string& text) {
  NmeaFix fix;
  std::string sentence = text;
  while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n' || sentence.back() == ' '))
    sentence.pop_back();
  if (!NmeaSentenceSound(sentence)) return fix;
  const Fields f = Split(sentence.substr(1, sentence.find('*') == std::string::npos ? std::string::npos
                                                                                     : sentence.find('*') - 1));
  std::string talker, type;
  NameParts(f[0], talker, type);
  fix.loran = talker == "LC";
  if (type == "RMZ" || type == "GLB") {
    fix.altitude = Altitude(f[1], f[2]);
    if (fix.altitude.empty()) return fix;
  } else if (type == "GGA") {
    GpsTime(k, f[1], fix);
    fix.position = LatLon(f, 2, fix.read);
    fix.courseSpeed = "GGA/NUL";
    if (fix.position.empty()) {
      fix.bad = true;
      fix.comment = "/Bad Lat/Long";
    } else {
      fix.comment = f[6] == "1" ? "/good GGA FIX" : "/Last gps fix";
      if (!f.Has(8)) fix.comment = "/PACCOMM  3.1";
      else fix.altitude = Altitude(f[9], f[10]);
    }
  } else if (type == "GLL") {
    fix.stamp = k.st.ReportPrefix;
    fix.position = LatLon(f, 1, fix.read);
    // A receiver that says its data is void gives no position.
    fix.bad = fix.position.empty() || f[6] == "V";
    fix.courseSpeed = "GLL/NUL";
    fix.comment = fix.loran ? "/Last LOR fix" : "/Last GLL fix";
  } else if (type == "VTG") {
    fix.courseSpeed = CourseSpeed(f[1], f[5]);
    if (fix.courseSpeed.empty()) fix.courseSpeed = "VTG/ERR";
  } else if (type == "RMC") {
    GpsTime(k, f[1], fix);
    fix.position = LatLon(f, 3, fix.read);
    fix.bad = fix.position.empty() || f[2] != "A";
    fix.courseSpeed = CourseSpeed(f[8], f[7]);
    if (fix.courseSpeed.empty()) fix.courseSpeed = "NUL/NUL";
    fix.comment = "/good RMC Fix";
  } else {
    return fix;
  }
  fix.type = type;
  return fix;
}

void DecodeNmea(Kivo& k, const std::string& sentence, const std::string& call, int column) {
  NavState& n = k.nav;
  ProtocolState& p = k.proto;
  StationTables& t = k.st;
  k.exec.ErrorSite = "In NMEA";
  const bool raw = column > 4;
  const bool hadPending = p.GpsFixPending;
  const NmeaFix fix = ParseNmea(k, sentence);
  if (fix.type.empty()) return;
  // A station new to the table gets its entry only with a position: an
  // ignored or bad sentence leaves no empty record on the map.
  int index = n.PendingIndex;
  if (!call.empty()) {
    const std::string key = CallKey(call);
    FindP(k, key);
    if (t.PM < 0 && TakesFix(k, fix.type, hadPending) && !fix.bad) AddP(k, key);
    index = t.PM;
  }
  if (p.HeardTag != "LN2:") p.HeardTag.Assign(fix.loran && fix.type == "GLL" ? "LOR:" : fix.type + ":");
  if (index < 0 || index >= static_cast<int>(t.PList.size())) return;
  const bool own = index == 0 && !raw;

  if (fix.type == "RMZ" || fix.type == "GLB") {
    std::string& rec = t.PList[index];
    if (static_cast<int>(rec.size()) < plist::Width) rec = Pad(rec, plist::Width);
    SetMid(rec, kAltitudeColumn, fix.altitude);
    return;
  }

  const bool taken = TakesFix(k, fix.type, hadPending);
  std::string cs = fix.courseSpeed;
  if (taken && fix.type == "GGA") {
    if (index == 0) k.rep.VehicleHeading = 0;
    p.GpsFixPending = true;
    Delay(k.con, kFixWait);
    if (k.cfg.GgaUse) {
      const int row = k.con.Rows - 2;
      k.io.screen.Locate(row, 1);
      k.io.screen.Print(Pad(Left(" GGA DATA:  " + Mid(sentence, 8), 79), 79));
      FrameRow(k.con, row, kWhite);
    }
    if (fix.bad) p.GpsFixPending = false;
    LogSentence(k, index, sentence);
  } else if (taken && fix.type == "GLL") {
    p.GpsFixPending = true;
    Delay(k.con, kFixWait);
    if (fix.bad) p.GpsFixPending = false;
  } else if (fix.type == "VTG" && hadPending) {
    p.VtgSeen = true;
    if (index == n.PendingIndex && k.io.clock.Timer() - n.PendingTime < kPairWindow) {
      if (cs != "VTG/ERR") OwnHeadingRule(k, index, cs);
      QrtRule(k, index, cs);
      SetMid(n.PendingRec, plist::CourseSpeed, cs);
      p.Ln2Flag = true;
      p.Ln2Index = n.PendingIndex;
      p.Ln2Rec = n.PendingRec;
      p.GpsFixPending = false;
    }
  } else if (taken && fix.type == "RMC") {
    p.VtgSeen = true;
    if (cs != "NUL/NUL") OwnHeadingRule(k, index, cs);
    LogSentence(k, index, sentence);
  }

  if (taken && (fix.type == "GGA" || fix.type == "RMC") && own && k.cfg.GpsTimeSync && fix.hour >= 0)
    LockClock(k, fix);

  if (taken && !fix.bad) {
    QrtRule(k, index, cs);
    std::string rec = Mid(t.PList[index], plist::Call) + TimeHeard(k) + fix.stamp + fix.position +
                      SymbolBySsid(k, index) + cs + (raw ? "/raw*" : "/KIVO") + fix.comment + fix.altitude;
    rec = Pad(Left(rec, plist::Width), plist::Width);
    if (fix.type == "RMC") {
      t.PM = index;
      t.WorkRec = rec;
      p.PositionUpdated = true;
    } else {
      if (hadPending && n.PendingIndex >= 0) {
        p.DisplacedIndex = n.PendingIndex;
        p.DisplacedRec = n.PendingRec;
      }
      n.PendingRec = rec;
      n.PendingIndex = index;
      n.PendingTime = k.io.clock.Timer();  // after the wait for its VTG
    }
    n.LastGoodFixTime = k.io.clock.Timer();
    if (own) k.radio.LastGpsReadTime = n.LastGoodFixTime;
    StatusField(k.con, " Got good " + fix.type + " fix...", kLightGreen);
  } else if (taken && own) {
    // Below the status row, where the heard tag of the line does not cover it.
    BottomLine(k.con, "BAD NMEA L/L: " + Left(fix.read, 19), kLightCyan);
  }

  // A complete fix of the own receiver ends the switch's GPS time.
  if (k.cfg.HspSwitching && p.VtgSeen && !raw && !k.radio.TncDtr) {
    SetSwitch(k, false);
    StatusField(k.con, " Got complete " + fix.type + " fix...", kLightGreen);
    Delay(k.con, 0.02);
    if (k.radio.Tnc) {
      const int waiting = k.radio.Tnc->Waiting();
      if (waiting > 0) k.radio.Tnc->Read(waiting);
    }
  }
  k.exec.ErrorSite = "Finished NMEA";
}

std::string NmeaToRecord(Kivo& k, const std::string& sentence) {
  if (!StartsWith(sentence, "$GPGGA") && !StartsWith(sentence, "$GPVTG") && !StartsWith(sentence, "$GPRMC"))
    return {};
  const NmeaFix fix = ParseNmea(k, sentence);
  if (fix.type.empty() || fix.bad || fix.position.empty()) return {};
  return Spaces(plist::Call.len) + TimeHeard(k) + fix.stamp + fix.position + "/" + fix.courseSpeed;
}

namespace {

// "DDMM.mmH" of an ARNAV record's degree, minute and hundredth digits;
// empty when they are not digits in range.
std::string ArnavCoordinate(const std::string& deg, const std::string& min, const std::string& cents,
                            const std::string& hemisphere, const char* hemispheres, int maxDegrees) {
  if (!AllDigits(deg) || !AllDigits(min) || !AllDigits(cents) || min.size() != 2 || cents.size() != 2) return {};
  if (std::stoi(deg) > maxDegrees || std::stoi(min) > 59) return {};
  if (hemisphere.size() != 1 || std::string(hemispheres).find(hemisphere) == std::string::npos) return {};
  return deg + min + "." + cents + hemisphere;
}

std::string ArnavNumber(const std::string& text) {
  if (Instr(text, "-") > 0) return "000";
  return AllDigits(text) && text.size() == 3 ? text : std::string();
}

}  // namespace

void ReadArnav(Kivo& k, std::string& line, int colon) {
  StatusRow(k.con, " PARSING ARNAV DATA", kLightCyan);
  std::string symbol = SymbolBySsid(k, 0);
  if (symbol == "/") symbol = "'";
  Delay(k.con, kFixWait);
  const std::string info = Mid(line, colon + 1);
  std::string lat = "0000.00N", lon = "00000.00W", course = "000", speed = "000", altitude;
  if (Mid(info, 2, 1) == "A") {
    const std::string a = ArnavCoordinate(Mid(info, 5, 2), Mid(info, 8, 2), Mid(info, 10, 2), Mid(info, 3, 1), "NS", 90);
    if (!a.empty()) lat = a;
  }
  std::string seen;
  SerialPort* port = k.radio.Tnc.get();
  auto waiting = [&] { return (port ? port->Waiting() : 0) + static_cast<int>(k.radio.PartialLine.size()); };
  for (int records = 0; port && records < 64 && waiting() >= 4; ++records) {
    std::string r = ReadTncLine(k);
    if (StartsWith(r, "\n")) r.erase(0, 1);
    if (r.empty()) continue;
    seen += r[0];
    switch (r[0]) {
      case 'A': {
        const std::string a = ArnavCoordinate(Mid(r, 4, 2), Mid(r, 7, 2), Mid(r, 9, 2), Mid(r, 2, 1), "NS", 90);
        if (!a.empty()) lat = a;
        break;
      }
      case 'B': {
        const std::string b = ArnavCoordinate(Mid(r, 4, 3), Mid(r, 8, 2), Mid(r, 10, 2), Mid(r, 2, 1), "EW", 180);
        if (!b.empty()) lon = b;
        break;
      }
      case 'C':
        if (const std::string c = ArnavNumber(Mid(r, 2, 3)); !c.empty()) course = c;
        break;
      case 'D':
        if (const std::string d = ArnavNumber(Mid(r, 2, 3)); !d.empty()) speed = d;
        break;
      case 'W':
        if (r.size() > 25) {
          const std::string wl = ArnavCoordinate(Mid(r, 10, 2), Mid(r, 13, 2), Mid(r, 15, 2), Mid(r, 8, 1), "NS", 90);
          const std::string wn = ArnavCoordinate(Mid(r, 20, 3), Mid(r, 24, 2), Mid(r, 26, 2), Mid(r, 18, 1), "EW", 180);
          if (!wl.empty() && !wn.empty()) k.proto.FollowUpLine = Mid(r, 2, 5) + ">KIVO:!" + wl + "/" + wn + "oWayPoint";
        }
        break;
      case '@':
        if (Mid(r, 2, 1) == "b" && AllDigits(Mid(r, 4, 5)) && Mid(r, 4, 5).size() == 5) altitude = "/A=0" + Mid(r, 4, 5);
        break;
      default:
        break;
    }
  }
  k.exec.ErrorSite.Assign("Parsing these ARNAV ID's: " + seen);
  Delay(k.con, 0.3);
  for (int n = 0; port && n < 100 && port->Waiting() > 0; ++n) port->Read(std::min(port->Waiting(), 200));
  k.radio.PartialLine.clear();
  line = Left(line, colon) + k.st.ReportPrefix + lat + "/" + lon + symbol + course + "/" + speed + altitude + "/ARNAV data";
}

void SetNmeaLog(Kivo& k, bool on) {
  NavState& n = k.nav;
  if (!n.NmeaLogName.empty()) {
    StatusField(k.con, "CLOSING FILE " + n.NmeaLogName, kYellow);
    Beep(k.con, Alert::Done);
  }
  n.NmeaLogName.clear();
  if (!on) return;
  TimeStamp(k);
  const std::string heard = TimeHeard(k);  // DDHHMM of now
  const std::string name = "logs\\NMEA" + Mid(heard, 3, 4) + "." + Mid(heard, 1, 2);
  k.io.files.MakeDir("logs");
  // Opened for appending: a log of the same minute and day that is
  // already there keeps what it holds.
  int error = 0;
  if (!AppendToLog(k.io.files.Resolve(name), "", &error)) {
    ReportFileError(k.con, ErrorFieldsOf(k.exec), name, error, true);
    return;
  }
  n.NmeaLogName = name;
  StatusRow(k.con, "OPENING NMEA FILE: " + name, kYellow);
  Beep(k.con, Alert::Done);
}

}  // namespace kv
