// A world's worth of stations: 100 000-entry tables on a feed that
// overflows them with every line, and the pages, files and memory of such
// a station. Every figure is printed at the end beside its goal, as a
// ratio (1 or less meets the goal).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/traffic_mix.h"
#include "common/pages.h"
#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/receive_loop.h"
#include "executive/station_files.h"
#include "map/maps.h"
#include "map/render.h"
#include "protocol/decode.h"
#include "stations/lists.h"
#include "stations/tables.h"

namespace kv {
namespace {

constexpr int kWorldTables = 100000;

// A station on the test platform in a directory of its own.
struct Station {
  explicit Station(TableSizes sizes)
      : dir(std::filesystem::temp_directory_path() /
            ("kivo_world_bench_" + std::to_string(getpid()) + "_" + std::to_string(++count))),
        tp(dir) {
    std::filesystem::create_directories(dir / "BAKS");
    k = std::make_unique<Kivo>(tp.platform, sizes);
    CreateTables(*k);
    k->cfg.Logging = false;
    k->st.PList[0] = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own", 80);
    k->st.LList[0] = Pad("N0CALL    011200 Own status", 120);
    TimeStamp(*k);
  }
  ~Station() {
    k.reset();
    std::filesystem::remove_all(dir);
  }
  void Receive(const std::string& line) {
    ResetLineResults(*k);
    ReceiveLine(*k, line);
  }
  static inline int count = 0;
  std::filesystem::path dir;
  TestPlatform tp;
  std::unique_ptr<Kivo> k;
};

// A station whose 100 000-entry tables are full of stations from all over
// the world (all of them in the latest list, the four in five that send
// positions in the position list).
std::unique_ptr<Station> WorldStation() {
  auto s = std::make_unique<Station>(TableSizes{kWorldTables, kWorldTables});
  for (int i = 0; i < kWorldTables; ++i) s->Receive(WorldLine(kWorldTables, i));
  return s;
}

void ReceiveLines(benchmark::State& state, Station& s, const std::vector<std::string>& lines) {
  size_t n = 0;
  for (auto _ : state) {
    s.Receive(lines[n]);
    benchmark::DoNotOptimize(s.k->st.PM);
    if (++n == lines.size()) n = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["PCount"] = s.k->st.PCount;
}

// The yardsticks: 60 stations that fit the default tables, on the
// benchmarks' usual mix and on lines of the world feed's forms.
void BM_Receive60Stations(benchmark::State& state) {
  Station s(TableSizes{});
  ReceiveLines(state, s, TrafficMix(60));
}
void BM_Receive60StationsWorldForms(benchmark::State& state) {
  Station s(TableSizes{});
  ReceiveLines(state, s, WorldMix(60, 600));
}

// 150 000 stations through 100 000-entry tables that are full already:
// every line is a new station, so every line drops the oldest entry.
void BM_ReceiveOverflowing100000(benchmark::State& state) {
  Station s(TableSizes{kWorldTables, kWorldTables});
  const std::vector<std::string> lines = WorldMix(150000, 300000);
  for (const std::string& line : lines) s.Receive(line);
  ReceiveLines(state, s, lines);
}

// The bundled world map at its range, every station on it plotted.
void BM_WorldMapRedraw100000(benchmark::State& state) {
  auto s = WorldStation();
  Kivo& k = *s->k;
  const std::filesystem::path data = KIVO_DATA_DIR;
  std::filesystem::create_directories(s->dir / "MAPS");
  std::filesystem::copy_file(data / "MAPLIST.USA", s->dir / "MAPLIST.USA");
  std::filesystem::copy_file(data / "MAPS" / "WORLD.MAP", s->dir / "MAPS" / "WORLD.MAP");
  ReadMapList(k);
  s->tp.screen.SetMode(9);
  k.exec.PageName = page::Map;
  k.map.ViewLat = 20;
  k.map.ViewLon = 0;
  k.map.ViewRange = 8192;
  RedrawMap(k);
  long lit = 0;
  for (const auto pixel : s->tp.screen.Page(0)) lit += pixel != 0;
  for (auto _ : state) {
    k.map.ViewRange = 8192;
    RedrawMap(k);
    benchmark::DoNotOptimize(s->tp.screen.Page(0).data());
  }
  state.counters["stations"] = k.st.PCount;
  state.counters["lit_pixels"] = static_cast<double>(lit);
}

// PgDn on the POSITIONS page of 100 000 entries.
void BM_ListPageChange100000(benchmark::State& state) {
  auto s = WorldStation();
  Kivo& k = *s->k;
  s->tp.screen.SetMode(9);
  ShowPositionList(k);
  for (auto _ : state) {
    ListPage(k, 16);
    benchmark::DoNotOptimize(k.st.PStart);
  }
}

// FILE Save of the station picture.
void BM_SaveBackup100000(benchmark::State& state) {
  auto s = WorldStation();
  for (auto _ : state) benchmark::DoNotOptimize(SaveBackup(*s->k, "BAKS\\BACKUP.BK"));
}

// /B: the picture read back.
void BM_LoadBackup100000(benchmark::State& state) {
  auto s = WorldStation();
  SaveBackup(*s->k, "BAKS\\BACKUP.BK");
  for (auto _ : state) benchmark::DoNotOptimize(LoadBackup(*s->k, "BAKS\\BACKUP.BK", 'L').opened);
  state.counters["PCount"] = s->k->st.PCount;
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory with 100 000 stations, then over a day of program time
// on a feed of 20 lines a second from 150 000 stations (hour slots, track
// memory flushes and the logs written). Measured by `world_bench
// --memory`, in a process of its own; prints "full peak after" in MB.
int MeasureMemory() {
  auto s = WorldStation();
  Kivo& k = *s->k;
  k.cfg.Logging = true;
  std::filesystem::create_directories(s->dir / "LOGS");
  std::filesystem::create_directories(s->dir / "HSTS");
  const double full = ResidentMb();
  constexpr double kLineGap = 0.05;
  double peak = full;
  int n = 0;
  for (double t = 0; t < 24 * 3600; t += kLineGap) {
    s->Receive(WorldLine(150000, n++));
    s->tp.clock.Advance(kLineGap);
    if (n % 100 == 0) {  // the housekeeping of every 5 s
      TimeStamp(k);
      CheckHour(k);
      if (k.st.BeaconLogSaveDue) {
        SaveLog(k, false);
        k.st.BeaconLogSaveDue = false;
      }
    }
    if (n % 20000 == 0) peak = std::max(peak, ResidentMb());
  }
  std::printf("%.1f %.1f %.1f\n", full, peak, ResidentMb());
  return 0;
}

void BM_Memory100000Over24Hours(benchmark::State& state) {
  for (auto _ : state) {
    double full = 0, peak = 0, after = 0;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (FILE* p = popen(("'" + self + "' --memory").c_str(), "r")) {
      if (std::fscanf(p, "%lf %lf %lf", &full, &peak, &after) != 3) full = peak = after = 0;
      pclose(p);
    }
    state.counters["full_MB"] = full;
    state.counters["peak_MB"] = peak;
    state.counters["after_24h_MB"] = after;
  }
}

// kivo --decode end to end (start, decoding, output) on the 200 000-line
// mix of decode_bench, as bench/decode_speed.sh times it; runs on the
// cores this program was given (taskset).
void BM_DecodeEndToEnd(benchmark::State& state) {
  constexpr int kLines = 200000;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kivo_world_decode_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream mix(dir / "mix.txt", std::ios::binary);
    for (const std::string& line : TrafficMix(60, kLines)) mix << line << "\r\n";
  }
  const std::string kivo = KIVO_PROGRAM;
  const std::string run = "'" + kivo + "' --home '" + (dir / "home").string() + "' --call N0CALL --decode ";
  // The station directory is prepared once, outside the timing.
  if (std::system((run + "/dev/null >/dev/null").c_str()) != 0) {
    state.SkipWithError("kivo --decode did not run");
    return;
  }
  const std::string timed = run + "'" + (dir / "mix.txt").string() + "' >/dev/null";
  for (auto _ : state) {
    if (std::system(timed.c_str()) != 0) state.SkipWithError("kivo --decode failed");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Receive60Stations);
BENCHMARK(BM_Receive60StationsWorldForms);
BENCHMARK(BM_ReceiveOverflowing100000);
BENCHMARK(BM_WorldMapRedraw100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageChange100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBackup100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBackup100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory100000Over24Hours)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_DecodeEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Keeps each run's time per iteration (seconds) and counters for the
// ratios printed at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      for (const auto& [key, c] : r.counters) counters[name + "/" + key] = c.value;
    }
  }
  std::map<std::string, double> seconds, counters;
};

void PrintGoal(const char* what, double value, double goal, const char* unit) {
  std::printf("%-58s %10.3f %-6s goal %8.3f %-6s ratio %.2f\n", what, value, unit, goal, unit, value / goal);
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--memory") return kv::MeasureMemory();
  benchmark::Initialize(&argc, argv);
  kv::GoalReporter report;
  benchmark::RunSpecifiedBenchmarks(&report);
  auto& s = report.seconds;
  auto& c = report.counters;
  std::printf("\nGoals (ratio 1 or less meets the goal):\n");
  auto has = [&](const char* name) { return s.count(name) > 0; };
  if (has("BM_Receive60Stations") && has("BM_ReceiveOverflowing100000")) {
    kv::PrintGoal("overflowing 100 000 tables, time per line / 60-station mix",
                  s["BM_ReceiveOverflowing100000"] / s["BM_Receive60Stations"], 3, "x");
  }
  if (has("BM_Receive60StationsWorldForms") && has("BM_ReceiveOverflowing100000")) {
    kv::PrintGoal("the same / 60 stations sending the same forms",
                  s["BM_ReceiveOverflowing100000"] / s["BM_Receive60StationsWorldForms"], 3, "x");
  }
  if (has("BM_WorldMapRedraw100000"))
    kv::PrintGoal("map redraw at world range, 100 000 stations", s["BM_WorldMapRedraw100000"] * 1e3, 20, "ms");
  if (has("BM_ListPageChange100000"))
    kv::PrintGoal("list page change, 100 000 entries", s["BM_ListPageChange100000"] * 1e3, 1, "ms");
  if (has("BM_SaveBackup100000"))
    kv::PrintGoal("FILE Save, 100 000 stations", s["BM_SaveBackup100000"], 0.5, "s");
  if (has("BM_LoadBackup100000")) kv::PrintGoal("/B, 100 000 stations", s["BM_LoadBackup100000"], 0.5, "s");
  if (const std::string m = "BM_Memory100000Over24Hours/iterations:1"; has(m.c_str())) {
    kv::PrintGoal("resident memory, 100 000 stations", c[m + "/full_MB"], 150, "MB");
    kv::PrintGoal("resident memory, peak over 24 h of feed", c[m + "/peak_MB"], 150, "MB");
    std::printf("%-58s %10.3f MB\n", "growth over 24 h of feed", c[m + "/after_24h_MB"] - c[m + "/full_MB"]);
  }
  const std::string decode = "BM_DecodeEndToEnd/iterations:5/real_time";
  if (s.count(decode) && s[decode] > 0) {
    // Lines a second against the goal: the ratio is goal / figure, so
    // that here too 1 or less meets it.
    const double rate = 200000 / s[decode] / 1e6;
    std::printf("%-58s %10.3f %-6s goal %8.3f %-6s ratio %.2f\n", "kivo --decode end to end, 200 000 lines", rate,
                "M/s", 2.5, "M/s", 2.5 / rate);
  }
  return 0;
}
