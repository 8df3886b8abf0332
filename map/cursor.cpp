/*
 * Draws the cursor mark on the map and prints its position in the top-left corner. Each move goes
 * through MarkAndReadout, which erases the mark at the stored screen position, draws it at the new
 * one and stores that for the next erase. While keys arrive fast the printing is put off and
 * ReadoutPending set; the main loop must then call CompletePendingReadout, or the corner keeps
 * showing an old position.
 */
#include "map/cursor.h"

#include <cmath>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/position_text.h"
#include "map/projection.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// While a key repeats faster than this, only the mark moves.
constexpr double kKeyBurst = 0.15;
constexpr double kReadoutPause = 0.1;

bool MarkOnScreen(const Kivo& k, float x, float y) {
  return x > 4 && y > 3 && y < 343 * k.con.Aspect && x < 635;
}

// A second put at the same place restores the map beneath, so the erase must use exactly the
// position of the draw. The sprite is made on first use, told by its width of 0.
void PutMark(Kivo& k, float x, float y) {
  if (k.exec.CursorSprite.width == 0) k.exec.CursorSprite = MakeCursorSprite(k.io.screen);
  k.io.screen.Put(static_cast<int>(std::lround(x)) - 4, static_cast<int>(std::lround(y)) - 3,
                  k.exec.CursorSprite, PutMode::Xor);
}

void PrintRow(Kivo& k, int row, const std::string& text) {
  k.io.screen.Locate(row, 1);
  k.io.screen.Print(text);
}

void ReadoutFrame(Kivo& k) {
  k.io.screen.Box(0, 0, 123, static_cast<int>(std::lround(3 * k.con.RowHeight)), kLightRed);
}

}  // namespace

// Draws on a scratch screen so that the visible map stays untouched; text mode 0 has no pixels,
// hence mode 9 instead. The circle's centre (4, 3) is the offset that PutMark subtracts.
PixelBlock MakeCursorSprite(const Screen& screen) {
  Screen scratch(screen.Caps());
  scratch.SetMode(screen.Mode() == 0 ? 9 : screen.Mode());
  scratch.Circle(4, 3, 4, kYellow);
  return scratch.Get(0, 0, 8, 6);
}

std::string RangeRow(float viewRange, bool metric) {
  float v = viewRange;
  // Metric ranges above 4 are scaled and rounded down, smaller ones doubled: 8 gives 15.000384 and
  // so 15, while 4 gives 8.
  if (metric) v = viewRange > 4 ? std::floor(viewRange * 1.875048f) : viewRange * 2;
  return " Rng" + Right("  " + NumText(v), 4) + (metric ? " Kmetrs " : " Nmiles ");
}

std::string LatitudeRow(const std::string& text) {
  constexpr Field minutes = Through(postext::LatMinutes, postext::LatHemisphere);
  return " Lat  " + Mid(text, postext::LatDegrees) + " " + Mid(text, minutes);
}

std::string LongitudeRow(const std::string& text) {
  constexpr Field minutes = Through(postext::LonMinutes, postext::LonHemisphere);
  return " Lon " + Mid(text, postext::LonDegrees) + " " + Mid(text, minutes);
}

