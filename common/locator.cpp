#include "common/locator.h"

#include <algorithm>
#include <cmath>

namespace kv {

std::string GridLocator(double lat, double lonWest) {
  // Held just inside the grid, so the poles and the date line still name
  // the squares at the edge (letters A-R, sub-squares a-x).
  const double east = std::clamp(180.0 - lonWest, 0.0, 359.99999);  // degrees east of 180 W
  const double north = std::clamp(lat, -89.99999, 89.99999) + 90;     // degrees north of the south pole
  const int lonField = static_cast<int>(east / 20);
  const int latField = static_cast<int>(north / 10);
  const double lonHalf = east / 2;
  std::string l;
  l += static_cast<char>('A' + lonField);
  l += static_cast<char>('A' + latField);
  l += static_cast<char>('0' + static_cast<int>((east - 20 * lonField) / 2));
  l += static_cast<char>('0' + static_cast<int>(north - 10 * latField));
  l += static_cast<char>('a' + std::min(23, static_cast<int>(24 * (lonHalf - std::floor(lonHalf)))));
  l += static_cast<char>('a' + std::min(23, static_cast<int>(24 * (north - std::floor(north)))));
  return l;
}

}  // namespace kv
