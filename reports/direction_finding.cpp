// Direction finding: the DF unit on the second port, hand-entered
// bearings, PHG and omni entries, and the fade and range-ring plots.
#include "reports/direction_finding.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/report_plots.h"
#include "radio/receive.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr double kDeg = 57.3;          // degrees per radian as the bearings use it
constexpr double kDegExact = 57.29583;
constexpr double kCancelAfter = 10800;  // a temporary bearing lasts 3 hours

constexpr int kDfReportCol = 52;        // "/" + bearing + "/" + NRQ ...
constexpr int kFrequencyCol = 70;
constexpr Field HeadingCol{45, 3};

// 99 selects bearings sent as decimal text; with other values ReadDfUnit expects one coded byte
// per bearing.
bool IsDfUnitDoppler(const Kivo& k) { return k.cfg.DfUnit == 99; }

// Gives exactly three digits for the fixed columns of a record: 7 becomes "007", and a negative
// value becomes "000".
std::string Three(int v) { return Right("000" + std::to_string(std::clamp(v, 0, 999)), 3); }

std::string Ask(Kivo& k, const std::string& question) {
  std::string answer;
  AskLine(k.con, answer, question);
  return Trim(answer);
}

// One key for a prompt shown exactly as given, at most 20 s.
std::string OneKey(Kivo& k, const std::string& prompt) {
  InputRow(k.con);
  k.io.screen.Print(prompt);
  const double start = k.io.clock.Timer();
  std::string key;
  // Enter, the time limit and a stop request all end in an empty string, so callers treat them
  // alike as the default answer.
  while (!StopRequested(k.con)) {
    key = k.io.keyboard.ReadKey();
    if (!key.empty()) break;
    if (std::fabs(k.io.clock.Timer() - start) >= 20) break;
    WaitStep(k.con);
  }
  key = Upper(key);
  if (key == "\r") key.clear();
  InputRow(k.con);
  return key;
}

// Record 0 is the own station. It is brought to full width first because the callers write at
// fixed columns. They must have checked that PList is not empty, and the reference holds only
// while the list is not resized.
std::string& OwnRecord(Kivo& k) {
  std::string& own = k.st.PList[0];
  if (own.size() != static_cast<size_t>(kPRecordWidth)) own = Pad(own, kPRecordWidth);
  return own;
}

void ReportDueNow(Kivo& k, float period) {
  k.proto.NextPositionTime = k.io.clock.Timer();
  k.proto.PositionPeriod = period;
}

// The shared PHG / omni dialogue on record (80 columns); false when the
// record takes no PHG value (an area object).
bool PhgQuestions(Kivo& k, std::string& record, bool omni) {
  std::string a = Ask(k, omni ? "Enter relative signal strength 0-9 (0 means not heard)"
                              : "Enter your transmitter power in watts (10)");
  const double first = a.empty() ? (omni ? 0 : 9) : Val(a);  // 9 watts keeps the digit 3
  a = Ask(k, "Enter your antenna Height-Above-Average-Terrain in feet (20)");
  const double feet = a.empty() ? 20 : Val(a);  // 20 feet keeps the digit 1
  a = Ask(k, "Enter your antenna GAIN in dB (3)");
  const double gain = a.empty() ? 3 : Val(a);
  a = Ask(k, "Enter the direction of your best horizon (0=omni, 360=north, etc)");
  const double dir = a.empty() ? 0 : Val(a);
  const std::string digits = PhgDigits(first, omni, feet, gain, dir);
  if (Mid(record, plist::Symbol) == "l") return false;
  const std::string tag = Mid(record, plist::ExtensionTag);
  if (tag != "PHG" && tag != "DFS" && Mid(record, plist::SpeedSeparator) != "/") {
    const std::string rest = Mid(record, plist::CourseSpeed.col);
    SetMid(record, plist::CommentText.col, rest);
  }
  SetMid(record, plist::CourseSpeed.col, (omni ? "DFS" : "PHG") + digits + "/");
  if (omni) SetMid(record, kDfReportCol, "/" + Spaces(7) + "/");
  return true;
}

enum class DfAnswer { None, Omni, Bearing };