// Sums a series in dl, the longitude difference from the central meridian 2 degrees west: even
// powers build the northing, odd ones the easting. On that meridian at latitude 49 both dl and M
// are 0, which leaves easting 4000 and northing -1000.
GridPoint NationalGrid(double lat, double lon) {
  // Airy 1830 ellipsoid on the National Grid's transverse Mercator, all
  // lengths in units of 100 m.
  constexpr double pi = 3.1415927;
  constexpr double aF0 = 63750.203125, bF0 = 63537.2265625;
  constexpr double e2 = 0.006670539733, n = 0.001673220308;
  constexpr double lat0 = 49 * pi / 180, lon0 = -2 * pi / 180;
  constexpr double E0 = 4000, N0 = -1000;
  const double phi = lat * pi / 180;
  const double lambda = -lon * pi / 180;  // east positive
  const double n2 = n * n, n3 = n2 * n;
  const double dp = phi - lat0, sp = phi + lat0;
  const double M = bF0 * ((1 + n + 1.25 * n2 + 1.25 * n3) * dp -
                          (3 * n + 3 * n2 + 21.0 / 8 * n3) * std::sin(dp) * std::cos(sp) +
                          (15.0 / 8 * n2 + 15.0 / 8 * n3) * std::sin(2 * dp) * std::cos(2 * sp) -
                          35.0 / 24 * n3 * std::sin(3 * dp) * std::cos(3 * sp));
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double t2 = t * t, t4 = t2 * t2;
  const double w = 1 - e2 * s * s;
  const double nu = aF0 / std::sqrt(w);
  const double rho = aF0 * (1 - e2) / std::pow(w, 1.5);
  const double eta2 = nu / rho - 1;
  const double I = M + N0;
  const double II = nu / 2 * s * c;
  const double III = nu / 24 * s * c * c * c * (5 - t2 + 9 * eta2);
  const double IIIA = nu / 720 * s * std::pow(c, 5) * (61 - 58 * t2 + t4);
  const double IV = nu * c;
  const double V = nu / 6 * c * c * c * (nu / rho - t2);
  const double VI = nu / 120 * std::pow(c, 5) * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2);
  const double dl = lambda - lon0;
  const double N = I + II * dl * dl + III * std::pow(dl, 4) + IIIA * std::pow(dl, 6);
  const double E = E0 + IV * dl + V * std::pow(dl, 3) + VI * std::pow(dl, 5);
  return {static_cast<long>(std::floor(E + 0.5)), static_cast<long>(std::floor(N + 0.5))};
}

std::string GridRefText(float lat, float lon) {
  // Longitude counts west positive here, so the range runs from 2 degrees east to 8 west. Written
  // as a negated test, it also turns NaN into blanks.
  if (!(lat >= 49 && lat <= 60 && lon >= -2 && lon <= 8)) return Spaces(15);
  const GridPoint g = NationalGrid(lat, lon);
  constexpr std::string_view letters = "     VWXYZQRSTULMNOPFGHJKABCDE";
  auto floorDiv = [](long v, long d) { return static_cast<long>(std::floor(static_cast<double>(v) / d)); };
  auto mod5 = [](long v) { return ((v % 5) + 5) % 5; };
  // For easting 5300 and northing 1800, first is 5 * (0 + 2) + 1 + 3 = 14, the T, and second is 5
  // * (1 + 1) + (0 + 1) = 11, the Q. Positions count from 1, and rounding down keeps negative
  // northings in the right square.
  const long first = 5 * (floorDiv(g.northing, 5000) + 2) + floorDiv(g.easting, 5000) + 3;
  const long second = 5 * (mod5(floorDiv(g.northing, 1000)) + 1) + (mod5(floorDiv(g.easting, 1000)) + 1);
  auto letter = [&](long pos) { return pos >= 1 && pos <= 30 ? Mid(letters, static_cast<int>(pos), 1) : " "; };
  return " NGR " + letter(first) + letter(second) + " " + Right(NumText(static_cast<double>(g.easting)), 3) +
         " " + Right(NumText(static_cast<double>(g.northing)), 3);
}

void GridRef(Kivo& k) {
  k.exec.ErrorSite = "in NGR";
  const float lat = k.map.CursorLat, lon = k.map.CursorLon;
  const std::string text = GridRefText(lat, lon);
  PrintRow(k, 4, text);
  // Row 4 begins on the lower edge of the upper frame, so printing blanks there wipes that edge
  // and the frame is drawn again.
  if (Trim(text).empty()) {
    ReadoutFrame(k);
    return;
  }
  const float rh = k.con.RowHeight;
  k.io.screen.Box(0, static_cast<int>(std::lround(3 * rh)), 123, static_cast<int>(std::lround(4 * rh)),
                  kLightCyan);
}

