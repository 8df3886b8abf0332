// kivo --decode in process: a 200 000-line traffic mix through the offline
// decoder, its output discarded. `decode_bench --write-mix FILE [LINES]`
// writes the mix instead, for bench/decode_speed.sh to time the program
// end to end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/traffic_mix.h"
#include "common/platform/platform.h"
#include "common/program.h"
#include "executive/offline_decoder.h"
#include "stations/tables.h"

namespace kv {
namespace {

constexpr int kLines = 200000;

std::string MixText(int lines) {
  std::string text;
  for (const std::string& line : TrafficMix(60, lines)) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// An output stream that keeps nothing.
class NullBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int overflow(int c) override { return c; }
};

void BM_DecodeMix(benchmark::State& state) {
  const std::string text = MixText(kLines);
  const auto dir = std::filesystem::temp_directory_path() / ("kivo_decode_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    state.PauseTiming();
    auto tp = std::make_unique<TestPlatform>(dir);
    auto k = std::make_unique<Kivo>(tp->platform);
    CreateTables(*k);
    k->cfg.Logging = false;
    k->st.PList[0] = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own", 80);
    k->st.LList[0] = Pad("N0CALL    011200 Own status", 120);
    std::istringstream in(text);
    NullBuffer sink;
    std::ostream out(&sink);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunOfflineDecoder(*k, in, out));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  std::filesystem::remove_all(dir);
}
// Wall time: the results are written on a second thread.
BENCHMARK(BM_DecodeMix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--write-mix") == 0) {
    const int lines = argc >= 4 ? std::atoi(argv[3]) : kv::kLines;
    std::ofstream(argv[2], std::ios::binary) << kv::MixText(lines > 0 ? lines : kv::kLines);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
