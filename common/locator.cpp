#include "common/locator.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The whole part rounded down, kept inside 0..limit-1 so that a position
// on the far edge of the grid (the pole, the antimeridian) still names a
// square.
int Cell(double value, int limit) { return std::clamp(static_cast<int>(std::floor(value)), 0, limit - 1); }

double Fraction(double value) { return value - std::floor(value); }

}  // namespace

std::string GridLocator(double lat, double lonWest) {
  const double east = 180 - lonWest;  // 0..360 from the antimeridian eastwards
  const double north = lat + 90;      // 0..180 from the south pole
  const int lonField = Cell(east / 20, 18);
  const int latField = Cell(north / 10, 18);
  std::string l;
  l += static_cast<char>('A' + lonField);
  l += static_cast<char>('A' + latField);
  l += static_cast<char>('0' + Cell((east - 20 * lonField) / 2, 10));
  l += static_cast<char>('0' + Cell(north - 10 * latField, 10));
  l += static_cast<char>('a' + Cell(24 * Fraction(east / 2), 24));
  l += static_cast<char>('a' + Cell(24 * Fraction(lat), 24));
  return l;
}

}  // namespace kv