namespace {

// keysPaused skips the burst test. CompletePendingReadout needs that: a gap of 0.12 s is past its
// own limit of 0.1 but still within kKeyBurst, and would only be put off again.
void MarkAndReadout(Kivo& k, std::string& text, bool keysPaused) {
  auto& m = k.map;
  auto& ps = m.plot;
  if (MarkOnScreen(k, ps.CursorX, ps.CursorY)) PutMark(k, ps.CursorX, ps.CursorY);
  float x = (m.ViewLon - m.CursorLon) * m.PixPerDeg * m.XFactor + 320;
  float y = (m.ViewLat - m.CursorLat) * m.PixPerDeg * k.con.Aspect + k.con.HalfHeight;
  if (MarkOnScreen(k, x, y)) {
    if (m.PerspectiveOn) Perspective(k, x, y);
    PutMark(k, x, y);
  }
  ps.CursorX = x;
  ps.CursorY = y;
  text = PosText(m.CursorLat, m.CursorLon);

  const double since = k.io.clock.Timer() - k.exec.LastKeyTime;
  if (!keysPaused && since >= 0 && since <= kKeyBurst) {
    ps.ReadoutPending = true;
    return;
  }
  Screen& s = k.io.screen;
  const int fg = s.Foreground(), bg = s.Background();
  s.Color(kWhite, kBlack);
  PrintRow(k, 1, RangeRow(m.ViewRange, k.cfg.MetricUnits));
  PrintRow(k, 2, LatitudeRow(text));
  PrintRow(k, 3, LongitudeRow(text));
  ReadoutFrame(k);
  GridRef(k);
  s.Color(fg, bg);
  k.exec.ErrorSite = "back in PlotCur";
  ps.ReadoutPending = false;
}

}  // namespace

void PlotCur(Kivo& k, std::string& text) { MarkAndReadout(k, text, false); }

std::string PlotCur(Kivo& k) {
  std::string text;
  PlotCur(k, text);
  return text;
}

void CompletePendingReadout(Kivo& k) {
  if (!k.map.plot.ReadoutPending) return;
  const double since = k.io.clock.Timer() - k.exec.LastKeyTime;
  // A negative gap is the clock passing midnight: the keys have paused.
  if (since > kReadoutPause || since < 0) {
    std::string text;
    MarkAndReadout(k, text, true);
  }
}

bool PositionEntry(Kivo& k, std::string& text) {
  text = Pad(text, postext::Width);
  for (;;) {
    std::string lat;
    AskLine(k.con, lat, "Latitude (" + Mid(text, postext::Latitude) + ")");
    if (!lat.empty()) {
      // Clearing the digits first keeps a short answer from leaving old ones behind: 51 becomes
      // 5100.00. An empty answer leaves this half of the text as it was.
      SetMid(text, postext::LatDigits, "0000.00");
      SetMid(text, postext::Latitude, lat);  // never over the "/" and the longitude
    }
    std::string lon;
    AskLine(k.con, lon, "Longitude (" + Mid(text, postext::Longitude) + ")");
    if (!lon.empty()) {
      SetMid(text, postext::LonDigits, "00000.00");
      SetMid(text, postext::Longitude, lon);
    }
    const std::string hundreds = Mid(text, postext::LonDegrees.col, 1);
    // A longitude of 75 typed without its leading zero becomes 75000.00, starts with 7 and is
    // refused. What was typed stays in text for the next round.
    if (text.size() == static_cast<size_t>(postext::Width) && (hundreds == "0" || hundreds == "1")) return true;
    InputRow(k.con);
    k.io.screen.Print("BAD FORMAT! Pse include leading zeros...\a");
    Delay(k.con, 2);
    if (lat.empty() && lon.empty()) return false;
  }
}

}  // namespace kv
