// What the fuzz targets of the program share: one program object on the
// test platform in a temporary directory of its own, made once per run;
// the fresh start every input begins from; the table checks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "fuzz/fuzz_check.h"
#include "stations/tables.h"

namespace kv::fuzz {

struct Harness {
  // name tells the run's directory apart; subdir is made inside it.
  explicit Harness(const std::string& name, const std::string& subdir = "", TableSizes sizes = {})
      : dir(std::filesystem::temp_directory_path() / ("kivo_" + name + "_" + std::to_string(getpid()))),
        tp((std::filesystem::create_directories(dir / subdir), dir)),
        k(tp.platform, sizes) {
    CreateTables(k);
  }
  std::filesystem::path dir;
  TestPlatform tp;
  Kivo k;
};

inline const std::string& OwnPosition() {
  static const std::string rec = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own station", 80);
  return rec;
}

// The own station every input starts from.
inline void SetOwnStation(Kivo& k) {
  static const std::string status = Pad("N0CALL    011200 Own status", 120);
  k.st.PList[0] = OwnPosition();
  k.st.LList[0] = status;
}

// A fresh start: the tables allocated again, the settings as shipped and
// the own station.
inline void FreshProgram(Kivo& k) {
  CreateTables(k);
  k.cfg = Settings{};
  SetOwnStation(k);
}

// The counts within their tables and every record of its width.
inline void CheckTables(const Kivo& k) {
  const StationTables& t = k.st;
  Check(t.PCount >= 0 && t.PCount < t.PSize);
  Check(t.LCount >= 0 && t.LCount < t.LSize);
  Check(t.AllCount >= 0 && t.AllCount < t.AllTop);
  Check(t.HistCount >= 0 && t.HistCount <= t.HistTop);
  for (const auto& r : t.PList) Check(r.size() == 80);
  for (const auto& r : t.LList) Check(r.size() == 120);
  for (const auto& r : t.AllLog) Check(r.size() == 120);
  for (int i = 0; i <= t.LCount; ++i) Check(t.PathList[static_cast<size_t>(i)].size() == 80);
  Check(t.PM >= -1 && t.PM <= t.PCount);
}

// The lookup index answers as a scan of the records does, for the key of
// every entry in use: the first entry holding it.
inline void CheckIndex(const KeyedRecords& table, int count) {
  std::unordered_map<std::string, int> first;
  for (int i = 0; i <= count && i < static_cast<int>(table.size()); ++i) {
    first.emplace(table[static_cast<size_t>(i)].substr(0, 10), i);
  }
  for (const auto& [key, index] : first) {
    if (key.size() == 10) Check(table.Find(key, count) == index);
  }
}

inline void CheckIndexes(const Kivo& k) {
  CheckIndex(k.st.PList, k.st.PCount);
  CheckIndex(k.st.LList, k.st.LCount);
}

}  // namespace kv::fuzz
