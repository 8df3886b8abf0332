#include "map/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot_canvas.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/weather_alarm.h"

namespace kv {

namespace {

constexpr double kDegPerRad = 57.29578;

// Symbols in show-just order: 1-27 mobiles, the rest weather.

// Colours of the DF signal plot by plot index 0-9.
constexpr int kSignalColours[10] = {kDarkGrey,  kBlue,    kLightBlue,    kLightGrey, kCyan,
                                    kLightCyan, kMagenta, kLightMagenta, kRed,       kLightRed};

// Hours since the start of the month of a DDHHMM text from column col.
double MonthHours(std::string_view text, int col) {
  return Val(MidView(text, col, 2)) * 24 + Val(MidView(text, col + 2, 2)) + Val(MidView(text, col + 4, 2)) / 60;
}

// The station colour by report type and the overrides that follow it.
// heardAge: the age of the receive time, asked for only when fading.
template <typename Age>
int StationColour(Kivo& k, const std::string& record, const RecordPos& pos, int mode, Age heardAge) {
  const std::string& c = pos.type;
  const std::string& s = pos.symbol;
  int colour;
  if (mode == 2) colour = kBlue;
  else if (MidView(record, plist::RawMark) == "raw") colour = kLightGrey;
  else if (c == "@" || c == "!" || c == "z") colour = kWhite;
  else if (c == "*") colour = kLightMagenta;
  else if (c == "[" || c == "/") colour = kLightGrey;
  else if (c == "_") colour = kDarkGrey;
  else if (c == "+") colour = kYellow;
  else if (c == "-") colour = kDarkGrey;
  else colour = kLightRed;

  if (mode == 1 && k.cfg.DxMode) colour = kLightRed;
  if (s == "_" || s == "W") {
    colour = kLightBlue;
    if (WeatherAlarmTest(k, record, pos) == kLightRed) colour = kLightRed;
  }
  // An alias counts where it is first found from the symbol on, when that
  // is the start of the extension or of the comment text: only the record
  // up to the comment's first alias can tell.
  auto aliasAt = [&](std::string_view alias) {
    const std::string_view head = LeftView(record, plist::CommentText.col - 1 + static_cast<int>(alias.size()));
    const int col = Instr(head, alias, plist::Symbol.col);
    return col == plist::CourseSpeed.col || col == plist::CommentText.col;
  };
  if (aliasAt("WIDE-R")) colour = kLightGreen;
  if (aliasAt("CZAR")) colour = kLightRed;
  if (k.cfg.Fading && heardAge() > 2) colour = kDarkGrey;
  return colour;
}

// A point d miles from (lat, lon) along course degrees.
void Displace(const Kivo& k, float lat, float lon, double course, double d, float& lat2, float& lon2) {
  const double cosLat = k.map.CosLat != 0 ? k.map.CosLat : 1;
  lat2 = static_cast<float>(lat + d * std::cos(course / kDegPerRad) / 60);
  // Longitude grows to the west, so an eastward course lowers it: 60 miles on course 90 at the
  // equator takes off 1 degree.
  lon2 = static_cast<float>(lon - d * std::sin(course / kDegPerRad) / (60 * cosLat));
}

// Hurricane wind circles: gale radius in light red, storm radius in yellow.
void HurricaneCircles(Kivo& k, PlotCanvas& canvas, const std::string& record, float x, float y, int& colour) {
  const std::string kind = Mid(record, plist::StormKind);
  if (kind == "TD") colour = kLightBlue;
  if (kind == "TS") colour = kYellow;
  if (kind == "HC") colour = kLightRed;
  double outer = 0, inner = 0;
  const int radii = plist::StormRadii.col;
  if (const int p = Instr(record, ">", radii)) outer = Val(MidView(record, p + 1, 3));
  if (const int p = Instr(record, "&", radii)) inner = Val(MidView(record, p + 1, 3));
  // "out" is looked for from the second radius column on.
  if (const int p = Instr(record, "out", radii + 1)) outer = Val(MidView(record, p + 3, 2));
  const double scale = k.map.PixPerDeg / 51;
  const double r1 = outer * scale, r2 = inner * scale;
  if (r1 > 0 && r1 < 6000) canvas.Circle(x, y, r1, kLightRed);
  if (r2 > 0 && r2 < 6000) canvas.Circle(x, y, r2, kYellow);
}

// The DF bearing line of a direction-finding report.
void BearingLine(Kivo& k, PlotCanvas& canvas, const ExtensionData& ext, float lat, float lon, float x, float y) {
  const double bearing = Val(ext.dfBearing);
  const double q = Val(ext.dfQuality);
  if (!(bearing > 0 && q >= 1 && k.map.Features.headings)) return;
  const int r = static_cast<int>(q) % 100;
  const uint16_t pattern = r >= 8 ? 0xFFFF : static_cast<uint16_t>((1u << (2 * std::max(r, 0))) - 1);
  const double miles = std::min<double>(8.0 * k.map.ViewRange, 512);
  float lat2, lon2;
  Displace(k, lat, lon, bearing, miles, lat2, lon2);
  canvas.Line(PixelRound(x), PixelRound(y), Xval(k, lon2), Yval(k, lat2), kYellow, pattern);
}

// Range circles of the power-height-gain and DF signal plots.
void RangeCircles(Kivo& k, PlotCanvas& canvas, float& replayRange, const ExtensionData& ext, float lat,
                  float lon, int colour, float plotIndex) {
  const int mode = k.map.plot.PhgMode;
  const bool signalPlot = mode == 2;
  const bool dfs = StartsWith(ext.rangeField, "DFS");
  const RangeCircle rc = RangeFigures(ext.rangeField, signalPlot);
  replayRange = rc.range;
  k.exec.ErrorSite.Assign("HGDR=" + NumText(rc.height) + NumText(rc.gain) + NumText(rc.direction) +
                          NumText(rc.range));
  float clat = lat, clon = lon;
  if (rc.direction != 0) Displace(k, lat, lon, rc.direction, rc.range / 3, clat, clon);
  const float cx = XvalF(k, clon), cy = YvalF(k, clat);
  const double radius = rc.range * k.map.PixPerDeg / 51;
  if (!(radius > 0 && radius < kFarPixels) || !NearPoint(cx, cy)) return;
  if (!signalPlot) {
    // After a DF pass its signal circles stand alone: a station with a
    // DFS value gets none of its own, every other one its usual circle.
    if (mode != 3 || !dfs) canvas.Circle(cx, cy, radius, colour);
    return;
  }
  const int n = std::clamp(static_cast<int>(plotIndex), 0, 9);
  const int fill = kSignalColours[n];
  canvas.Circle(cx, cy, radius, fill);
  canvas.Paint(PixelRound(cx), PixelRound(cy), fill, fill);
}

}  // namespace

float StationAge(const Kivo& k, std::string_view field) {
  const double now = MonthHours(k.st.ReceiveStamp, 1);
  double then = MonthHours(field, 2);
  const std::string_view first = MidView(field, 1, 1), last = MidView(field, 8, 1);
  const bool zulu = first == "Z" || last == "z";
  if (k.cfg.ClockOnUtc) {
    if (!zulu && (first == "@" || first == "*" || last == "/")) then -= k.cfg.TimeZone;
  } else if (zulu) {
    then += k.cfg.TimeZone;
  }
  double age = now - then;
  if (age < -59) age += 744;
  return static_cast<float>(std::clamp(age, 0.0, 48.0));
}

ExtensionData ExtensionFields(const std::string& record) {
  ExtensionData e;  // course and speed texts "000" unless a figure is read
  const std::string_view sep = MidView(record, plist::SpeedSeparator);
  const std::string_view symbol = MidView(record, plist::Symbol);
  if (sep == "/" || sep == "@" || sep == "1") {
    const std::string_view ct = MidView(record, plist::Course), st = MidView(record, plist::Speed);
    e.course = Instr(ct, "%") ? 0 : static_cast<float>(Val(ct));
    e.speed = Instr(st, "%") ? 0 : static_cast<float>(Val(st));
    if (sep == "1") e.speed += 1000;
    if (e.course != 0) e.courseText = ct;
    if (e.speed != 0) e.speedText = st;
    e.rangeField = "PHG3020";
  } else {
    e.rangeField = "PHG3130";
  }
  if (symbol != "\\") {
    if (symbol == "_" || symbol == "W") {
      e.rangeField = "PHG3130";
    } else if (MidView(record, plist::ExtensionTag) == "Pwr") {
      e.rangeField = "PHG";
      e.rangeField += MidView(record, plist::ExtensionValue);
    } else if (MidView(record, plist::ExtensionTag) == "PHG") {
      e.rangeField = MidView(record, plist::CourseSpeed);
    }
  } else {
    e.dfBearing = MidView(record, plist::DfBearing);
    e.dfQuality = MidView(record, plist::DfQuality);
    const std::string_view dfs = MidView(record, plist::CourseSpeed);
    e.rangeField = StartsWith(dfs, "DFS") ? dfs : std::string_view("PHG5230");
  }
  return e;
}

RangeCircle RangeFigures(const std::string& field, bool dfSignalPlot) {
  RangeCircle rc;
  const double p = Val(MidView(field, 4, 1));
  const double h = Val(MidView(field, 5, 1));
  const double g = Val(MidView(field, 6, 1));
  const double d = Val(MidView(field, 7, 1));
  double power = p < 1 ? 0.8 : p * p;
  if (StartsWith(field, "DFS")) power = dfSignalPlot && p >= 1 ? 10 / (p * p) : 10;
  rc.power = static_cast<float>(power);
  rc.height = static_cast<float>(10 * std::pow(2.0, h));
  rc.gain = static_cast<float>(std::pow(10.0, g / 10));
  rc.direction = static_cast<float>(std::min(45 * d, 360.0));
  rc.range = static_cast<float>(std::sqrt(2 * rc.height * std::sqrt(rc.power * rc.gain / 20)));
  return rc;
}

namespace {

void CallLabelOn(Kivo& k, PlotCanvas& canvas, float x, float y, const std::string& symbol, float age, float mark,
                 std::string_view text, int colour, int width) {
  const float row = k.con.RowHeight;
  if (!(y >= row && y <= (k.con.Rows - 1) * row) || !(x >= 8 && x <= 616)) return;
  const float range = k.map.ViewRange;
  if ((symbol == "q" && range < 128) || (symbol == "?" && range < 8) ||
      ((symbol == "i" || symbol == "c") && range < 512) || symbol == " ")
    return;
  if (k.con.KeyCode == "J" && age > 2) return;
  if (mark == 0 && k.con.KeyCode == "*") return;
  const int room = static_cast<int>((616 - x) / 8);
  std::string_view label = LeftView(RTrimView(text), room);
  if (label.empty()) return;
  std::string padded;
  if (static_cast<int>(label.size()) < width) label = LeftView(padded = Pad(label, width), room);
  const int r = std::clamp(PixelRound((y + 1) / row), 1, k.con.Rows);
  const int c = std::clamp(PixelRound(x / 8 + 3), 1, kTextColumns);
  canvas.Label(r, c, label, colour);
}

void PlotUnit(Kivo& k, PlotCanvas& screen, float& replayRange, const std::string& record, float mark,
              const std::string& filter, float plotIndex, int mode, std::string_view label) {
  auto& ps = k.map.plot;
  const RecordPos pos = RecordPosition(record);
  const std::string& s = pos.symbol;
  k.exec.ErrorSite.Assign("In DrwUnit. Sym=", s);
  // The receive time's age is wanted twice or not at all.
  float heardAge = -1;
  auto ageHeard = [&] {
    if (heardAge < 0) heardAge = StationAge(k, MidView(record, plist::TimeHeardField));
    return heardAge;
  };
  int colour = StationColour(k, record, pos, mode, ageHeard);

  if (pos.lat == 0 && pos.lon == 0) return;
  const bool shown = ps.ShowAll || mark != 0 || (!filter.empty() && FilterMatch(s, filter)) ||
                     k.con.KeyCode == "*" || (filter == "DoL" && colour != kDarkGrey);
  if (!shown) return;

  if (replayRange != 0) {
    colour = kLightCyan;
    const LeaderLine& l = ps.LastLeader;
    screen.Line(l.x, l.y, l.x2, l.y2, kBlack);
  }
  float lat = pos.lat, lon = pos.lon;
  float x = XvalF(k, lon), y = YvalF(k, lat);
  ExtensionData ext = ExtensionFields(record);
  float course = ext.course, speed = ext.speed, extra = 0;

  if (s == "l") {
    // Area objects: the course and speed fields carry the shape.
    const int cs = static_cast<int>(course), sp = static_cast<int>(speed);
    const int type = cs / 100, shade = sp / 100;
    const double a = cs % 100, b = sp % 100;
    colour = shade * 10 + type;
    const float y2 = YvalF(k, static_cast<float>(lat + a * a / 1500));
    const float x2 = XvalF(k, static_cast<float>(type == 6 ? lon - b * b / 1500 : lon + b * b / 1500));
    if (const int w = Instr(record, "{", plist::CommentText.col); w > 0 && k.map.ViewRange > 0)
      extra = static_cast<float>(Val(MidView(record, w + 1, 3)) / k.map.ViewRange * 182);
    course = y2;
    speed = x2;
  } else if (k.cfg.DeadReckoning && speed != 0 && course != 0 && s != "_" && s != "W" && s != "?" &&
             colour != kDarkGrey) {
    k.exec.ErrorSite = "in DR";
    const double d = std::min(speed * StationAge(k, MidView(record, plist::ReportPrefix)), 512.0f);
    if (d < 2 * k.map.ViewRange) {
      k.exec.ErrorSite = "2nd DR";
      float lat2, lon2;
      Displace(k, lat, lon, course, d, lat2, lon2);
      const float x2 = XvalF(k, lon2), y2 = YvalF(k, lat2);
      if (!k.map.PerspectiveOn && NearPoint(x, y)) {
        screen.Circle(x, y, 3, kWhite);
        screen.Line(PixelRound(x), PixelRound(y), PixelRound(x2), PixelRound(y2), kLightGrey);
      }
      lat = lat2;
      lon = lon2;
      x = x2;
      y = y2;
      if (colour != kBlue && colour != kBrown && colour != kDarkGrey && s != "@") colour = kLightCyan;
    }
    k.exec.ErrorSite = "end DR";
  }

  if (k.map.PerspectiveOn) {
    Perspective(k, x, y);
    const int alt = Instr(record, "/A=", plist::CourseSpeed.col);
    const int len = static_cast<int>(record.size());
    if (alt > plist::Symbol.col && alt < len - 7) {
      const double a = std::max(0.0, Val(MidView(record, alt + 3, 6)) - k.cfg.GroundLevel);
      const double scale = k.map.AltScale > 0 ? k.map.AltScale : 1;
      const double h = a / (10000 * scale) * 292 * k.con.Aspect * 2;
      const float top = static_cast<float>(292 * k.con.Aspect - h);
      screen.Line(PixelRound(x), PixelRound(y), PixelRound(x), PixelRound(top), kLightGrey);
      screen.Circle(x, y, 3, kWhite);
      y = top;
    } else if (y < 238 * k.con.Aspect) {
      return;
    }
  }
  ps.LastLeader = {PixelRound(x), PixelRound(y), PixelRound(x), PixelRound(y)};

  if (s == "@" && colour != kDarkGrey) {
    k.exec.ErrorSite = "IN hcane";
    HurricaneCircles(k, screen, record, x, y, colour);
  }

  if (ps.PhgMode != 2 && std::fabs(course) < 8000 && std::fabs(speed) < 8000 && std::fabs(x) < 8000 &&
      std::fabs(y) < 8000)
  {
    const std::string code = ps.DotsOn ? "/" : s;
    if (!screen.Measuring())
      k.exec.ErrorSite.Assign("DrawSymbol=" + code + "  CSE,SPD=" + NumText(course) + NumText(speed));
    screen.Symbol(SymbolStyleOf(k), code, course, speed, x, y, colour, extra);
    k.exec.ErrorSite = "Finished Draw Symbol";
  }

  // The own DF station's leader shows the vehicle heading it bears from.
  if (k.st.PM == 0 && s == "\\") course = k.rep.VehicleHeading;

  k.exec.ErrorSite = "in leaders";
  if (s != "l" && s != " " && k.map.Features.headings && course != 0 && speed >= 0 && colour != kDarkGrey) {
    const double len = 9 * std::log(speed + 2);
    const double a = (90 - course) / 57.3;
    const double cosLat = k.map.CosLat != 0 ? k.map.CosLat : 1;
    const float x2 = static_cast<float>(x + std::cos(a) * len / cosLat);
    const float y2 = static_cast<float>(y - std::sin(a) * len * k.con.Aspect);
    if (NearPoint(x, y)) {
      screen.Line(PixelRound(x), PixelRound(y), PixelRound(x2), PixelRound(y2), colour == kBlue ? kDarkGrey : kWhite);
      ps.LastLeader.x2 = PixelRound(x2);
      ps.LastLeader.y2 = PixelRound(y2);
    }
  }

  if (s == "\\") BearingLine(k, screen, ext, lat, lon, x, y);

  k.exec.ErrorSite = "going to do calls";
  if (k.map.Features.calls && colour != kBrown && colour != kDarkGrey) {
    std::string_view text = MidView(record, plist::CallSign);
    int width = 0;
    if (!label.empty()) {
      width = static_cast<int>(RTrimView(text).size());
      text = label;
    }
    float lx = x;
    bool labelled = true;
    if (s == "m") {
      const int open = Instr(record, "{"), close = open ? Instr(record, "}", open + 1) : 0;
      if (open && close) {
        text = MidView(record, open + 1, close - open - 1);
        lx -= 16;
      }
      labelled = k.map.ViewRange <= 32;
    }
    // An area object's colour value also holds its shape type.
    const int textColour = s == "l" ? (colour / 10) & 15 : colour;
    if (labelled)
      CallLabelOn(k, screen, lx, y, s, ageHeard(), mark, text, textColour, width);
  }

  if (ps.PhgMode != 0) RangeCircles(k, screen, replayRange, ext, lat, lon, colour, plotIndex);
  k.exec.ErrorSite = "Finished DrwUnit";
}

}  // namespace

void CallLabel(Kivo& k, float x, float y, const std::string& symbol, float age, float mark,
               const std::string& text, int colour, int width) {
  PlotCanvas canvas(k.io.screen);
  CallLabelOn(k, canvas, x, y, symbol, age, mark, text, colour, width);
}

void DrwUnit(Kivo& k, float& replayRange, const std::string& record, float mark,
             const std::string& filter, float plotIndex, int mode, std::string_view label) {
  PlotCanvas canvas(k.io.screen);
  PlotUnit(k, canvas, replayRange, record, mark, filter, plotIndex, mode, label);
}

namespace {

// What a full replot draws: for each station the drawing calls it leaves
// out (a bit each, the first call bit 0; all bits for a station left out
// whole), and what the stations left behind, as drawing them all would.
struct ReplotPlan {
  static constexpr uint32_t kSkipAll = ~0u;
  std::vector<uint32_t> skips;
  LeaderLine leaderAfter;
  std::string siteAfter;
};

float MarkOf(const StationTables& t, int i) {
  return i < static_cast<int>(t.MarkFlag.size()) ? t.MarkFlag[static_cast<size_t>(i)] : 0;
}

// Measures stations 0..top from the last one back, keeping the pixels
// whose colour still matters: a call that lands only on pixels drawn over
// whole later (by a label's text cells) and looked at by nothing later is
// left out. The last stations to move the pen, to print, to draw a symbol
// and to set the drawing strings' colour are kept whole, so the screen is
// left with the same pen, colours and text cursor.
ReplotPlan PlanReplot(Kivo& k, int top) {
  auto& t = k.st;
  auto& ps = k.map.plot;
  Screen& screen = k.io.screen;
  ReplotPlan plan;
  plan.skips.assign(static_cast<size_t>(top) + 1, ReplotPlan::kSkipAll);
  plan.leaderAfter = ps.LastLeader;
  NeededPixels needed(screen.Height(), screen.CellHeight());
  bool movedSeen = false, printedSeen = false, symbolSeen = false, colouredSeen = false;
  const LeaderLine unset{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  bool leaderSet = false;
  PlotFootprint fp;
  for (int i = top; i >= 0; --i) {
    fp.Clear();
    PlotCanvas canvas(screen, fp, ps.Reaches);
    float range = 0;
    ps.LastLeader = unset;
    PlotUnit(k, canvas, range, t.PList[static_cast<size_t>(i)], MarkOf(t, i), ps.ShowJust, 0, 0, {});
    if (i == top) plan.siteAfter = std::string(k.exec.ErrorSite.view());
    const LeaderLine& l = ps.LastLeader;
    if (!leaderSet && (l.x != unset.x || l.y != unset.y || l.x2 != unset.x2 || l.y2 != unset.y2)) {
      leaderSet = true;
      plan.leaderAfter = l;
    }
    if (fp.callCount == 0) continue;
    const bool whole = fp.overflow || (fp.moved && !movedSeen) || (fp.printed && !printedSeen) ||
                       (fp.symbol && !symbolSeen) || (fp.coloured && !colouredSeen);
    movedSeen |= fp.moved;
    printedSeen |= fp.printed;
    symbolSeen |= fp.symbol;
    colouredSeen |= fp.coloured;
    uint32_t& skip = plan.skips[static_cast<size_t>(i)];
    if (fp.overflow) {
      // Too many calls to tell apart: all of them or none.
      PixelRect writes, reads;
      for (const auto& c : fp.calls) {  // all of them are in use
        writes.Add(c.writes);
        reads.Add(c.reads);
      }
      if (!whole && !needed.AnyIn(writes)) continue;
      skip = 0;
      needed.Need(reads);
      continue;
    }
    // The calls from the last back, each against what matters after it.
    for (int c = fp.callCount - 1; c >= 0; --c) {
      const PlotFootprint::Call& call = fp.calls[static_cast<size_t>(c)];
      if (!whole && !needed.AnyIn(call.writes)) continue;
      skip &= ~(1u << c);
      needed.Cover(call.covers);
      needed.Need(call.reads);
    }
  }
  return plan;
}

}  // namespace

// Stations are drawn in table order, each over the ones before, and at a
// wide range most of them end up under later labels and symbols: only
// the drawing that still shows, or that later drawing looks at, is drawn,
// and the picture is the same to the pixel.
void PlotAllStations(Kivo& k) {
  auto& t = k.st;
  auto& ps = k.map.plot;
  const int top = std::min<int>(t.PCount, static_cast<int>(t.PList.size()) - 1);
  if (top < 0) return;
  const LeaderLine leaderBefore = ps.LastLeader;
  const ReplotPlan plan = PlanReplot(k, top);
  ps.LastLeader = leaderBefore;
  for (int i = 0; i <= top; ++i) {
    const uint32_t skip = plan.skips[static_cast<size_t>(i)];
    if (skip == ReplotPlan::kSkipAll) continue;
    PlotCanvas canvas(k.io.screen, skip);
    float range = 0;
    PlotUnit(k, canvas, range, t.PList[static_cast<size_t>(i)], MarkOf(t, i), ps.ShowJust, 0, 0, {});
  }
  ps.LastLeader = plan.leaderAfter;
  k.exec.ErrorSite.Assign(plan.siteAfter);
}

bool AutoTrack(Kivo& k, float lat, float lon, bool /*force*/) {
  auto& m = k.map;
  const double cosLat = m.CosLat != 0 ? m.CosLat : 1;
  const double dLat = m.ViewLat - lat, dLon = m.ViewLon - lon;
  const double kLon = m.ViewRange / (75 * cosLat), kLat = 0.7 * m.ViewRange / 75;
  auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
  // Longitude is tested first, and one call shifts for one axis only: the station ends at 0.8 of
  // that limit on the side where it was, and the other axis is centred on it.
  if (std::fabs(dLon) > kLon) {
    m.ViewLon = static_cast<float>(lon + sign(dLon) * 0.8 * kLon);
    m.ViewLat = lat;
    return true;
  }
  if (std::fabs(dLat) > kLat) {
    m.ViewLon = lon;
    m.ViewLat = static_cast<float>(lat + sign(dLat) * 0.8 * kLat);
    return true;
  }
  return false;
}

bool ShowJustMenu(Kivo& k) {
  auto& ps = k.map.plot;
  const std::string key = MenuPrompt(k.con, "SHOW JUST:  Latest, Mobiles, WX or Symbol");
  std::string filter;
  if (key == "L") {
    filter = "DoL";
    // "DoL" depends on fading, which is what turns stations over 2 hours old dark grey for DrwUnit
    // to drop.
    k.cfg.Fading = true;
  } else if (key == "M") {
    filter = "DoM";
  } else if (key == "W") {
    filter = "DoW";
  } else if (key == "S") {
    filter = SymbolPicker(k);
  }
  if (filter.empty()) return false;
  ps.ShowJust = filter;
  // ShowAll overrules the filter in DrwUnit, so it has to go off.
  ps.ShowAll = false;
  return true;
}

void ShowJustNote(Kivo& k) {
  const auto& ps = k.map.plot;
  if (ps.ShowAll || ps.ShowJust.empty()) return;
  if (ps.ShowJust == "DoL") NoticeField(k.con, "ONLY LATEST  (within 2 hrs)", kYellow);
  else if (ps.ShowJust == "DoM") NoticeField(k.con, "   ONLY Mobile Symbols", kYellow);
  else if (ps.ShowJust == "DoW") NoticeField(k.con, "   ONLY WEATHER Symbols", kYellow);
  else {
    NoticeField(k.con, "Displaying Just     Symbols", kYellow);
    // The notice starts at column 17 with one blank; the gap is its
    // characters 16-20, centred on column 35.
    DrawSymbol(k, ps.ShowJust, 0, 0, 34 * 8 + 4, k.con.RowHeight / 2, kYellow);
  }
}

}  // namespace kv