// The bearing question (0: the omni report instead) and the quality,
// written into record.
DfAnswer BearingQuestions(Kivo& k, std::string& record) {
  const std::string a = Ask(k, "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)");
  if (a.empty()) return DfAnswer::None;
  if (a == "0") return PhgQuestions(k, record, true) ? DfAnswer::Omni : DfAnswer::None;
  int bearing = ConvertBearing(a, k.rep.VehicleHeading, k.cfg.MagVariation);
  if (bearing < 0) {
    Beep(k.con, Alert::Warning);
    InputRow(k.con);
    k.io.screen.Print("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
    return DfAnswer::None;
  }
  if (Three(bearing) == "000") return DfAnswer::None;
  const std::string q = OneKey(k, "Enter Quality (1 to 8) [8]? _");
  std::string nrq = "000";
  if (q.empty()) nrq = "908";
  else if (q.size() == 1 && q[0] >= '1' && q[0] <= '8') nrq = "90" + q;
  SetMid(record, plist::Symbol, "\\");
  SetMid(record, kDfReportCol, "/" + Three(bearing) + "/" + nrq + "/BRG/QAL/");
  return DfAnswer::Bearing;
}

void FrequencyQuestion(Kivo& k, std::string& record) {
  const std::string freq = Ask(k, "What frequency");
  if (!freq.empty()) SetMid(record, kFrequencyCol, " on " + freq);
}

}  // namespace

// Packs four values into one digit each. Values too large for a digit stop at 9, the direction at
// 8, and NaN or infinity becomes 0.
std::string PhgDigits(double first, bool omni, double feet, double gain, double direction) {
  auto digit = [](double v) { return std::clamp(static_cast<int>(std::isfinite(v) ? v : 0), 0, 9); };
  int p;
  if (omni) {
    p = digit(std::floor(std::max(first, 0.0)));
  } else {
    // A negative power would have no real square root. The digit is the root rounded down, so 50
    // watts give 7.
    if (first < 0) first = 1;
    p = digit(std::floor(std::sqrt(first)));
  }
  // Each step doubles the height, starting from 10 feet at 0. The 0.5 rounds on that scale: 20
  // feet give 1, 100 feet give 3. Zero and below are caught first because they have no logarithm.
  const int h = feet <= 0 ? 0 : digit(std::floor(std::log2(feet / 10) + 0.5));
  const int g = gain < 1 ? 0 : digit(std::floor(gain));
  // Directions are rounded to steps of 45 degrees: 90 gives 2 and 360 gives 8, while 0 stays the
  // omni value.
  const int d = direction < 1 ? 0 : std::clamp(digit(std::floor(direction / 45 + 0.5)), 0, 8);
  return std::to_string(p) + std::to_string(h) + std::to_string(g) + std::to_string(d);
}

// Turns typed text into whole degrees from 0 to 360, where 360 is kept and not folded to 0. "350R"
// with a heading of 20 makes 370 and returns 10. The result -1 means a relative bearing without a
// heading.
int ConvertBearing(const std::string& answer, float heading, float magVariation) {
  const std::string a = Upper(Trim(answer));
  double b = Val(a);
  if (EndsWith(a, "R")) {
    // A heading of 0 stands for "not set", so there is nothing to add a relative bearing to.
    if (heading == 0) return -1;
    b += heading;
  } else if (EndsWith(a, "M")) {
    b += magVariation;
  }
  // Infinity has to leave here, because the loops below would never bring it into range.
  if (!std::isfinite(b)) return 0;
  b = std::floor(b);
  while (b > 360) b -= 360;
  while (b < 0) b += 360;
  return static_cast<int>(b);
}

// Averages bearings as unit vectors, so 350 and 10 do not average to 180. Bearings 40 and 51 with
// heading 0 and 2 hits give "045/207": the bearing, then the hits, a fixed 0 and the quality.
std::string MeanBearingReport(const std::vector<double>& bearings, float heading, int hits) {
  double s = 0, c = 0;
  int n = 0;
  for (const double b : bearings) {
    // Compass degrees run clockwise from north, so they are turned into an angle counted from
    // east; s then sums the north parts and c the east parts.
    const double a = 1.570681 - b / kDeg;
    s += std::sin(a);
    c += std::cos(a);
    ++n;
  }
  if (n == 0) return "";
  double bearing;
  if (c != 0) {
    // The arctangent covers only half a circle. The sign of c picks the other half: 90 is the base
    // for the east side and 270 for the west.
    bearing = std::floor((c > 0 ? 90 : 270) - std::atan(s / c) * kDeg);
  } else if (s != 0) {
    bearing = s > 0 ? 0 : 180;  // due north or south of the vehicle
  } else {
    return "";  // the bearings cancel: no direction
  }
  bearing += heading;
  while (bearing > 360) bearing -= 360;
  while (bearing < 0) bearing += 360;
  // North is written as 1 because 0 is the value DfBearingEntry refuses as a bearing.
  if (bearing == 0) bearing = 1;
  // The squared length of the mean vector is 1 when the bearings agree, giving 8; two bearings at
  // right angles give 0.5 and so 4. The tiny addend keeps a rounding error from turning 8 into 7.
  const int q = std::min(8, static_cast<int>(std::floor((s * s + c * c) / (static_cast<double>(n) * n) * 8 + 1e-9)));
  return Three(static_cast<int>(bearing)) + "/" + std::to_string(std::clamp(hits, 0, 8)) + "0" +
         std::to_string(std::max(q, 0));
}

