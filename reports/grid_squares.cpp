// Maidenhead locators both ways, the locator grid and the CAP search grid.
#include "reports/grid_squares.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/locator.h"
#include "common/pages.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/position_text.h"
#include "map/projection.h"
#include "radio/pacing.h"
#include "reports/report_files.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// Converts Maidenhead locators into position texts and draws the locator grid and the CAP grid on
// the map. Received and typed locators go through LocatorAt, which yields an empty position text
// for an invalid one; with a call it also shifts the point so that stations of one square do not
// coincide. Both plots share the two line-drawing templates and clip to the same map area.
// Longitudes are west positive throughout, so moving east means subtracting. The CAP sectors are
// read from a file into the report state before they are drawn or searched.
constexpr const char* kCapFile = "SYSTEM\\CAPGRID.dat";
constexpr int kCapRows = 37;

// CAPGRID.dat record columns.
constexpr Field CapName{1, 6};
constexpr Field CapLat{8, 5};
constexpr Field CapLon{14, 5};
constexpr Field CapColumns{20, 2};
constexpr Field CapRowsField{23, 2};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSubSquare(char c) { return c >= 'A' && c <= 'X'; }

// The map area of the screen: below the two top rows, above the bottom band.
struct MapArea {
  int top, bottom;
};
MapArea Area(const Kivo& k) {
  // The maximum keeps bottom from falling above top on a screen with few rows.
  return {RowTop(k.con, 3), std::max(RowTop(k.con, 3), RowTop(k.con, k.con.Rows - 2) - 1)};
}

// Lines of latitude every step degrees from the centre's whole degree,
// both ways until they leave the map.
template <typename Draw>
void LatitudeLines(Kivo& k, double step, double origin, const MapArea& a, Draw draw) {
  for (int dir = -1; dir <= 1; dir += 2) {
    // The downward pass starts at 1 because the upward pass already draws the origin; the limit
    // ends the loop if the scale never carries a line off the map.
    for (int i = dir > 0 ? 0 : 1; i < 100000; ++i) {
      // Computed from i instead of added up, so rounding errors do not accumulate across lines.
      const double lat = origin + dir * i * step;
      if (lat > 90 || lat < -90) break;
      const float y = YvalF(k, static_cast<float>(lat));
      // Stops just on the side the pass is moving toward. The origin is rounded down and may lie
      // outside the map, and then the lines must be followed until they enter it.
      if ((dir > 0 && y < a.top) || (dir < 0 && y > a.bottom)) break;
      if (y >= a.top && y <= a.bottom) draw(lat, PixelRound(y));
    }
  }
}
template <typename Draw>
void LongitudeLines(Kivo& k, double step, double origin, Draw draw) {
  for (int dir = -1; dir <= 1; dir += 2) {
    for (int i = dir > 0 ? 0 : 1; i < 100000; ++i) {
      const double lon = origin + dir * i * step;
      if (lon > 180 || lon < -180) break;
      const float x = XvalF(k, static_cast<float>(lon));
      // West is positive: a larger longitude lies further left.
      if ((dir > 0 && x < 0) || (dir < 0 && x > 639)) break;
      if (x >= 0 && x <= 639) draw(lon, PixelRound(x));
    }
  }
}

// A text ending just left of the point (x, y), on the text row there,
// when it fits inside the map area.
void TextBeforePoint(Kivo& k, int x, int y, const std::string& text) {
  const MapArea a = Area(k);
  if (y < a.top || y > a.bottom) return;
  const int row = static_cast<int>(y / std::max(1.0f, k.con.RowHeight)) + 1;
  // Puts the last character in column x / 8: for x = 100 and three characters the text fills
  // columns 10 to 12, ending at pixel 95.
  const int col = x / 8 - static_cast<int>(text.size()) + 1;
  if (row < 3 || row > k.con.Rows - 2 || col < 1 || col + static_cast<int>(text.size()) - 1 > 80) return;
  k.io.screen.Locate(row, col);
  k.io.screen.Print(text);
}

