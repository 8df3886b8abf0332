// The benchmarks' traffic: a realistic mix of monitor lines.
#pragma once

#include <string>
#include <vector>

#include "common/text.h"

namespace kv {

// A traffic mix for `stations` distinct senders: positions of every form,
// objects, compressed reports, status texts and rejects.
inline std::vector<std::string> TrafficMix(int stations, int count = 400) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Widened to long long because i * 7919 would overflow an int from i = 271182 on. stations
    // must not be 0. With 60 stations, i = 1 gives s = 59.
    const int s = static_cast<int>((static_cast<long long>(i) * 7919) % stations);
    // The last digit of s goes in front and at most four leading digits follow: 59 becomes "K959"
    // and, with the suffix added below, "K959-14". 12345 becomes "K51234-0".
    const std::string call = "K" + std::to_string(s % 10) + Pad(std::to_string(s), 4).substr(0, 4);
    const std::string c = RTrim(call) + "-" + std::to_string(s % 15);
    // Runs from 10 to 59, so it fills two digits wherever it stands for minutes or hundredths.
    const std::string min = std::to_string(10 + i % 50);
    // The ten kinds take turns, so each makes up a tenth of any count that is a multiple of ten.
    switch (i % 10) {
      case 0:
        lines.push_back(c + ">KIVO,RELAY*,WIDE:@2212" + min + "z34" + min + ".34N/118" + min + ".45W>090/035/Mobile");
        break;
      case 1:
        lines.push_back(c + ">BEACON:!42" + min + ".50N/071" + min + ".20W-Home station of " + c);
        break;
      case 2:
        lines.push_back(c + ">KIVO:/2212" + min + "/35" + min + ".00N/106" + min + ".00W>Mobile without course");
        break;
      case 3:
        // i ends in 3 here, so i % 20 is 3 or 13 and the mix holds just two object names, sent by
        // changing stations.
        lines.push_back(c + ">KIVO:OBJ" + std::to_string(i % 20) + "     *2212" + min + "z34" + min +
                        ".00N/118" + min + ".00Wh");
        break;
      case 4:
        lines.push_back(c + ">TZ4D8O:\x1c`bm@mT");
        break;
      case 5:
        lines.push_back(c + ">BEACON:>Club net tonight at 8 pm on 147.12");
        break;
      case 6:
        lines.push_back("KIVO DE " + Pad(call, 6) + std::to_string(s % 10) + "/2212" + min + "/34" + min +
                        ".34'118" + min + ".45(>HF station");
        break;
      case 7:
        lines.push_back(c + ">APX123:>unknown destination");
        break;
      case 8:
        lines.push_back(c + ">ID:" + c + "/R RELAY/D");
        break;
      default:
        lines.push_back("W1>BEACON:bad source");
        break;
    }
  }
  return lines;
}

// Line i of a world feed from `stations` senders spread over the globe:
// line i is station i * 7919 mod stations, so each is heard again only
// after every other one (with more stations than the tables hold every
// line is a new station). Positions, mobiles with course and speed,
// weather stations and status texts.
inline std::string WorldLine(int stations, int i) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10); };
  const int s = static_cast<int>((static_cast<long long>(i) * 7919) % stations);
  std::string call = "W";
  for (int v = s; call.size() < 5 || v > 0; v /= 36) call += kDigits[v % 36];
  call += "-" + std::to_string(s % 16);
  // Latitude from s, longitude from s's other digits: the whole globe.
  const int lat = s % 170, lon = (s / 170) % 360;
  const std::string ns = two((lat < 85 ? 85 - lat : lat - 85) % 90) + two(s % 60) + "." + two(i % 100) + (lat < 85 ? "N" : "S");
  const std::string ew = std::string(1, static_cast<char>('0' + (lon % 180) / 100)) + two(lon % 180 % 100) +
                         two((s / 7) % 60) + "." + two(i % 97) + (lon < 180 ? "W" : "E");
  switch (i % 5) {
    case 0:
    case 1:
      return call + ">BEACON,WIDE2-1,RELAY*:!" + ns + "/" + ew + "-Home station " + call;
    case 2:
      return call + ">KIVO,RELAY*:@2212" + two(i % 60) + "z" + ns + "/" + ew + ">" + "090/035/Mobile";
    case 3:
      return call + ">WX,WIDE1-1:@2212" + two(i % 60) + "z" + ns + "/" + ew + "_180/005g010t068r000p000P000h55b10150";
    default:
      return call + ">BEACON:>Net tonight on 147.12";
  }
}

// The first `count` lines of that feed.
inline std::vector<std::string> WorldMix(int stations, int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(WorldLine(stations, i));
  return lines;
}

}  // namespace kv
