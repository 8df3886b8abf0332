#include "map/position_text.h"

#include <cmath>

#include "common/text.h"

namespace kv {

std::string Deg3(double x) {
  if (!std::isfinite(x)) x = 0;
  x = std::fabs(x);
  if (x > 1e15) x = std::fmod(x, 1000.0);
  const long long n = std::llround(x) % 1000;
  std::string s = std::to_string(n);
  return Right(std::string(3 - std::min<size_t>(3, s.size()), '0') + s, 3);
}

std::string DegMin(float value) {
  if (!std::isfinite(value)) value = 0;
  // Work on the magnitude: a negative whole number of degrees must read as
  // that many degrees and zero minutes, not one degree less and 60 minutes.
  // The minutes are worked out in double, where the float's own value and
  // its minutes are exact; a float product would lose the last hundredth.
  const float magnitude = std::fabs(value);
  const double a = magnitude;
  double d = std::floor(a);
  const double m = (a - d) * 60.0;
  long long cents = static_cast<long long>(std::floor(m * 100.0));
  // A float stands for any value within half a step of it. When that range
  // reaches the next hundredth of a minute, the float cannot tell the two
  // apart: take the upper one, so that a position given in whole hundredths
  // (34 deg 12.34 min) reads back as given rather than one hundredth less.
  // (Beyond a few thousand degrees a float has no hundredths to speak of.)
  const double halfStep = (static_cast<double>(std::nextafter(magnitude, HUGE_VALF)) - a) * 30.0;
  const bool straddles = halfStep < 0.005 && std::floor((m + halfStep) * 100.0) > static_cast<double>(cents);
  // The same when the 7-digit text of the minutes rounds up to it (59.999996
  // reads as 60 minutes, that is the next degree).
  if (straddles || std::floor(Val(NumTextTrim(m)) * 100.0 + 1e-6) > static_cast<double>(cents)) ++cents;
  if (cents >= 6000) {
    d += 1;
    cents -= 6000;
  }
  const std::string s = NumTextTrim(static_cast<double>(cents) / 100.0);
  std::string minutes;
  if (cents >= 1000) {
    minutes = Pad(s, 5);
  } else if (cents >= 100) {
    minutes = Pad("0" + s, 5);
  } else if (cents >= 10) {
    minutes = Pad("00" + s, 5);
  } else {
    minutes = "00.0" + std::string(1, static_cast<char>('0' + cents));
  }
  return Deg3(d) + minutes;
}

std::string PosText(float lat, float lon) {
  return Mid(DegMin(lat), 2) + (lat >= 0 ? "N" : "S") + "/" + DegMin(lon) + (lon >= 0 ? "W" : "E");
}

}  // namespace kv
