// Fuzz target: any bytes as a backup file or a configuration file. The
// first byte picks the reader (and the backup load mode); the rest is the
// file. After every input the tables must be consistent.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/config_layout.h"
#include "executive/station_files.h"
#include "stations/tables.h"

namespace {

using namespace kv;

struct Harness {
  Harness()
      : dir(std::filesystem::temp_directory_path() / ("kivo_files_fuzz_" + std::to_string(getpid()))),
        tp((std::filesystem::create_directories(dir / "BAKS"), dir)),
        k(tp.platform) {}
  std::filesystem::path dir;
  TestPlatform tp;
  Kivo k;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckTables(const Kivo& k) {
  const StationTables& t = k.st;
  Check(t.PCount >= 0 && t.PCount < t.PSize);
  Check(t.LCount >= 0 && t.LCount < t.LSize);
  Check(t.AllCount >= 0 && t.AllCount < t.AllTop);
  Check(t.HourSlot >= 0 && t.HourSlot <= 22);
  Check(t.TrafficPos >= 0 && t.TrafficPos <= 23);
  Check(t.BltnCount >= 0 && t.BltnCount <= 23);
  Check(k.proto.Outgoing.size() <= 8 && k.proto.Incoming.size() <= 22);
  for (const auto& r : t.PList) Check(r.size() == 80);
  for (const auto& r : t.LList) Check(r.size() == 120);
  for (const auto& r : t.AllLog) Check(r.size() == 120);
  for (const auto& r : t.TrafficRing) Check(r.size() == 80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* h = new Harness();
  Kivo& k = h->k;
  CreateTables(k);
  k.cfg = Settings{};
  k.st.PList[0] = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own station", 80);
  k.st.LList[0] = Pad("N0CALL    011200 Own status", 120);
  if (size == 0) return 0;
  const uint8_t m = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (m & 1) {
    std::ofstream(h->dir / "CFIG73c.KIV", std::ios::binary) << text;
    LoadConfigFile(k);
  } else {
    std::ofstream(h->dir / "BAKS" / "FUZZ.BK", std::ios::binary) << text;
    // A second load appends to what the first one read.
    LoadBackup(k, "BAKS\\FUZZ.BK", 'L');
    CheckTables(k);
    if (m & 2) LoadBackup(k, "BAKS\\FUZZ.BK", 'A');
  }
  CheckTables(k);
  return 0;
}