// The locator of text from column base + 1; with a call, stations of one
// square are spread apart by it, without one the point is the square's own.
LocatorFix LocatorAt(const std::string& text, int base, const std::string* call, bool sixByFilter) {
  LocatorFix fix;
  // Characters missing at the end of the text read as blanks: a template
  // showing through would make a short text a valid locator.
  const std::string loc = Upper(Pad(Mid(text, base + 1, 8), 8));
  // West edge of the field, 180 - 20 * (letter - 'A'), with the constants merged. For "[FN31PR]",
  // F gives 80 and N gives latitude 40; the digits 3 and 1 then lead to 74 west, 41 north.
  double lon = 1480 - 20.0 * loc[1];
  double lat = 10.0 * loc[2] - 740;
  bool valid = IsDigit(loc[3]) && IsDigit(loc[4]);
  if (valid) {
    lon -= 2 * (loc[3] - '0');
    lat += loc[4] - '0';
  }
  auto code = [&](int i) {
    // Positions past the end of a short call count as a blank, 32, so the call may have any
    // length.
    return static_cast<double>(i <= static_cast<int>(call->size()) ? CharCode(*call, i) : 32);
  };
  const bool subSquare = IsSubSquare(loc[5]) && IsSubSquare(loc[6]);
  const bool six = loc[7] == ']' || sixByFilter;
  if (six && (subSquare || loc[7] == ']')) {
    // A six-character locator needs sub-square letters A-X: anything else
    // would place the station outside its square.
    if (!subSquare) valid = false;
    // Sub-squares measure 5 by 2.5 minutes. P is the 15th step after A, so 74 - 1.25 - 0.02 =
    // 72.73; R gives 41 + 17 * 2.5 / 60 + 0.01 = 41.718. The small constants move the point off
    // the sub-square's corner.
    lon = lon - (5.0 * loc[5] - 325) / 60 - 0.02;
    lat = lat + (loc[6] - 65) * 2.5 / 60 + 0.01;
    if (call) {
      // For digits and letters the two codes add up to 96 to 180. With the 0.02 above, the point
      // lies 0.008 to 0.078 degrees from the west edge, inside the sub-square's 0.083.
      lon -= (code(3) + code(4) - 110) / 1200;
      lat += (code(1) + code(2) - 110) / 2400;
    }
    const int len = static_cast<int>(text.size());
    const bool beam = (len == base + 11 && Mid(text, base + 9, 1) == "^") ||
                      (Mid(text, base + 11, 1) == "^" && len == base + 13);
    fix.comment = "?" + Mid(text, base + 9);
    if (beam) {
      const int skip = Mid(text, base + 8, 1) == "/" ? 2 : 0;
      // "1" to "9" give 1 to 9 and "A" onward 10 and up, in tens of degrees; power is the digit
      // squared times 10. "B7" therefore reads as 110 degrees and 490 watts.
      int heading = CharCode(text, base + 10 + skip) - 48;
      if (heading > 16) heading -= 7;
      const int power = CharCode(text, base + 11 + skip) - 48;
      if (heading >= 1 && heading <= 36 && power >= 1 && power <= 9) {
        fix.comment = "?" + Right("00" + std::to_string(heading * 10), 3) + "/" +
                      Right("00" + std::to_string(power * power * 10), 3) + " watts Meteor Scatter!";
      }
    }
    fix.precision = 8;
  } else {
    lon -= 0.5;
    if (call) {
      // K1ABC in FN31: A and B add up to 131, so longitude is 74 - 0.5 - 35 / 32 = 72.41; K and 1
      // add up to 124, so latitude is 41 + 14 / 96 = 41.15.
      lon -= (code(3) + code(4) - 96) / 32;
      lat += (code(1) + code(2) - 110) / 96;
    }
    fix.comment = "q" + Mid(text, base + 7);
    fix.precision = 128;
  }
  // The range test also catches wrong field letters: S in the latitude place would already give
  // 90.
  if (std::fabs(lat) < 90 && std::fabs(lon) < 180 && valid) {
    fix.lat = static_cast<float>(lat);
    fix.lon = static_cast<float>(lon);
    fix.posText = PosText(fix.lat, fix.lon);
    fix.square = Mid(text, base + 2, 4);
    // The text shows no more than the locator tells: six characters lose the hundredths of a
    // minute, four lose the point and both decimals.
    if (fix.precision == 8) {
      SetMid(fix.posText, 7, " ");
      SetMid(fix.posText, 17, " ");
    } else {
      SetMid(fix.posText, 5, "   ");
      SetMid(fix.posText, 15, "   ");
    }
  } else {
    // Resets precision, square and comment as well, so nothing of a rejected locator reaches the
    // caller.
    fix = LocatorFix{};
  }
  return fix;
}

}  // namespace

