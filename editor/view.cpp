/*
 * Turns degrees and map units into screen pixels and back, and picks power-of-two display ranges.
 * ScaleOf folds a view and a map's ppd and origin into one Scale, which the screen functions then
 * apply as plain factors and offsets. A Scale is a snapshot, so it must be rebuilt whenever the
 * view's centre or range or the map changes.
 */
#include "editor/view.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double CosDegrees(double degrees) { return std::cos(degrees * kPi / 180.0); }

double UsablePpd(float ppd) { return std::isfinite(ppd) && ppd > 0 ? ppd : 1.0; }

float SmallestRange(double ppd) {
  // Doubling from 1/1024 stays exact in a float. At ppd 900 the target is about 0.356, so the
  // result is 0.5; the cap ends the loop for a tiny ppd.
  float r = 1.0f / 1024;
  while (r < kMaxDisplayRange && r < 320.0 / ppd) r *= 2;
  return r;
}

float AdjustRange(float range, double ppd) {
  if (!std::isfinite(range) || range <= 0) range = 64;
  // To a power of two first (a map's own range need not be one).
  float p = std::exp2(std::floor(std::log2(range)));
  return std::clamp(p, SmallestRange(ppd), kMaxDisplayRange);
}

float RangeForMap(float mapRange) {
  if (!std::isfinite(mapRange) || mapRange <= 0) return 64;
  return std::exp2(std::floor(std::log2(mapRange)));
}

Scale ScaleOf(const View& v, double ppd, float originLat, float originLon) {
  Scale s;
  s.k = 10000.0 / v.range;
  s.a = 1.3714286 * std::cos(v.centreLat * kPi / 180.0);
  s.u = 10000.0 / (ppd * v.range);
  s.x0 = (static_cast<double>(originLon) - v.centreLon) * ppd;
  s.y0 = (static_cast<double>(originLat) - v.centreLat) * ppd;
  return s;
}

double ScreenXOfLon(const View& v, const Scale& s, double lon) { return kCentreX + (v.centreLon - lon) * s.k * s.a; }
double ScreenYOfLat(const View& v, const Scale& s, double lat) { return kCentreY + (v.centreLat - lat) * s.k; }
double ScreenXOfMap(const Scale& s, double x) { return kCentreX + (x - s.x0) * s.u * s.a; }
double ScreenYOfMap(const Scale& s, double y) { return kCentreY + (y - s.y0) * s.u; }

double LonAtScreenX(const View& v, const Scale& s, double x) {
  // Dividing by a zero factor would give no usable longitude, so every column then reads as the
  // centre.
  return s.a != 0 ? v.centreLon - (x - kCentreX) / (s.k * s.a) : v.centreLon;
}
double LatAtScreenY(const View& v, const Scale& s, double y) { return v.centreLat - (y - kCentreY) / s.k; }

namespace {
long RoundUnits(double v) {
  // 2^30 lies beyond the clamp below, so no finite input can produce it.
  if (!std::isfinite(v)) return 1L << 30;
  return std::lround(std::clamp(v, -1e9, 1e9));
}
}  // namespace

long MapXOfLon(double lon, double ppd, float originLon) { return RoundUnits((originLon - lon) * ppd); }
long MapYOfLat(double lat, double ppd, float originLat) { return RoundUnits((originLat - lat) * ppd); }
double LonOfMapX(double x, double ppd, float originLon) { return originLon - x / ppd; }
double LatOfMapY(double y, double ppd, float originLat) { return originLat - y / ppd; }

int Pixel(double v) {
  // A NaN would pass through the clamp, so it is caught first.
  if (!std::isfinite(v)) return -100000;
  return static_cast<int>(std::lround(std::clamp(v, -100000.0, 100000.0)));
}

}  // namespace kv
