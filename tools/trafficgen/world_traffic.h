// A world-wide feed: monitor lines from many stations spread over the
// globe at a steady rate, as a network feed for the whole world sends
// them.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct WorldTrafficOptions {
  int stations = 100000;  // distinct senders
  double rate = 100;      // lines a second
  double seconds = 3600;  // length of the file (one pass)
  uint32_t seed = 1;
};

// The traffic file text (the form tools/tncsim reads, "#LOOP" the
// length): every station is heard in turn, each again only after all the
// others, at places drawn evenly over the globe; fixed stations, mobiles
// on the move, weather stations and status texts.
std::string GenerateWorldTraffic(const WorldTrafficOptions& options);

}  // namespace kv
