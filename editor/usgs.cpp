/*
 * Reads a USGS line file, thins its lines to the map's grid, and either appends them to the map as
 * features or draws them over the map page. UsgsCommand drives it: the questions come first, then
 * ParseGrf takes the whole file, then each line passes RankKept and FilterGrfLine and has its
 * marks drawn. A load also goes through AskLoadSetup, which fills a UsgsSetup, and ApplyLoadSetup,
 * which runs only after the file has opened. Answers stay in p.tools between commands, and the
 * filter reads its scale and origin from the map after that setup.
 */
#include "editor/usgs.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "editor/bulk.h"
#include "editor/bulk_ui.h"
#include "editor/draw.h"
#include "editor/map_files.h"
#include "editor/overlays.h"
#include "editor/prompts.h"

namespace kv {

namespace {

// The fields of the two record kinds.
namespace grf {
constexpr Field Id{1, 7};
constexpr Field Rank{8, 2};
constexpr Field Count{10, 6};
constexpr Field Code{16, 5};
// The coordinate fields overlay the same columns as the header fields above, so a record's kind
// follows from its place in the file, not from a tag. Column 7, between latitude and longitude, is
// not read.
constexpr Field LatDeg{1, 2};
constexpr Field LatMin{3, 2};
constexpr Field LatSec{5, 2};
constexpr Field LonDeg{8, 3};
constexpr Field LonMin{11, 2};
constexpr Field LonSec{13, 2};
}  // namespace grf

// Signs and decimal points fail, so Val sees only digits and, where allowed, blanks. With
// blanksToo a padded "  12" passes, but a field of blanks alone fails because no digit was met.
bool Digits(std::string_view s, bool blanksToo = false) {
  if (s.empty()) return false;
  bool any = false;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      any = true;
      continue;
    }
    if (!(blanksToo && c == ' ')) return false;
  }
  return any;
}

// Turns degrees, minutes and seconds into decimal degrees: 39 45 30 gives 39 + 45/60 + 30/3600 =
// 39.7583. Both values come out zero or positive, longitude counting west. On false, pt may
// already hold an out-of-range value, so the caller must drop it.
bool ReadCoordinate(std::string_view rec, TrackPoint& pt) {
  const Field parts[] = {grf::LatDeg, grf::LatMin, grf::LatSec, grf::LonDeg, grf::LonMin, grf::LonSec};
  for (const Field& f : parts)
    if (!Digits(MidView(rec, f))) return false;
  const double latMin = Val(MidView(rec, grf::LatMin)), latSec = Val(MidView(rec, grf::LatSec));
  const double lonMin = Val(MidView(rec, grf::LonMin)), lonSec = Val(MidView(rec, grf::LonSec));
  if (latMin >= 60 || latSec >= 60 || lonMin >= 60 || lonSec >= 60) return false;
  pt.lat = Val(MidView(rec, grf::LatDeg)) + latMin / 60 + latSec / 3600;
  pt.lon = Val(MidView(rec, grf::LonDeg)) + lonMin / 60 + lonSec / 3600;
  return pt.lat <= 90 && pt.lon <= 180;
}

