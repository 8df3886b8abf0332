// kivo-trafficgen: writes the bundled demo traffic (data/SYSTEM/DEMOTRAF.TXT).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/trafficgen/demo_traffic.h"

// Builds the whole traffic text in memory from the seed, then sends it to standard output or a
// file and reports a failed write through the exit code.
int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts("Usage: kivo-trafficgen [FILE] [SEED]\n"
              "Writes the demo traffic to FILE (standard output when FILE is - or missing).");
    return 0;
  }
  // SEED is read only after a FILE, so "- 7" prints the text for seed 7.
  uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  std::string text = kv::GenerateDemoTraffic(seed);
  if (argc < 2 || std::strcmp(argv[1], "-") == 0) {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  // Binary mode keeps line endings exactly as generated on Windows too.
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the check below also catches late write errors.
  out.close();
  if (!out) {
    std::fprintf(stderr, "kivo-trafficgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
