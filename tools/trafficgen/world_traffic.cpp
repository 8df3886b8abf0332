/*
 * Builds a synthetic feed as one string: a table of stations is drawn from the seed, then walked
 * round-robin, one timed line per step, until rate times seconds lines are out. The random draws
 * all happen while the table is built; the lines follow from the table and the time alone. Mobiles
 * change their table entry with each report, so lines must be made in time order.
 */
#include "tools/trafficgen/world_traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Station {
  std::string call;
  double lat;     // degrees north
  double lon;     // degrees west
  int kind;       // 0 fixed, 1 mobile, 2 weather, 3 status only
  int course;
  int speed;      // knots
};

// "W" and a base-36 serial: a distinct call for every station.
std::string CallOf(int n, int ssid) {
  // Digits come out lowest first, padded to four: n = 37 gives "W1100".
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string call = "W";
  for (int v = n; call.size() < 5 || v > 0; v /= 36) call += kDigits[v % 36];
  if (ssid > 0) call += "-" + std::to_string(ssid);
  return call;
}

// Hundredths of a minute of arc, so that 59.995 minutes rounds into the
// next degree instead of printing "60.00".
void Split(double deg, int& d, int& m, int& h) {
  // The sign is dropped here and returns as a letter in Position. 33.75 degrees becomes 202500,
  // which splits into 33, 45 and 0.
  const long total = std::lround(std::fabs(deg) * 6000);
  d = static_cast<int>(total / 6000);
  m = static_cast<int>(total % 6000 / 100);
  h = static_cast<int>(total % 100);
}

std::string Position(double lat, double lon) {
  int ld, lm, lh, od, om, oh;
  Split(lat, ld, lm, lh);
  Split(lon, od, om, oh);
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d.%02d%c/%03d%02d.%02d%c", ld, lm, lh, lat >= 0 ? 'N' : 'S', od, om, oh,
                lon >= 0 ? 'W' : 'E');
  return text;
}

// DDHHMM of a day in the middle of a month, t seconds from midnight UTC.
std::string Stamp(double t) {
  // 90000 seconds are 1500 minutes, which print as "160100".
  const long minutes = static_cast<long>(t / 60);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld%02ld%02ld", 15 + minutes / 1440, minutes / 60 % 24, minutes % 60);
  return text;
}

std::vector<Station> Stations(const WorldTrafficOptions& o) {
  // The order of draws per station is part of the result: adding or moving one changes the feed
  // for a given seed.
  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Station> all;
  all.reserve(static_cast<size_t>(o.stations));
  for (int n = 0; n < o.stations; ++n) {
    Station s;
    s.call = CallOf(n, n % 16);
    // Evenly over the sphere's surface, short of the poles' last degree.
    s.lat = std::clamp(std::asin(2 * unit(rng) - 1) * 180 / kPi, -89.0, 89.0);
    s.lon = unit(rng) * 360 - 180;
    s.kind = static_cast<int>(unit(rng) * 4);
    s.course = static_cast<int>(unit(rng) * 360);
    s.speed = 5 + static_cast<int>(unit(rng) * 60);
    all.push_back(s);
  }
  return all;
}

std::string Report(Station& s, double t) {
  switch (s.kind) {
    case 1: {
      // A mobile moves on between its reports (course true, west-positive longitude).
      const double miles = s.speed * 1.15 / 60;
      s.lat = std::clamp(s.lat + miles / 60 * std::cos(s.course * kPi / 180), -89.0, 89.0);
      // Longitude grows westward, so an easterly course subtracts. The 0.05 floor keeps the
      // divisor away from zero near the poles, where a degree of longitude shrinks.
      s.lon -= miles / (60 * std::max(0.05, std::cos(s.lat * kPi / 180))) * std::sin(s.course * kPi / 180);
      if (s.lon > 180) s.lon -= 360;
      if (s.lon < -180) s.lon += 360;
      char cs[16];
      // Courses are drawn from 0 to 359, and north is written as 360.
      std::snprintf(cs, sizeof cs, "%03d/%03d", s.course == 0 ? 360 : s.course, s.speed);
      return s.call + ">KIVO,WIDE2-1:@" + Stamp(t) + "z" + Position(s.lat, s.lon) + ">" + cs + "/Mobile";
    }
    case 2: {
      char wx[64];
      // The readings reuse the station's fixed values, so they stay the same in each report;
      // humidity runs from 40 to 89 and fits its two digits.
      std::snprintf(wx, sizeof wx, "_%03d/%03dg%03dt%03dh%02db%05d", s.course, s.speed % 30, s.speed % 45,
                    static_cast<int>(90 - std::fabs(s.lat)), 40 + s.speed % 50, 10000 + s.course);
      return s.call + ">WX,WIDE1-1:@" + Stamp(t) + "z" + Position(s.lat, s.lon) + wx;
    }
    case 3:
      return s.call + ">BEACON:>Monitoring the world feed";
    default:
      return s.call + ">BEACON,WIDE2-1:!" + Position(s.lat, s.lon) + "-Home station " + s.call;
  }
}

}  // namespace

std::string GenerateWorldTraffic(const WorldTrafficOptions& o) {
  std::vector<Station> stations = Stations(o);
  const long count = std::max(0L, std::lround(o.seconds * o.rate));
  std::string text = "# A world feed: " + std::to_string(o.stations) + " stations, " + std::to_string(count) +
                     " lines over " + std::to_string(std::lround(o.seconds)) + " s\n#LOOP " +
                     std::to_string(std::lround(o.seconds)) + "\n";
  // Without stations the modulo below would divide by zero.
  if (stations.empty()) return text;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / o.rate;
    // A reference, not a copy, so that a mobile's move lasts until its next turn. With the
    // defaults that comes 1000 seconds later.
    Station& s = stations[static_cast<size_t>(i % static_cast<long>(stations.size()))];
    char at[32];
    std::snprintf(at, sizeof at, "%.3f\t", t);
    text += at + Report(s, t) + "\n";
  }
  return text;
}

}  // namespace kv
