// Position report forms: recognition, the record they make, the position
// update, the moved test, symbols by SSID and the own report.
#include "protocol/report_formats.h"

#include <cmath>
#include <utility>

#include "common/program.h"
#include "common/text.h"
#include "reports/grid_squares.h"
#include "reports/weather.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/weather_alarm.h"

namespace kv {

namespace {

// The character code (CharCode) is one of set; 0, for a column past the
// end, is in none.
bool CharIn(int code, std::string_view set) {
  if (code == 0) return false;
  for (const char c : set) {
    if (c == static_cast<char>(code)) return true;
  }
  return false;
}

// The position update after a record was built for call. reportTime is
// the report's own time stamp (without the "/" that follows it in the
// status text), empty for a report without one.
void PositionUpdate(Kivo& k, std::string_view line, std::string_view call, std::string_view record,
                    std::string_view reportTime, int commentStart) {
  ProtocolState& p = k.proto;
  StationTables& t = k.st;
  p.ReportText = false;
  FindP(k, call);
  if (CharCode(record, plist::ReportType.col) == '-' && t.PM < 0) {
    p.HeardTag = "Kll:";
    return;
  }
  p.PositionUpdated = true;
  p.HeardTag = "Pos:";
  p.StatusComment.clear();
  if (!reportTime.empty()) {
    p.StatusComment += reportTime;
    p.StatusComment += '/';
  }
  p.StatusComment += MidView(line, commentStart);
  const int n = std::max(0, static_cast<int>(line.size()) - commentStart + 1);
  if (t.PM < 0) AddP(k, call);
  // Pad(record, kPRecordWidth), in the record's own storage.
  t.WorkRec.assign(record);
  t.WorkRec.resize(kPRecordWidth, ' ');
  if (p.AlarmFromWeather) t.AlarmIndex = t.PM;
  WeatherReadoutUpdate(k, t.PM);
  if (t.LM > 0 && t.LM <= t.LCount && !p.IsObject) {
    // Read through the const table: a write would have the entry re-filed.
    const std::string& latest = std::as_const(t.LList)[static_cast<size_t>(t.LM)];
    const std::string_view stored = RTrimView(MidView(latest, Onward(llist::Text)));
    if (EndsWith(stored, "NEW")) {
      p.StoreText = p.StatusComment;
      p.ReportText = true;
    } else if (RightView(stored, n) == RightView(p.StatusComment, n)) {
      SetMid(t.LList[t.LM], llist::TimeHeard, t.ReceiveStamp);
    }
  }
}

// The numeric value of a DDMM.mm field: plain digits with at most one
// point are read directly, anything else the lenient way.
double FieldValue(std::string_view rec, Field f) {
  const size_t start = static_cast<size_t>(f.col - 1);
  const size_t n = static_cast<size_t>(f.len);
  if (rec.size() >= start + n) {
    const std::string_view field = rec.substr(start, n);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    // The whole part is read as an integer: for the few digits of a field
    // that gives the very double that adding digit by digit in double does.
    long long whole = 0;
    for (; i < n && digit(field[i]); ++i) whole = whole * 10 + (field[i] - '0');
    double frac = 0, scale = 1;
    bool plain = i == n || field[i] == '.';
    for (++i; plain && i < n; ++i) {
      if (!digit(field[i])) {
        plain = false;
      } else {
        scale /= 10;
        frac += (field[i] - '0') * scale;
      }
    }
    if (plain) return static_cast<double>(whole) + frac;
  }
  return Val(MidView(rec, f));
}

// How far apart field f of two records reads; the same text reads alike.
double FieldDistance(std::string_view r, std::string_view s, Field f) {
  if (MidView(r, f) == MidView(s, f)) return 0;
  return std::fabs(FieldValue(r, f) - FieldValue(s, f));
}

}  // namespace

bool IsPositionForm(std::string_view line, int b) {
  const int hemisphere = CharCode(line, b + 26);
  return CharIn(CharCode(line, b + 8), "/z!") && CharIn(CharCode(line, b + 17), "/\\") &&
         (hemisphere == 'W' || hemisphere == 'E' || hemisphere == 'w' || hemisphere == 'e');
}

void DecodePositionReport(Kivo& k, std::string& line, std::string_view call) {
  ProtocolState& p = k.proto;
  StationTables& t = k.st;
  int c = p.HeaderColon;
  p.ReportText = true;
  int b = c;
  const int x = Instr(line, "!", 7);
  const bool untimed = x > 0 && CharCode(line, x + 5) == '.';
  // The untimed form stands in the record as a report with an empty stamp.
  const std::string_view type = untimed ? std::string_view("!******/") : MidView(line, c + 1, 1);
  if (untimed) b = x - 8;

  // The record is built in a kept buffer (call may not look into it).
  std::string& record = t.BuiltRec;
  if (IsPositionForm(line, b)) {
    if (!untimed && !CharIn(CharCode(line, c + 1), "@zZ*-/")) return;
    std::string_view reportTime;
    int commentStart;
    if (untimed) {
      c = x - 1;
      commentStart = c + 21;
    } else {
      // The form test read column c + 26: the seven stamp columns are there.
      reportTime = MidView(line, c + 1, 7);
      commentStart = CharCode(line, c + 31) == '/' ? c + 36 : c + 28;
    }
    record.assign(call);
    AppendTimeHeard(record, k);
    record += type;
    record += MidView(line, c + 2);
    const int symbol = CharCode(record, plist::Symbol.col);
    if (symbol == '_' || symbol == 'W') {
      // The test reads record columns: the line goes in from the character
      // before the type, so that the type stands in the type column.
      std::string& shaped = t.WeatherRec;
      shaped.assign(static_cast<size_t>(plist::HeardGap.col - 1), ' ');
      shaped += MidView(line, c);
      if (WeatherAlarmTest(k, shaped) == kLightRed) p.AlarmFromWeather = true;
    }
    PositionUpdate(k, line, call, record, reportTime, commentStart);
    return;
  }

  const bool gdInTo = k.cfg.GdInToFilter || k.cfg.GridMode;
  if (type == "[" || type == "@" || gdInTo) {
    int code = 0;
    int base = c;
    if (CharCode(line, c + 8) == ']') code = 9;
    else if (CharCode(line, c + 6) == ']') code = 7;
    if (gdInTo) {
      code = 1;
      base = p.SourceEnd;
    }
    if (code != 0) {
      std::string posText, comment;
      parseGdSq(k, line, base, code, posText, comment);
      if (!posText.empty()) {
        record.assign(call);
        AppendTimeHeard(record, k);
        record += MidView(line, base + 1, plist::ReportPrefix.len);
        record += posText;
        record += comment;
        PositionUpdate(k, line, call, record, {}, gdInTo ? c + 1 : base + code);
      }
    }
  }
}

float MovedTest(Kivo& k, std::string_view r, std::string_view s, int index) {
  const bool filter = k.cfg.PositionFilter;
  const float threshold = filter ? 0.005f : 0.04f;
  // The fields hold hundredths: a difference of exactly the threshold must
  // not count as more because 0.04 has no exact binary form.
  const double limit = (filter ? 0.005 : 0.04) + 1e-6;
  bool changed = false;
  if (filter && CharIn(CharCode(r, plist::Symbol.col), "_W\\")) {
    changed = true;
  } else if (FieldDistance(r, s, plist::LatDigits) > limit) {
    changed = true;
  } else if (FieldDistance(r, s, plist::LonDigits) > limit) {
    changed = true;
  } else if (RTrimView(MidView(r, Onward(plist::Comment))) !=
             RTrimView(MidView(s, Onward(plist::Comment)))) {
    changed = true;
  }
  if (changed && index >= 0 && index == k.st.AlarmIndex) k.st.AlarmRaised = true;
  return changed ? 2.0f : threshold;
}


OwnSendStep OwnReportStep(const Kivo& k) {
  const Settings& cfg = k.cfg;
  const bool gpsInput = !cfg.GpsInputOff && (cfg.SinglePortGps || cfg.HspSwitching || cfg.Arnav);
  const bool noGps = !cfg.GpsOnAux && !gpsInput;
  if (!noGps || cfg.GridMode || k.st.PList.empty()) return OwnSendStep::Nothing;
  const std::string& rec = k.st.PList[0];
  const std::string trimmed = RTrim(rec);
  const std::string speed = Mid(rec, plist::Speed);
  const bool moving = Mid(rec, plist::SpeedSeparator) == "/" && speed.find('%') == std::string::npos &&
                      Val(speed) != 0 && !StartsWith(MidView(rec, plist::CourseSpeed), "P");
  const std::string symbol = Mid(rec, plist::Symbol);
  if (EndsWith(trimmed, "uto)") || EndsWith(trimmed, "/U2a") || (moving && symbol != "_" && symbol != "W")) {
    return OwnSendStep::RefreshStamps;
  }
  return OwnSendStep::RedrawSymbol;
}

std::string OwnReport(Kivo& k) {
  std::string& rec = k.st.PList[0];
  rec = Pad(rec, kPRecordWidth);
  if (OwnReportStep(k) == OwnSendStep::RefreshStamps) {
    TimeStamp(k);
    SetMid(rec, plist::TimeHeard, k.st.ReceiveStamp);
    SetMid(rec, plist::ReportPrefix, k.st.ReportPrefix);
  }
  const Settings& cfg = k.cfg;
  if (Mid(rec, plist::LatDigits) == "0000.00") return std::string();
  if (cfg.GridMode) return Mid(rec, plist::ReportPrefix) + RTrim(Mid(rec, Onward(plist::CourseSpeed)));
  return RTrim(Mid(rec, Onward(plist::ReportType)));
}

std::vector<std::string> AmtorReportLines(const Kivo& k) {
  const std::string rec = Pad(k.st.PList[0], kPRecordWidth);
  // The DE line carries the base call (six characters) and the SSID digit
  // after its "-".
  const std::string call = Mid(rec, plist::Call);
  return {
      "\r",
      "KIVO DE " + Mid(call, 1, 6) + Mid(call, 8, 1) + "/",
      Mid(rec, plist::ReportStamp) + "/" + Mid(rec, plist::LatDigits),
      (Mid(rec, plist::LatHemisphere) == "N" ? "'" : ",") + Mid(rec, plist::LonDigits),
      (Mid(rec, plist::LonHemisphere) == "W" ? "(" : ")") + RTrim(Mid(rec, Onward(plist::Symbol))),
      "\x03T\x03" "E",
  };
}

}  // namespace kv