LocatorFix ReadLocator(const std::string& text, int base, const std::string& call, bool sixByFilter) {
  return LocatorAt(text, base, &call, sixByFilter);
}

LocatorFix TypedLocator(const std::string& text) { return LocatorAt(text, 0, nullptr, false); }

void parseGdSq(Kivo& k, const std::string& line, int base, int /*code*/, std::string& posText,
               std::string& comment) {
  k.exec.ErrorSite = "Inside parseGdSq";
  const LocatorFix fix = ReadLocator(line, base, k.proto.SourceCall, k.cfg.GdInToFilter || k.cfg.GridMode);
  posText = fix.posText;
  comment = fix.comment;
  // The four-character square is sent even for a six-character locator, and nothing for an invalid
  // one.
  if (!posText.empty() && k.cfg.CwIdent) SendCw(k, fix.square);
  k.exec.ErrorSite = "GS done";
}

std::string CursorLocator(float lat, float lon) { return GridLocator(lat, lon); }

void ShowCursorLocator(Kivo& k) {
  k.io.screen.Locate(4, 1);
  k.io.screen.Print(" Grid-SQ " + CursorLocator(k.map.CursorLat, k.map.CursorLon));
  // The text above is 9 + 6 = 15 characters of 8 pixels; the frame ends 3 pixels beyond it.
  k.io.screen.Box(0, RowTop(k.con, 4), 15 * 8 + 3, RowTop(k.con, 5) - 1, kLightGreen);
}

void GridModeSwitch(Kivo& k, bool on) {
  StationTables& t = k.st;
  if (t.PList.empty() || t.LList.empty()) return;
  std::string& own = t.PList[0];
  std::string& latest = t.LList[0];
  if (on) {
    PlotGridSquares(k);
    // "@", six locator characters and "]" make 8 characters, written over the report prefix in
    // both own records.
    const std::string prefix = "@" + CursorLocator(k.map.CursorLat, k.map.CursorLon) + "]";
    SetMid(latest, plist::ReportPrefix, prefix);
    SetMid(own, plist::ReportPrefix, prefix);
    // Refills the own record from the course and speed column to its end with the latest report's
    // text from column 26.
    SetMid(own, Onward(plist::CourseSpeed), Pad(Mid(latest, 26), kPRecordWidth - plist::CourseSpeed.col + 1));
  } else {
    SetMid(latest, plist::ReportPrefix, t.ReportPrefix);
    SetMid(own, plist::ReportPrefix, t.ReportPrefix);
  }
}

void PlotGridSquares(Kivo& k) {
  const MapArea a = Area(k);
  // Close views show squares of 2 by 1 degrees, wider ones the fields of 20 by 10.
  const bool squares = k.map.ViewRange < 600;
  const double lonStep = squares ? 2 : 20, latStep = squares ? 1 : 10;
  Screen& s = k.io.screen;
  // Rounding down to a multiple of the step puts the lines on locator borders: with a step of 2, a
  // centre longitude of 73.5 starts from 72.
  LatitudeLines(k, latStep, std::floor(k.map.ViewLat / latStep) * latStep, a,
                [&](double, int y) { s.Line(0, y, 639, y, kBlue); });
  LongitudeLines(k, lonStep, std::floor(k.map.ViewLon / lonStep) * lonStep,
                 [&](double, int x) { s.Line(x, a.top, x, a.bottom, kBlue); });
  ShowCursorLocator(k);
}

