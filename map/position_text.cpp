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
  const float a = std::fabs(value);
  float d = std::floor(a);
  float m = (a - d) * 60.0f;
  // A float stands for any value within half a step of it. When that range
  // reaches the next hundredth of a minute, the float cannot tell the two
  // apart: take the upper one, so that a position given in whole hundredths
  // (34 deg 12.34 min) reads back as given rather than one hundredth less.
  // The same when the 7-digit text of the minutes rounds up to it (59.999996
  // would otherwise read as 60 minutes).
  const double halfStep = (static_cast<double>(std::nextafter(a, HUGE_VALF)) - a) * 30.0;
  const double cents = std::floor(static_cast<double>(m) * 100.0);
  std::string s = NumTextTrim(m);
  // (Beyond a few thousand degrees a float has no hundredths to speak of.)
  const bool straddles = halfStep < 0.005 && std::floor((static_cast<double>(m) + halfStep) * 100.0) > cents;
  if (straddles || std::floor(Val(s) * 100.0 + 1e-6) > cents) {
    m = static_cast<float>((cents + 1) / 100.0);
    if (m >= 60.0f) {
      d += 1;
      m = 0;
    }
    s = NumTextTrim(m);
  }
  std::string minutes;
  if (m >= 10) {
    minutes = Pad(s, 5);
  } else if (m >= 1) {
    minutes = Pad("0" + s, 5);
  } else if (m >= 0.1f) {
    minutes = Pad("00" + s, 5);
  } else {
    const int hundredths = static_cast<int>(std::floor(m * 100.0f)) % 10;
    minutes = "00.0" + std::string(1, static_cast<char>('0' + hundredths));
  }
  return Deg3(d) + minutes;
}

std::string PosText(float lat, float lon) {
  return Mid(DegMin(lat), 2) + (lat >= 0 ? "N" : "S") + "/" + DegMin(lon) + (lon >= 0 ? "W" : "E");
}

}  // namespace kv
