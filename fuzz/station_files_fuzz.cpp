// Fuzz target: any bytes as a backup file or a configuration file. The
// first byte picks the reader (and the backup load mode); the rest is the
// file. After every input the tables must be consistent.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/text.h"
#include "executive/config_layout.h"
#include "executive/station_files.h"
#include "fuzz/fuzz_harness.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace {

using namespace kv;
using kv::fuzz::Check;

void CheckTables(const Kivo& k) {
  const StationTables& t = k.st;
  kv::fuzz::CheckTables(k);
  Check(t.HourSlot >= 0 && t.HourSlot <= 22);
  Check(t.TrafficPos >= 0 && t.TrafficPos <= 23);
  Check(t.BltnCount >= 0 && t.BltnCount <= 23);
  Check(k.proto.Outgoing.size() <= 8 && k.proto.Incoming.size() <= 22);
  for (const auto& r : t.TrafficRing) Check(r.size() == 80);
  for (const auto& r : t.BltnList) Check(r.size() == 80);
  // Every line as read is cut to its record: none is longer on the air.
  for (const auto& m : k.proto.Outgoing) Check(m.text.size() <= static_cast<size_t>(outmsg::Width));
  for (const auto& m : k.proto.Incoming) Check(m.text.size() <= static_cast<size_t>(inmsg::Width));
  Check(k.cfg.DigiPath.size() <= static_cast<size_t>(Settings::kSavedPathWidth));
  for (const auto& p : k.cfg.SavedPaths) Check(p.size() <= static_cast<size_t>(Settings::kSavedPathWidth));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kv::fuzz::Harness* h = new kv::fuzz::Harness("files_fuzz", "BAKS");
  Kivo& k = h->k;
  kv::fuzz::FreshProgram(k);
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
  kv::fuzz::CheckIndexes(k);
  return 0;
}