bool LoadCapGrid(Kivo& k) {
  ReportState& r = k.rep;
  // The loaded state is recognised by the first sector's name, so a file whose first accepted row
  // does not start with "ALB" is read again on each call.
  if (!r.CapSectors.empty() && StartsWith(r.CapSectors.front().name, "ALB")) return true;
  std::vector<std::string> lines;
  if (!ReadReportFile(k, kCapFile, lines, kCapRows, 24)) return false;
  r.CapSectors.clear();
  for (const std::string& raw : lines) {
    // Padding to 24, the last column of the rows field, lets short lines be read by column; their
    // missing numbers then fail the check below.
    const std::string rec = Pad(raw, 24);
    CapSector c;
    c.name = Mid(rec, CapName);
    c.lat = static_cast<float>(Val(Mid(rec, CapLat)));
    c.lon = static_cast<float>(Val(Mid(rec, CapLon)));
    c.columns = static_cast<int>(Val(Mid(rec, CapColumns)));
    c.rows = static_cast<int>(Val(Mid(rec, CapRowsField)));
    if (Trim(c.name).empty() || c.columns <= 0 || c.rows <= 0 || c.columns > 99 || c.rows > 99 ||
        std::fabs(c.lat) > 90 || std::fabs(c.lon) > 180) {
      ++r.IgnoredLines;
      continue;
    }
    r.CapSectors.push_back(c);
  }
  return true;
}

int CapSectorAt(const Kivo& k, float lat, float lon) {
  const auto& sectors = k.rep.CapSectors;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const CapSector& c = sectors[i];
    // The stored point is the north-west corner, and cells are a quarter degree. With latitude 42
    // and 4 rows the sector runs from 42 down to just above 41. North and west edges belong to it,
    // south and east do not, so a shared border falls in one sector.
    if (lat <= c.lat && lat > c.lat - c.rows * 0.25f && lon <= c.lon && lon > c.lon - c.columns * 0.25f) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void PlotCapGrid(Kivo& k) {
  if (!LoadCapGrid(k)) return;
  const MapArea a = Area(k);
  const float range = k.map.ViewRange;
  Screen& s = k.io.screen;
  if (range <= 64) {
    auto style = [&](double v) -> int {
      // Separates quarter-degree lines from the eighths between them: 42.25 * 4 = 169 is whole and
      // drawn solid, 42.125 * 4 = 168.5 is not.
      const bool quarter = std::fabs(v * 4 - std::round(v * 4)) < 1e-6;
      if (quarter) return 0xFFFF;
      // A zero pattern means the eighth-degree line is not drawn at all.
      return range <= 16 ? 0x1111 : 0;
    };
    LatitudeLines(k, 0.125, std::floor(k.map.ViewLat), a, [&](double lat, int y) {
      if (const int p = style(lat)) s.Line(0, y, 639, y, kYellow, static_cast<uint16_t>(p));
    });
    LongitudeLines(k, 0.125, std::floor(k.map.ViewLon), [&](double lon, int x) {
      if (const int p = style(lon)) s.Line(x, a.top, x, a.bottom, kYellow, static_cast<uint16_t>(p));
    });
  }
  if (k.exec.PageName != page::Map) return;
  for (const CapSector& c : k.rep.CapSectors) {
    const int x1 = Xval(k, c.lon), y1 = Yval(k, c.lat);
    const int x2 = Xval(k, c.lon - c.columns * 0.25f), y2 = Yval(k, c.lat - c.rows * 0.25f);
    if (std::abs(x1) > 20000 || std::abs(y1) > 20000 || std::abs(x2) > 20000 || std::abs(y2) > 20000) continue;
    s.Box(x1, y1, x2, y2, kYellow);
    if (range > 64) TextBeforePoint(k, x1, y1, Trim(c.name));
  }
  const int centre = CapSectorAt(k, k.map.ViewLat, k.map.ViewLon);
  // Stored before the return below, so the state also records -1 when the centre lies in no
  // sector.
  k.rep.CapCentreSector = centre;
  if (range > 64 || centre < 0) return;
  const CapSector& c = k.rep.CapSectors[static_cast<size_t>(centre)];
  int n = 0;
  for (int row = 1; row <= c.rows; ++row) {
    for (int col = 1; col <= c.columns; ++col) {
      // Counted before the skip, so a cell keeps its number when others are off the screen.
      // Numbers run west to east, then south: with 8 columns, the second row starts at 9.
      ++n;
      // The cell's south-east corner; the number is printed to its left and so lands inside the
      // cell.
      const int x = Xval(k, c.lon - col * 0.25f), y = Yval(k, c.lat - row * 0.25f);
      if (std::abs(x) > 20000 || std::abs(y) > 20000) continue;
      TextBeforePoint(k, x, y, Right("  " + std::to_string(n), 3));
    }
  }
}

}  // namespace kv
