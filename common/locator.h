// Maidenhead locators of positions.
#pragma once

#include <string>

namespace kv {

// The 6-character locator ("EN61ex") of a position, latitude north
// positive and longitude west positive, as the program keeps positions.
std::string GridLocator(double lat, double lonWest);

}  // namespace kv