// Uses 60 length units per degree and widens the longitude step by the latitude of the view, not
// of the line's start. At latitude 60 a length of 30 due east gives a dLon of 1 degree. East is
// positive here, so callers with west-positive longitudes must subtract dLon.
void LOBcal(const Kivo& k, double bearing, double length, float& dLat, float& dLon) {
  const double a = (90 - bearing) / kDeg;
  const double cosLat = std::cos(k.map.ViewLat / kDeg);
  dLat = static_cast<float>(std::sin(a) * length / 60);
  dLon = static_cast<float>(std::cos(a) * length / (60 * (cosLat != 0 ? cosLat : 1)));
}

// Reads what the DF unit has sent and builds a report in WorkRec from a copy of the own record,
// leaving PList itself unchanged. True means that WorkRec was filled; without a heading or a
// usable bearing the result is false.
bool ReadDfUnit(Kivo& k, SerialPort& port) {
  if (k.st.PList.empty()) return false;
  while (port.Waiting() >= 254) port.Read(80);
  if (port.Waiting() < 8) Delay(k.con, 1);
  // The unit's bearings are relative to the vehicle, so without a heading they cannot be used. The
  // waiting bytes are discarded so that they do not mix with later readings.
  if (k.rep.VehicleHeading == 0) {
    Beep(k.con, Alert::Warning);
    InputRow(k.con);
    k.io.screen.Print("No Vehicle Heading. DF fix IGNORED.");
    port.Read(port.Waiting());
    return false;
  }
  // The lower limit of 1 also keeps the hit rates below from dividing by zero.
  const float period = std::max(1.0f, k.cfg.GpsReadInterval);
  std::vector<double> bearings;
  int hits;
  if (IsDfUnitDoppler(k)) {
    // The guard ends the loop after 4096 items even if the port keeps filling.
    for (int guard = 0; port.Waiting() >= 6 && guard < 4096; ++guard) {
      const std::string item = Trim(ReadPortItem(port, k.io.clock, 1.0));
      // Only a number is a bearing: other text from the unit is skipped.
      if (item.empty() || item[0] < '0' || item[0] > '9') continue;
      const double b = Val(item);
      if (b >= 361 || b < 0 || !std::isfinite(b)) continue;
      bearings.push_back(b);
    }
    // The count is scaled by the read interval: 10 bearings in an interval of 20 give 2 hits.
    hits = static_cast<int>(std::floor(bearings.size() * 4 / period));
  } else {
    // Two byte ranges carry steps of 22.5 degrees, one counting up and the other down: 'D' and 'l'
    // both mean 90. Other bytes are ignored.
    for (const unsigned char ch : port.Read(port.Waiting())) {
      if (ch >= '@' && ch <= 'O') bearings.push_back((ch - 64) * 22.5);
      else if (ch >= '`' && ch <= 'o') bearings.push_back((112 - ch) * 22.5);
    }
    hits = static_cast<int>(std::floor(bearings.size() / period));
  }
  const std::string report = MeanBearingReport(bearings, k.rep.VehicleHeading, std::min(hits, 8));
  if (report.empty()) return false;
  std::string rec = Pad(k.st.PList[0], kPRecordWidth);
  SetMid(rec, plist::Symbol, "\\");
  SetMid(rec, kDfReportCol, "/" + report + (IsDfUnitDoppler(k) ? "/DSInc DF" : "/Q7ZQX DF"));
  k.st.WorkRec = rec;
  k.st.PM = 0;
  NoticeField(k.con, "DF Bearing/Hits-Quality = " + report, kLightMagenta);
  const double now = k.io.clock.Timer();
  // The position report is brought forward only when the last DF reading is older than the report
  // interval, so a steady stream of readings does not force one each time.
  if (std::fabs(now - k.rep.LastDfReading) > k.cfg.OwnReportInterval) k.proto.NextPositionTime = now;
  k.rep.LastDfReading = now;
  return true;
}

