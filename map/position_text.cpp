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
  const float d = std::floor(a);
  const float m = (a - d) * 60.0f;
  std::string minutes;
  const std::string s = NumTextTrim(m);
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
