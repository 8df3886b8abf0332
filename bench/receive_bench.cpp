// Lines per second through the receive path (ViewRing, DoRcvPkt, the
// record updates) on a realistic mix of monitor lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "bench/traffic_mix.h"
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"
#include "stations/tables.h"

namespace kv {
namespace {

struct Bench {
  explicit Bench(TableSizes sizes)
      : dir(std::filesystem::temp_directory_path() / ("kivo_bench_" + std::to_string(getpid()))),
        tp(dir),
        k(tp.platform, sizes) {
    CreateTables(k);
    k.cfg.Logging = false;
    k.st.PList[0] = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own", 80);
    k.st.LList[0] = Pad("N0CALL    011200 Own status", 120);
  }
  std::filesystem::path dir;
  TestPlatform tp;
  Kivo k;
};

void Run(benchmark::State& state, TableSizes sizes, int stations, int prefill) {
  Bench b(sizes);
  // A busy station's tables are already full of heard stations.
  for (int i = 0; i < prefill; ++i) {
    const std::string call = "P" + std::to_string(i);
    AddP(b.k, call);
    AddL(b.k, call);
  }
  const std::vector<std::string> lines = TrafficMix(stations);
  size_t n = 0;
  for (auto _ : state) {
    ResetLineResults(b.k);
    ReceiveLine(b.k, lines[n]);
    benchmark::DoNotOptimize(b.k.st.PM);
    if (++n == lines.size()) n = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["PCount"] = b.k.st.PCount;
}

// 60 stations heard: they fit the default tables.
void BM_ReceiveDefaultTables(benchmark::State& state) { Run(state, TableSizes{}, 60, 0); }
// 200 stations heard: the default tables keep dropping their oldest entry.
void BM_ReceiveDefaultTablesOverflowing(benchmark::State& state) { Run(state, TableSizes{}, 200, 0); }
// A 20 000-station table holding 19 000 stations, 20 000 senders in the mix.
void BM_ReceiveTables20000(benchmark::State& state) { Run(state, TableSizes{20000, 20000}, 20000, 19000); }

BENCHMARK(BM_ReceiveDefaultTables);
BENCHMARK(BM_ReceiveDefaultTablesOverflowing);
BENCHMARK(BM_ReceiveTables20000);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
