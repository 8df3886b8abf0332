// kivo-trafficgen: writes the bundled demo traffic (data/SYSTEM/DEMOTRAF.TXT),
// or a world-wide feed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/trafficgen/demo_traffic.h"
#include "tools/trafficgen/world_traffic.h"

namespace {

constexpr const char* kUsage =
    "Usage: kivo-trafficgen [FILE] [SEED]\n"
    "       kivo-trafficgen --world STATIONS [--rate N] [--seconds S] [FILE] [SEED]\n"
    "Writes the demo traffic to FILE (standard output when FILE is - or missing).\n"
    "With --world: a world-wide feed instead, STATIONS senders spread over the\n"
    "globe, N lines a second (default 100) for S seconds (default 3600); serve it\n"
    "with tncsim --feed PORT FILE.\n";

// Accepts the whole argument or nothing: end equal to text catches a word with no number in it,
// and the test for the closing zero catches trailing characters, so "2.5" passes and "10x" fails.
bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  bool world = false;
  kv::WorldTrafficOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    double v = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--world" || a == "--rate" || a == "--seconds") {
      // The i + 1 test has to come first, as it keeps Number from being handed a missing argument.
      // The ceiling on --world keeps the later cast to int in range.
      if (i + 1 >= argc || !Number(argv[i + 1], v) || v <= 0 || (a == "--world" && v > 10000000)) {
        std::fprintf(stderr, "kivo-trafficgen: %s needs a number above 0\n", a.c_str());
        return 2;
      }
      ++i;
      if (a == "--world") {
        world = true;
        // The cast drops the fraction: 2.9 gives 2 stations, and 0.5 gives 0, which yields the
        // header lines alone.
        o.stations = static_cast<int>(v);
      } else if (a == "--rate") {
        o.rate = v;
      } else {
        o.seconds = v;
      }
      continue;
    }
    // A lone "-" is let through by the length test and lands in rest, where it selects standard
    // output.
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "kivo-trafficgen: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
    rest.push_back(a);
  }
  if (rest.size() > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const uint32_t seed = rest.size() > 1 ? static_cast<uint32_t>(std::strtoul(rest[1].c_str(), nullptr, 10)) : 1;
  o.seed = seed;
  const std::string text = world ? kv::GenerateWorldTraffic(o) : kv::GenerateDemoTraffic(seed);
  if (rest.empty() || rest[0] == "-") {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(rest[0], std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a write that fails only then still shows in the state tested
  // next.
  out.close();
  if (!out) {
    std::fprintf(stderr, "kivo-trafficgen: cannot write %s\n", rest[0].c_str());
    return 1;
  }
  return 0;
}
