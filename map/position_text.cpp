#include "map/position_text.h"

#include <cmath>

#include "common/text.h"

namespace kv {

namespace {

// Characters of one coordinate as DegMin gives it: three digits of
// degrees, then five of minutes.
constexpr int kDegMinChars = 8;

// The whole number nearest x, taken as Deg3 shows it (0..999).
int Deg3Value(double x) {
  if (!std::isfinite(x)) x = 0;
  x = std::fabs(x);
  if (x > 1e15) x = std::fmod(x, 1000.0);
  return static_cast<int>(std::llround(x) % 1000);
}

void ThreeDigits(int n, char* out) {
  out[0] = static_cast<char>('0' + n / 100);
  out[1] = static_cast<char>('0' + n / 10 % 10);
  out[2] = static_cast<char>('0' + n % 10);
}

// The minutes 0..59.99 given in hundredths, in the five characters of the
// position text: two digits of whole minutes, then the shortest decimal
// fraction ("12.34", "12.3 ", "12   "), except that below a tenth of a
// minute the hundredths are always written ("00.05", "00.00").
void MinuteChars(int cents, char* out) {
  const int whole = cents / 100;
  const int frac = cents % 100;
  out[0] = static_cast<char>('0' + whole / 10);
  out[1] = static_cast<char>('0' + whole % 10);
  out[2] = out[3] = out[4] = ' ';
  if (cents < 10 || frac != 0) {
    out[2] = '.';
    out[3] = static_cast<char>('0' + frac / 10);
    if (cents < 10 || frac % 10 != 0) out[4] = static_cast<char>('0' + frac % 10);
  }
}

void DegMinChars(float value, char* out) {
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
  // reads as 60 minutes, that is the next degree). That text lies within
  // 7e-6 of the minutes, so it is made only for minutes less than a
  // hundredth of a hundredth below the next hundredth.
  const bool nearNext = m * 100.0 - static_cast<double>(cents) >= 0.99;
  if (straddles || (nearNext && std::floor(Val(NumTextTrim(m)) * 100.0 + 1e-6) > static_cast<double>(cents))) {
    ++cents;
  }
  if (cents >= 6000) {
    d += 1;
    cents -= 6000;
  }
  ThreeDigits(Deg3Value(d), out);
  MinuteChars(static_cast<int>(cents), out + 3);
}

}  // namespace

std::string Deg3(double x) {
  char digits[3];
  ThreeDigits(Deg3Value(x), digits);
  return std::string(digits, 3);
}

void AppendDeg3(std::string& out, double x) {
  char digits[3];
  ThreeDigits(Deg3Value(x), digits);
  out.append(digits, 3);
}

std::string DegMin(float value) {
  char text[kDegMinChars];
  DegMinChars(value, text);
  return std::string(text, kDegMinChars);
}

void AppendPosText(std::string& out, float lat, float lon) {
  // The latitude has two digits of degrees: the first of its three goes.
  char text[kDegMinChars];
  DegMinChars(lat, text);
  out.append(text + 1, kDegMinChars - 1);
  out += lat >= 0 ? 'N' : 'S';
  out += '/';
  DegMinChars(lon, text);
  out.append(text, kDegMinChars);
  out += lon >= 0 ? 'W' : 'E';
}

std::string PosText(float lat, float lon) {
  std::string text;
  text.reserve(18);
  AppendPosText(text, lat, lon);
  return text;
}

}  // namespace kv
