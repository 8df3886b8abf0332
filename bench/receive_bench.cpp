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
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"
#include "stations/tables.h"

namespace kv {
namespace {

// A traffic mix for `stations` distinct senders: positions of every form,
// objects, compressed reports, status texts and rejects.
std::vector<std::string> TrafficMix(int stations) {
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) {
    const int s = (i * 7919) % stations;
    const std::string call = "K" + std::to_string(s % 10) + Pad(std::to_string(s), 4).substr(0, 4);
    const std::string c = RTrim(call) + "-" + std::to_string(s % 15);
    const std::string min = std::to_string(10 + i % 50);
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
