/*
 * Converts between positions and pixels, changes the view, and draws the distance and altitude
 * scales. The view is ViewLat, ViewLon and ViewRange in k.map; the methods that move it write
 * these and then call RedrawMap. XvalF and YvalF work from PixPerDeg and XFactor, which
 * SetViewScale derives from the range and from CosLat, so TakeCosLat has to run before it when the
 * latitude has changed. Longitudes count west as positive throughout.
 */
#include "map/projection.h"
#include "stations/tables.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "map/render.h"

namespace kv {


// False for the far sentinels that Project returns, and for NaN, which fails both comparisons.
bool NearPoint(float x, float y) { return std::fabs(x) < kFarPixels && std::fabs(y) < kFarPixels; }

namespace {

constexpr float kPixelShape = 1.371429f;  // the 640x350 display's pixel shape

// The projection step of one axis; sentinels for points far outside.
float Project(float d, float range, float scale, float centre) {
  if (!(range > 0)) return kFarPixels;
  // With PixPerDeg at 10000 / range, a ratio of 2 is 20000 pixels from the centre before the axis
  // factor, so the sentinel replaces only points far off the page.
  float q = d / range;
  if (q > 2) return kFarPixels;
  if (q < -2) return -kFarPixels;
  return ClampPixel(d * scale + centre);
}

}  // namespace

// West is positive, so a smaller longitude lies to the right. At range 64 on the equator a degree
// is 156.25 * 1.371 = 214 pixels, and a point one degree east of the centre comes out at x = 534.
float XvalF(Kivo& k, float lon) {
  const MapState& m = k.map;
  return Project(m.ViewLon - lon, m.ViewRange, m.PixPerDeg * m.XFactor, 320);
}

float YvalF(Kivo& k, float lat) {
  const MapState& m = k.map;
  return Project(m.ViewLat - lat, m.ViewRange, m.PixPerDeg * k.con.Aspect, k.con.HalfHeight);
}

int Xval(Kivo& k, float lon) { return PixelRound(XvalF(k, lon)); }
int Yval(Kivo& k, float lat) { return PixelRound(YvalF(k, lat)); }

// Tilts the flat map by pushing rows down and narrowing them towards the top. With aspect 1 and
// half 175, y = 350 stays at 350 and keeps its x, while y = 0 moves to 262.5 and its x range 0-640
// shrinks to 160-480.
void Perspective(Kivo& k, float& x, float& y) {
  float aspect = k.con.Aspect;
  float half = k.con.HalfHeight > 0 ? k.con.HalfHeight : 175;
  float yc = std::min(y, 360.0f);
  float d = 700 * aspect;
  float kk = aspect * d * 350 / 4;
  // The tilted rows meet the bottom row of the display unchanged; on the
  // 200-line display that row is 2 x HalfHeight, so the offset follows it.
  float yp = kk / (d - yc) + half;
  // At or beyond the vanishing row the quotient is infinite or negative; the point then goes to
  // (320, half).
  if (!(d - yc > 0)) yp = half;
  float xp = 640 - yp * (320 / half) + (yp - half) * x / half;
  x = ClampPixel(xp);
  y = ClampPixel(yp);
}

void Perspective(Kivo& k, int& x, int& y) {
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  Perspective(k, fx, fy);
  x = PixelRound(fx);
  y = PixelRound(fy);
}

void SetViewScale(Kivo& k) {
  MapState& m = k.map;
  // The fallback equals the scale at 0.03125, the smallest range LimitRange lets through.
  m.PixPerDeg = m.ViewRange > 0 ? 10000 / m.ViewRange : 10000 / 0.03125f;
  m.XFactor = kPixelShape * m.CosLat;
}

// 57.296 is the number of degrees in a radian. XFactor keeps its old value until SetViewScale runs
// again.
void TakeCosLat(Kivo& k) { k.map.CosLat = std::cos(k.map.ViewLat / 57.296f); }

// Inverts the flat projection of XvalF and YvalF, not Perspective. An axis whose scale is zero or
// not finite keeps its old cursor value instead of dividing by it.
void MouseToCursor(Kivo& k, int x, int y) {
  MapState& m = k.map;
  float sx = m.PixPerDeg * m.XFactor;
  float sy = m.PixPerDeg * k.con.Aspect;
  if (sx != 0 && std::isfinite(sx)) m.CursorLon = m.ViewLon - (static_cast<float>(x) - 320) / sx;
  if (sy != 0 && std::isfinite(sy)) m.CursorLat = m.ViewLat - (static_cast<float>(y) - k.con.HalfHeight) / sy;
}

void Recentre(Kivo& k) {
  k.map.ViewLat = k.map.CursorLat;
  k.map.ViewLon = k.map.CursorLon;
  RedrawMap(k);
}

void ZoomBy(Kivo& k, float factor) {
  // A factor above 1 widens the view. A bad factor leaves the range alone, but the map is still
  // centred on the cursor and redrawn.
  if (std::isfinite(factor) && factor > 0) k.map.ViewRange *= factor;
  Recentre(k);
}

void FitAllStations(Kivo& k) {
  float minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
  bool any = false;
  // Stations start at index 1, so the last usable index is the size less one; an empty list gives
  // -1 and no pass of the loop.
  int count = std::min<int>(k.st.PCount, static_cast<int>(k.st.PList.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    RecordPos p = RecordPosition(k.st.PList[static_cast<size_t>(i)]);
    // A zero in either coordinate is taken as no position; counting it would stretch the view to
    // the equator or the zero meridian.
    if (p.lat == 0 || p.lon == 0) continue;
    any = true;
    minLat = std::min(minLat, p.lat);
    maxLat = std::max(maxLat, p.lat);
    minLon = std::min(minLon, p.lon);
    maxLon = std::max(maxLon, p.lon);
  }
  if (!any) return;  // nothing to fit: the view stays as it is
  float h = (maxLat - minLat) / 2;
  float w = (maxLon - minLon) / 2;
  float b = 1.3f * h >= w ? 1 + 60 * h : 36 * w + 1;
  // Goes to the next power of two above b: h = w = 1 gives b = 61 and range 64, while b = 64 gives
  // 128. A single station has b = 1 and gets range 2.
  k.map.ViewRange = std::pow(2.0f, std::floor(std::log2(b)) + 1);
  k.map.ViewLat = minLat + h;
  k.map.ViewLon = minLon + w;
  RedrawMap(k);
}

void RecallView(Kivo& k, int n) {
  if (n < 0 || n >= kSavedViews) return;
  const MapView& v = k.map.SavedViews[static_cast<size_t>(n)];
  // Latitude 0 marks a slot with nothing saved.
  if (v.lat == 0) return;
  k.map.ViewLat = v.lat;
  k.map.ViewLon = v.lon;
  k.map.ViewRange = v.range;
  RedrawMap(k);
}

void SaveView(Kivo& k, int n) {
  if (n != 3 && n != 5 && n != 7 && n != 9) return;
  k.map.SavedViews[static_cast<size_t>(n)] = MapView{k.map.ViewLat, k.map.ViewLon, k.map.ViewRange};
}

void SaveViewPrompt(Kivo& k) {
  std::string answer;
  AskLine(k.con, answer, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  std::string a = Trim(answer);
  // Other characters need no test here: 'A' gives 17, which SaveView ignores.
  if (a.size() == 1) SaveView(k, a[0] - '0');
}

void RestoreStartView(Kivo& k) {
  k.map.ViewLat = k.map.StartView.lat;
  k.map.ViewLon = k.map.StartView.lon;
  k.map.ViewRange = k.map.StartView.range;
  RedrawMap(k);
}

void HomeOnStation(Kivo& k, float lat, float lon, char symbol) {
  float lo = 8, hi = 64;
  if (symbol == 'c') lo = hi = 1024;
  else if (symbol == 'i') lo = 512, hi = 1024;
  else if (symbol == 'q') lo = 128, hi = 512;
  // r refers to ViewRange itself, so the limits take effect before Recentre draws. An ordinary
  // station at range 200 is shown at 64; an 'i' at range 64 is shown at 512.
  float& r = k.map.ViewRange;
  if (!(r <= hi)) r = hi;
  if (r < lo) r = lo;
  k.map.CursorLat = lat;
  k.map.CursorLon = lon;
  Recentre(k);
}

// Ranges below 0.125 need a map of at least 2400 pixels per degree: 0.05 becomes 0.125 at 0 pixels
// per degree but stays at 3000, where the floor is 0.03125.
float LimitRange(float range, float mapPixPerDeg) {
  if (!(range <= 8192)) range = 8192;  // also NaN
  if (range < 0.125f && mapPixPerDeg < 2400) range = 0.125f;
  if (range < 0.03125f) range = 0.03125f;
  return range;
}

void LimitRange(Kivo& k) {
  int slot = std::clamp(k.map.SlotInUse, 0, kMapSlots - 1);
  float ppd = k.map.AnyMapLoaded ? k.map.Slots[static_cast<size_t>(slot)].pixPerDeg : 0;
  k.map.ViewRange = LimitRange(k.map.ViewRange, ppd);
}

bool OnScreen(Kivo& k, float lat, float lon) {
  const MapState& m = k.map;
  // Tests degrees against the range without using the pixel scale: at range 64 the limits are 1.68
  // degrees of longitude and 1.16 of latitude from the centre.
  return std::fabs(m.ViewLon - lon) <= m.ViewRange / 38 && std::fabs(m.ViewLat - lat) <= m.ViewRange / 55;
}

void OffScreenNote(Kivo& k) {
  BottomLine(k.con, " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ", kYellow);
}

std::string ScaleTextFor(float range, bool metric) {
  float v = metric ? range * 1.609f : range;
  std::string t = NumText(v);
  // Five characters hold the sign position and four digits; a longer whole
  // part (8192 miles in kilometres) is kept whole rather than cut.
  size_t point = t.find('.');
  size_t whole = point == std::string::npos ? t.size() : point;
  std::string figure = Left(t, static_cast<int>(std::max<size_t>(5, whole)));
  return "|<--" + figure + (metric ? " Kilometers -->" : " Statute Mi -->");
}

void ScaleText(Kivo& k, bool metric) {
  Screen& s = k.io.screen;
  int row = k.con.Rows;
  s.Locate(row, 16);
  s.Print(ScaleTextFor(k.map.ViewRange, metric));
  s.Locate(row, 40);
  s.Print("|");
  float a = k.con.Aspect;
  // The bar is 200 pixels long. At 10000 / range * 1.371 pixels per degree that is 0.0146 * range
  // degrees, or about one range in miles at 69 miles a degree, which is why the figure above it is
  // the range itself.
  s.Box(120, static_cast<int>(348 * a), 320, static_cast<int>(349 * a), kYellow);
}

namespace {

// Altitude marks in feet, six characters right-justified; 999999 is the limit.
constexpr double kAltLimit = 999999;

std::string AltitudeText(double feet) {
  std::string t = std::to_string(static_cast<long long>(std::llround(feet)));
  return Spaces(6 - static_cast<int>(t.size())) + t;
}

}  // namespace

void AltitudeScale(Kivo& k) {
  Screen& s = k.io.screen;
  s.FillBox(584, 14, 639, 340, kDarkGrey);
  s.Locate(3, 74);
  s.Print("ALT(ft)");
  s.Locate(23, 75);
  s.Print("F4-UP");
  s.Locate(24, 75);
  s.Print("F3-DN");
  float rh = k.con.RowHeight > 0 ? k.con.RowHeight : 14;
  // Marks stand 56 pixels apart, going up from 294. With rows 14 high they fall on text rows 21,
  // 17, 13, 9 and 5; a scale of 64 labels them 0 to 256000 feet.
  for (int i = 0; i <= 4; ++i) {
    double feet = i * static_cast<double>(k.map.AltScale) * 1000;
    if (!(feet < kAltLimit)) continue;
    int row = static_cast<int>(std::lround((294 - 56 * i) / rh));
    if (row < 1 || row > k.con.Rows) continue;
    s.Locate(row, 74);
    s.Print(AltitudeText(feet));
  }
}

// One step serves two settings: the altitude scale in perspective, otherwise the border minimum
// while borders are shown. With neither, nothing changes and nothing is redrawn. A value that
// reached 0 could not be doubled back, so such a step is refused.
void AltScaleStep(Kivo& k, bool up) {
  MapState& m = k.map;
  if (m.PerspectiveOn) {
    float v = up ? m.AltScale * 2 : m.AltScale / 2;
    if (v > 0 && v < 1e6f) m.AltScale = v;
  } else if (m.BordersShown) {
    float v = up ? m.BorderMin * 2 : m.BorderMin / 2;
    if (v > 0 && v < 1e6f) m.BorderMin = v;
  } else {
    return;
  }
  RedrawMap(k);
}

void FollowAltScale(Kivo& k) {
  // Only raises the scale, and leaves it alone in perspective: range 512 with scale 64 gives 256.
  if (!k.map.PerspectiveOn && 2 * k.map.AltScale < k.map.ViewRange) k.map.AltScale = k.map.ViewRange / 2;
}

}  // namespace kv