void BeamHeadingTimeout(Kivo& k) {
  ReportState& r = k.rep;
  // A start time of 0 means that no temporary bearing is running; it is set back to 0 after the
  // cancellation so that the text is written once.
  if (r.BeamHeadingStart == 0 || k.st.PList.empty()) return;
  if (std::fabs(k.io.clock.Timer() - r.BeamHeadingStart) <= kCancelAfter) return;
  SetMid(OwnRecord(k), plist::CourseSpeed.col, "Beam heading canceled after 3 hours");
  r.BeamHeadingStart = 0;
}

void VehicleHeadingEntry(Kivo& k) {
  const std::string a = Ask(k, "Your Vehicle heading (End with M for magnetic)");
  if (a.empty() || k.st.PList.empty()) return;
  // A vehicle's own heading cannot be relative to itself, so a closing R is dropped; passed on, it
  // would give -1 because the heading argument is 0.
  const int heading = ConvertBearing(EndsWith(a, "R") ? Left(a, a.size() - 1) : a, 0, k.cfg.MagVariation);
  // North must be entered as 360, since a stored 0 reads as "no heading" in the other methods.
  k.rep.VehicleHeading = static_cast<float>(std::max(heading, 0));
  SetMid(OwnRecord(k), HeadingCol, Three(heading));
}

void PhgEntry(Kivo& k) {
  if (!k.st.PList.empty()) PhgQuestions(k, OwnRecord(k), false);
}

void DfBearingDialogue(Kivo& k, std::string& record) {
  if (BearingQuestions(k, record) == DfAnswer::Bearing) FrequencyQuestion(k, record);
}

void DfBearingEntry(Kivo& k) {
  if (k.st.PList.empty()) return;
  const DfAnswer answer = BearingQuestions(k, OwnRecord(k));
  if (answer == DfAnswer::Omni) ReportDueNow(k, 5);
  if (answer != DfAnswer::Bearing) return;
  const std::string keep = OneKey(k, "(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _");
  if (keep != "P") k.rep.BeamHeadingStart = std::max(k.io.clock.Timer(), 1e-3);
  ReportDueNow(k, 5);
  FrequencyQuestion(k, OwnRecord(k));
  if (k.cfg.WxOnAux && !k.rep.WxReportingOff) {
    k.rep.WxReportingOff = true;
    Beep(k.con, Alert::Warning);
    Beep(k.con, Alert::Warning);
    InputRow(k.con);
    k.io.screen.Print("Your WX reporting is NOW OFF.  You must ReSTART KIVO to resume WX reporting...");
  }
}

void PlotDfStations(Kivo& k) { ChooseDfPlot(k, "DF"); }

// Pairs records whose first six characters agree and which have brackets in columns 1 and 5. Each
// pair is joined by a line, with a dashed line at right angles through its midpoint, where points
// equally far from both lie. Record 0, the own station, takes no part.
void FadeDfPlot(Kivo& k) {
  const StationTables& t = k.st;
  Screen& s = k.io.screen;
  const int top = std::min<int>(t.PCount, static_cast<int>(t.PList.size()) - 1);
  const double cosLat = std::cos(k.map.ViewLat / kDeg);
  for (int i = 1; i <= top; ++i) {
    const std::string& a = t.PList[static_cast<size_t>(i)];
    if (Mid(a, 1, 1) != "(" || Mid(a, 5, 1) != ")") continue;
    const RecordPos pa = RecordPosition(a);
    const float x1 = XvalF(k, pa.lon), y1 = YvalF(k, pa.lat);
    if (!NearPoint(x1, y1)) continue;
    s.Circle(x1, y1, 8, kWhite);
    for (int j = i + 1; j <= top; ++j) {
      const std::string& b = t.PList[static_cast<size_t>(j)];
      if (Left(b, 6) != Left(a, 6)) continue;
      const RecordPos pb = RecordPosition(b);
      const float x2 = XvalF(k, pb.lon), y2 = YvalF(k, pb.lat);
      if (!NearPoint(x2, y2)) continue;
      s.Line(PixelRound(x1), PixelRound(y1), PixelRound(x2), PixelRound(y2), kLightBlue);
      double dx = x2 - x1;
      const double dy = y2 - y1;
      // Two points in the same screen column would otherwise cause a division by zero in the
      // slope.
      if (dx == 0) dx = 0.001;
      const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
      s.Circle(mx, my, 4, kLightGreen);
      // The horizontal distance is shrunk by the cosine of the latitude before the quarter turn,
      // and ox is stretched back by it, so the right angle holds on the ground and not just on the
      // screen.
      const double bAngle = std::atan(dy / (dx * cosLat)) - 1.5707;
      const double ox = 200 * std::cos(bAngle) / cosLat, oy = 200 * std::sin(bAngle);
      for (int sign = -1; sign <= 1; sign += 2) {
        s.Line(PixelRound(mx), PixelRound(my), PixelRound(mx + sign * ox), PixelRound(my + sign * oy), kWhite, 4080);
      }
    }
  }
}