// Compares grid positions, so two points that differ in degrees but round to the same grid place
// count as one.
bool SameAt(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Walks the data in fixed-size records: a header, then as many coordinate records as its count
// says. The count alone tells where the next header stands.
GrfRead ParseGrf(std::string_view data) {
  GrfRead out;
  size_t at = 0;
  auto next = [&](std::string_view& rec) {
    // A partial record at the end is not consumed; `at` stays on it so that the check after the
    // loop can look at what is left.
    if (at + kGrfRecord > data.size()) return false;
    rec = data.substr(at, kGrfRecord);
    at += kGrfRecord;
    return true;
  };
  std::string_view rec;
  while (next(rec)) {
    const std::string_view count = MidView(rec, grf::Count);
    // Only one record is skipped here, so after damage the search resumes at each following record
    // until one reads as a header.
    if (!Digits(MidView(rec, grf::Rank), true) || !Digits(count, true)) {
      ++out.badRecords;  // not a header: look for the next one
      continue;
    }
    GrfLine line;
    line.id = RTrim(Mid(rec, grf::Id));
    line.rank = static_cast<int>(Val(MidView(rec, grf::Rank)));
    line.code = Trim(Mid(rec, grf::Code));
    // The six-column field of digits and blanks keeps n between 0 and 999999. A count of 0 gives a
    // line without points.
    const long n = static_cast<long>(Val(count));
    bool whole = true;
    for (long i = 0; i < n; ++i) {
      if (!next(rec)) {
        whole = false;
        break;
      }
      TrackPoint pt;
      // A bad coordinate still uses up one of the n records, which keeps the reading in step with
      // the next header; the line just has one point fewer.
      if (ReadCoordinate(rec, pt))
        line.points.push_back(pt);
      else
        ++out.badRecords;
    }
    if (!whole) {
      out.cutShort = true;
      break;
    }
    out.lines.push_back(std::move(line));
  }
  if (at < data.size() && !out.cutShort) {
    // Trailing characters short of a record: a line end added by a copy,
    // or a file cut inside a record.
    const std::string_view rest = data.substr(at);
    // Blanks, line ends and the DOS end-of-file character (1A hex) are accepted as padding;
    // anything else means a record was cut.
    if (rest.find_first_not_of(" \r\n\x1a") != std::string_view::npos) out.cutShort = true;
  }
  return out;
}

// "rd.grf" and "C:\MAPS\rd.grf" both give "RD", the form that RankKept and GrfColour compare
// against.
std::string GrfCategory(std::string_view fileName) {
  std::string name(fileName);
  const size_t slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return Upper(Left(name, 2));
}

// The conditions come down to these ranks: WB keeps 0 and 5 to 20; ST keeps 0 to 2, 5 to 16 and 43
// to 50; other categories keep 0 to 99.
bool RankKept(std::string_view c, int rank) {
  if (c == "WB") return rank >= 0 && rank <= 20 && !(rank >= 1 && rank <= 4);
  if (c == "ST") return ((rank >= 5 && rank <= 50) || (rank >= 0 && rank <= 2)) && !(rank >= 17 && rank <= 42);
  return rank >= 0 && rank <= 99;
}

// Later tests override earlier ones, so their order matters. By rank: below 14 light green, 14 to
// 19 light red, 20 to 23 red, 24 and up light grey. A category listed below then replaces the
// rank's colour.
int GrfColour(std::string_view c, int rank) {
  int colour = rank >= 24 ? kLightGrey : kRed;
  if (rank < 20) colour = kLightRed;
  if (rank < 14) colour = kLightGreen;
  if (c == "WB") colour = kLightCyan;
  if (c == "ST") colour = kCyan;
  if (c == "CF" || c == "AB") colour = kYellow;
  if (c == "RR") colour = kDarkGrey;
  if (c == "PB") colour = kBrown;
  return colour;
}

std::string GrfFeatureName(const GrfLine& line) {
  return line.id + "-" + NumTextTrim(line.rank) + "-" + line.code;
}

// In degrees. From 610 PPD up it equals 2.4 grid steps, so 1200 PPD gives 0.002; below that it
// stays at 0.004, close to the 0.0039 that the formula gives at 610.
double GrfShortestSegment(double ppd) { return ppd >= 610 ? 2.4 / ppd : 0.004; }

// Keeps the first two accepted points, each later corner, and the last accepted point. Whether a
// point is a corner shows only when the next one arrives, so each step decides about prevAt, not
// about the current point. `stored` receives the result and `marks` the picture of each decision.
GrfFiltered FilterGrfLine(const GrfLine& line, const GrfFilter& f) {
  GrfFiltered out;
  const double shortest = GrfShortestSegment(f.ppd);
  // A ratio of 1 or less would leave no band between 1/ratio and ratio, so 1.2 stands in for it.
  const double ratio = f.ratio > 1 ? f.ratio : 1.2;
  TrackPoint prev;
  MapPoint prevAt;
  double p = 0;
  // Counts accepted points, not loop steps: points outside the bounds leave taken, prev and p
  // untouched, so slopes run between successive accepted points.
  int taken = 0;
  for (size_t i = 0; i < line.points.size(); ++i) {
    const TrackPoint& pt = line.points[i];
    if (f.useWindow && (pt.lat < f.latLow || pt.lat > f.latHigh || pt.lon < f.lonLow || pt.lon > f.lonHigh)) continue;
    const long x0 = std::lround(f.ppd * (f.originLon - pt.lon));
    const long y = std::lround((f.originLat - pt.lat) * f.ppd);
    // Column 0 is never produced; it becomes -1. On a load that falls below xLow, which is at
    // least 1, so the point is dropped.
    const long x = x0 == 0 ? -1 : x0;
    if (!f.useWindow && (x < f.xLow || x > f.xHigh || y < f.yLow || y > f.yHigh)) continue;
    if (CheckPoint(x, y) != EditResult::Done) continue;
    const MapPoint at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    const double dLat = pt.lat - prev.lat;
    const double dLon = pt.lon - prev.lon;
    // The tiny divisor stands in for a zero longitude step, so a due north or south segment gets a
    // huge slope that the `steep` test recognises.
    const double s = dLat / (dLon == 0 ? 0.0000001 : dLon);
    if (taken < 2) {
      out.stored.push_back(at);
      out.marks.push_back({at, kLightBlue});
    } else {
      const bool level = std::fabs(s) < 0.1 && std::fabs(p) < 0.1;
      const bool steep = std::fabs(s) > 10 && std::fabs(p) > 10;
      const bool tiny = std::fabs(dLat) < shortest && std::fabs(dLon) < shortest;
      // Slopes are compared by quotient: with ratio 1.2 the band is 0.833 to 1.2, so 0.5 then 0.55
      // gives 0.91 and counts as straight, while 0.5 then 1 gives 0.5 and is a bend. Near-level
      // and near-vertical pairs are forced to 1, since small changes there swing the quotient
      // widely.
      const double t = level || steep || tiny ? 1 : (s == 0 ? 0 : p / s);
      const bool last = i + 1 == line.points.size();
      if (t >= 1 / ratio && t <= ratio && !last) {
        out.marks.push_back({prevAt, kRed});
      } else {
        // A bend: the point before it is the corner and stays; the line's
        // last point stays too.
        out.marks.push_back({prevAt, kYellow});
        // At the third accepted point prevAt is the second one, already stored; the test avoids
        // storing it twice.
        if (!SameAt(out.stored.back(), prevAt)) out.stored.push_back(prevAt);
        if (last) out.stored.push_back(at);
      }
    }
    // The first accepted point has no real predecessor, so its slope, measured from a zeroed prev,
    // is not carried on.
    if (taken >= 1) p = s;
    ++taken;
    prev = pt;
    prevAt = at;
  }
  // The last point inside the bounds ends the line even when later ones
  // fell outside.
  if (taken > 2 && !SameAt(out.stored.back(), prevAt)) out.stored.push_back(prevAt);
  return out;
}

namespace {

// The first load at a scale asks for the origin and the extents; they
// reach the map only once the file has been read.
struct UsgsSetup {
  // Stays false once an earlier load has fixed the origin; ApplyLoadSetup then changes nothing.
  bool newOrigin = false;
  double ppd = 0;
  float lat = 0, lon = 0;
  double latExtent = 1, lonExtent = 1;
};

// Returns false only when no PPD box is set even after asking for one. The answers go into u, not
// into the map, so a file that fails to open leaves the map's origin alone.
bool AskLoadSetup(Planko& p, UsgsSetup& u) {
  if (!(p.tools.boxPpd > 0)) {
    PpdBoxCommand(p);
    if (!(p.tools.boxPpd > 0)) return false;
  }
  u.ppd = p.tools.boxPpd;
  u.latExtent = p.tools.usgsLatExtent;
  u.lonExtent = p.tools.usgsLonExtent;
  if (p.tools.usgsOriginSet) return true;
  u.newOrigin = true;
  // Suggests the origin that puts the view's centre 500 grid steps down and 756 across: at 100 PPD
  // a centre of 40, 100 gives 45, 107.56. A blank answer keeps the suggestion.
  u.lat = static_cast<float>(p.view.centreLat + 500 / u.ppd);
  u.lon = static_cast<float>(p.view.centreLon + 756 / u.ppd);
  const std::string a = Trim(Ask(p, "Round-off LAT ORIGIN of " + NumText(u.lat)));
  if (!a.empty()) u.lat = static_cast<float>(Val(a));
  const std::string b = Trim(Ask(p, "Round-off LON ORIGIN of " + NumText(u.lon)));
  if (!b.empty()) u.lon = static_cast<float>(Val(b));
  const std::string c = Trim(Ask(p, "LATitude extent (100%)"));
  u.latExtent = c.empty() ? 1 : Val(c) / 100;
  const std::string d = Trim(Ask(p, "LONgitude extent (100%)"));
  u.lonExtent = d.empty() ? 1 : Val(d) / 100;
  // Written as !(x > 0) so that NaN fails too. One unusable extent resets both to 100 %.
  if (!(u.latExtent > 0) || !(u.lonExtent > 0) || !std::isfinite(u.latExtent + u.lonExtent))
    u.latExtent = u.lonExtent = 1;
  return true;
}

// The map takes the new origin and scale and the header of a generated map.
bool ApplyLoadSetup(Planko& p, const UsgsSetup& u) {
  if (!u.newOrigin) return true;
  MapFile& f = p.map.file;
  // Points already in the map move with the origin and scale.
  if (!ConvertMap(f, u.ppd, u.lat, u.lon).ok) {
    Refuse(p, " The map's points would fall off the grid at that origin and scale");
    return false;
  }
  f.header[kCentreLat] = p.view.centreLat;
  f.header[kCentreLon] = p.view.centreLon;
  f.header[kMapRange] = static_cast<float>(30000 / u.ppd);
  f.header[kReserved] = 1;
  f.comments = kNewMapComments;
  f.kind = "Map generated by PLANKO from USGS 2,000,000:1 CD ROM (data valid mid-1980's)";
  ++p.map.mods;
  p.tools.usgsOriginSet = true;
  p.tools.usgsLatExtent = u.latExtent;
  p.tools.usgsLonExtent = u.lonExtent;
  return true;
}

}  // namespace

void UsgsCommand(Planko& p, bool load) {
  p.flags.redraw = false;
  UsgsSetup setup;
  if (load && !AskLoadSetup(p, setup)) return;
  const std::string cat = Trim(Ask(p, "Which category (AB,CF,PB,RD,RR,ST,WB) (" + p.tools.usgsCategory + ")"));
  // "RD" becomes "RD.GRF", while an answer with a dot is kept as typed. A blank answer keeps the
  // previous category.
  if (!cat.empty()) p.tools.usgsCategory = cat.find('.') == std::string::npos ? cat + ".GRF" : cat;
  At(p, 42, 1, "PLANKO will add the CATEGORY (RD,ST,WB,etc).GRF to the PATH\\FILENAME above.    ");
  const std::string prefix = Trim(Ask(p, "Enter DRIVE:PATH\\filename up to CATEGORY (" + p.tools.usgsPrefix + ")"));
  if (!prefix.empty()) p.tools.usgsPrefix = prefix;
  const std::string name = p.tools.usgsPrefix + p.tools.usgsCategory;
  const std::string category = GrfCategory(p.tools.usgsCategory);
  const std::filesystem::path path =
      name.find('/') != std::string::npos ? std::filesystem::path(name) : p.io.files.Resolve(name);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  if (in) all << in.rdbuf();
  // Copying through rdbuf leaves the state of `in` alone, so this tests the opening. An empty file
  // passes and yields no lines.
  if (!in) return Refuse(p, "  file-" + name + "-not-found");
  const GrfRead grf = ParseGrf(all.str());
  // Must come before the filter is set up below, which takes PPD, origin and extents from what
  // this call has just stored.
  if (load && !ApplyLoadSetup(p, setup)) return;
  const double latExtent = p.tools.usgsLatExtent, lonExtent = p.tools.usgsLonExtent;

  MapFile& f = p.map.file;
  const double ppd = UsablePpd(f.PixPerDeg());
  GrfFilter flt;
  flt.ppd = ppd;
  flt.originLat = f.OriginLat();
  flt.originLon = f.OriginLon();
  if (load) {
    // Extents shrink the bounds about the map's centre: at 100 % x runs 1 to 1512 and y 1 to 1000;
    // at 50 % x runs 379 to 1134 and y 251 to 750.
    flt.xLow = std::max(1L, std::lround(757 - 756 * lonExtent));
    flt.xHigh = std::lround(756 + 756 * lonExtent);
    flt.yLow = std::max(1L, std::lround(501 - 500 * latExtent));
    flt.yHigh = std::lround(500 + 500 * latExtent);
  } else {
    const Scale sc = CurrentScale(p);
    // An overlay is bounded by degrees around the view instead of by the grid limits.
    flt.useWindow = true;
    flt.latLow = p.view.centreLat - p.view.range / 50;
    flt.latHigh = p.view.centreLat + p.view.range / 60;
    flt.lonLow = p.view.centreLon - p.view.range / (35 * sc.a);
    flt.lonHigh = p.view.centreLon + p.view.range / (35 * sc.a);
  }
  // The lines drawn from here on live only on the page until Space.
  p.scr.redrawHeld = true;
  ShowStatus(p);
  At(p, 5, 72, "RNG" + NumTextTrim(std::floor(30000 / ppd)));
  Prompt(p, load ? "Blue circles start lines, Green Box ends.  Red points discarded, Yellow Kept!"
                 : "While USGS OVERLAYED, do not redraw map or you will have to do it again...");
  Screen& s = p.io.screen;
  const Scale sc = CurrentScale(p);
  std::vector<ForeignFeature> features;
  long read = 0, used = 0;
  int lines = 0;
  bool full = false, stopped = false;
  for (const GrfLine& line : grf.lines) {
    // A key ends the loop but not the command: the lines gathered so far are still loaded or
    // overlaid, and the note says so.
    if (!p.io.keyboard.ReadKey().empty()) {
      stopped = true;
      break;
    }
    // Names already in the map count towards the limit, for an overlay as well as for a load.
    if (static_cast<int>(p.map.file.names.size() + features.size()) >= kMaxUsgsFeatures) {
      full = true;
      break;
    }
    ++lines;
    // Counted before the rank test, so PTS and the first LINE figure include lines that are then
    // passed over.
    read += static_cast<long>(line.points.size());
    At(p, 6, 72, "RNK" + NumTextTrim(line.rank) + " ");
    if (!RankKept(category, line.rank)) continue;
    const GrfFiltered got = FilterGrfLine(line, flt);
    for (const GrfMark& m : got.marks) {
      const int x = Pixel(ScreenXOfMap(sc, m.at.x)), y = Pixel(ScreenYOfMap(sc, m.at.y));
      if (m.colour == kLightBlue)
        s.Circle(x, y, 2, kLightBlue);
      else
        s.PSet(x, y, m.colour);
    }
    if (!got.stored.empty()) {
      const MapPoint& e = got.stored.back();
      const int x = Pixel(ScreenXOfMap(sc, e.x)), y = Pixel(ScreenYOfMap(sc, e.y));
      s.FillBox(x - 1, y - 1, x + 1, y + 1, kLightGreen);
    }
    // A line needs two points to be a feature.
    if (got.stored.size() < 2) continue;
    used += static_cast<long>(got.stored.size());
    features.push_back({GrfColour(category, line.rank), GrfFeatureName(line), got.stored, false});
  }
  At(p, 1, 71, Pad("PTS " + NumTextTrim(read), 10));
  At(p, 2, 71, Pad("USED " + NumTextTrim(used), 10));
  At(p, 3, 71, Pad("LINE " + NumTextTrim(lines), 10));
  At(p, 4, 71, Pad("USED " + NumTextTrim(features.size()), 10));
  if (full) At(p, 12, 20, "PROCESSING STOPPED... TOO MANY LLINES!...");
  std::string note;
  if (grf.badRecords) note += " " + NumTextTrim(grf.badRecords) + " bad records skipped.";
  if (grf.cutShort) note += " The file ends inside a line: that line left out.";
  if (stopped) note += " Stopped by a key.";
  if (load) {
    // The count before appending is the index of the first new feature, so only the added ones are
    // drawn.
    const int first = p.map.Count();
    const EditResult r = AppendFeatures(p.map, features);
    if (r != EditResult::Done) return Refuse(p, RefusalText(r) + "; nothing loaded");
    DrawFeatures(p, first);
    ShowStatus(p);
    Prompt(p, " Loaded " + NumTextTrim(features.size()) + " lines." + note);
  } else {
    // Overlaid lines go straight to the screen and never enter p.map, which is why a redraw loses
    // them.
    for (const ForeignFeature& ff : features) {
      for (size_t i = 1; i < ff.points.size(); ++i)
        s.Line(Pixel(ScreenXOfMap(sc, ff.points[i - 1].x)), Pixel(ScreenYOfMap(sc, ff.points[i - 1].y)),
               Pixel(ScreenXOfMap(sc, ff.points[i].x)), Pixel(ScreenYOfMap(sc, ff.points[i].y)), ff.colour);
    }
    Prompt(p, " Overlaid " + NumTextTrim(features.size()) + " lines." + note);
  }
  Chime(p);
}

}  // namespace kv