BearingRange GreatCircle(double lat1d, double lon1d, double lat2d, double lon2d) {
  BearingRange r;
  const double f1 = lat1d / kDegExact, f2 = lat2d / kDegExact;
  const double l1 = lon1d / kDegExact, l2 = lon2d / kDegExact;
  // c is the cosine of the angle between the points. Rounding can push it just past 1, which would
  // spoil the square root below.
  const double c = std::clamp(std::sin(f1) * std::sin(f2) + std::cos(f1) * std::cos(f2) * std::cos(l2 - l1), -1.0, 1.0);
  const double t = std::sqrt(std::max(0.0, 1 - c * c));
  // On one meridian the bearing is simply north or south, and identical points give distance 0
  // without reaching the division by t.
  if (lon1d == lon2d) {
    r.distance = std::fabs(lat1d - lat2d) * 60;
    r.bearing = lat2d >= lat1d ? 0 : 180;
    return r;
  }
  if (t == 0) return r;
  // Forms the arc cosine from an arctangent and counts 60 nautical miles per degree, so points 1
  // degree apart give 60.
  r.distance = (90 / kDegExact - std::atan(c / t)) * 60 * kDegExact;
  double d = (std::sin(f2) - std::sin(f1) * c) / (std::cos(f1) * t);
  d = std::clamp(d, -1.0, 1.0);
  const double root = std::sqrt(std::max(0.0, 1 - d * d));
  // A zero root means due north or south, where the arctangent's argument would divide by zero.
  // The result covers 0 to 180; the east or west side is settled below.
  const double angle = root == 0 ? (d > 0 ? 0 : 180 / kDegExact) : 90 / kDegExact - std::atan(d / root);
  r.bearing = angle * kDegExact;
  // West is positive: a point to the east has the smaller longitude.
  if (std::sin(l2 - l1) > 0) r.bearing = 360 - r.bearing;
  return r;
}

void PlotRangeRings(Kivo& k) {
  Screen& s = k.io.screen;
  const MapState& m = k.map;
  const float cx = XvalF(k, m.ViewLon), cy = YvalF(k, m.ViewLat);
  const double radii[] = {10000.0 / 51, 10000.0 / 68, 10000.0 / 102, 10000.0 / 204};
  const int colours[] = {kWhite, kDarkGrey, kLightGrey, kDarkGrey};
  for (int i = 0; i < 4; ++i) s.Circle(cx, cy, radii[i], colours[i]);
  const BearingRange br = GreatCircle(m.ViewLat, m.ViewLon, m.CursorLat, m.CursorLon);
  const bool metric = k.cfg.MetricUnits;
  // Nautical miles become statute miles and then kilometres if wanted: 100 shows as 115 mi or 185
  // km.
  const double dist = br.distance * 1.1508 * (metric ? 1.609 : 1);
  // The remainder turns a rounded 360 into 0, so 359.6 is shown as 000.
  const int bearing = static_cast<int>(std::floor(br.bearing + 0.5)) % 360;
  s.Locate(4, 1);
  s.Print(" B/R " + Three(bearing) + " " + std::to_string(static_cast<long>(std::floor(dist))) +
          (metric ? " km" : " mi"));
  s.Line(PixelRound(cx), PixelRound(cy), Xval(k, m.CursorLon), Yval(k, m.CursorLat), kLightGrey, 255);
  // On wide views the straight line to the cursor departs from the great circle, so a yellow line
  // a quarter of the view range long shows the true starting direction.
  if (m.ViewRange >= 1024) {
    float dLat, dLon;
    LOBcal(k, br.bearing, m.ViewRange / 4, dLat, dLon);
    s.Line(PixelRound(cx), PixelRound(cy), Xval(k, m.ViewLon - dLon), Yval(k, m.ViewLat + dLat), kYellow);
  }
}

}  // namespace kv
