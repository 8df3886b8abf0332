// A full map redraw: a 3000-point, 199-label map with labels and borders on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/pages.h"
#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "map/projection.h"
#include "map/render.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace {

// Stations around the view centre of every kind the plotter draws:
// mobiles with course leaders, fixed stations, weather, objects.
void AddStations(kv::Kivo& k, int stations) {
  // Ten symbols, picked by i % 10. Index 8 is 'O', the same remainder that gives the report the
  // type "*" instead of "!" below.
  const char* symbols = ">-_k/[#hOy";
  for (int i = 1; i <= stations; ++i) {
    const std::string call = "ST" + std::to_string(i);
    kv::AddP(k, call);
    // Each number has two digits whatever i is: minutes run from 10 to 49 and hundredths from 10
    // to 89, so the reports keep a fixed width. Station 1 gets "3817.23N" and "07721.27W".
    const std::string lat = "38" + std::to_string(10 + (i * 7) % 40) + "." + std::to_string(10 + (i * 13) % 80) + "N";
    const std::string lon = "077" + std::to_string(10 + (i * 11) % 40) + "." + std::to_string(10 + (i * 17) % 80) + "W";
    const char symbol = symbols[i % 10];
    // Both forms are seven characters, so the comment after them starts at the same place. Station
    // 3 gets "103/013"; courses stay within 100 to 359.
    const std::string course = i % 3 == 0 ? std::to_string(100 + i % 260) + "/0" + std::to_string(10 + i % 80) : "       ";
    // The index relies on AddP having just left PM on the record of this call.
    kv::SetMid(k.st.PList[static_cast<size_t>(k.st.PM)], kv::Onward(kv::plist::ReportType),
               std::string(i % 10 == 8 ? "*" : "!") + "221230z" + lat + "/" + lon + symbol + course + " comment " + call);
  }
}

// The setup stays outside the timed loop, so only the redraws are measured. With stations at 0 the
// map is drawn alone.
void FullMapRedraw(benchmark::State& state, int stations) {
  auto dir = std::filesystem::temp_directory_path() / ("kivo_map_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the life of k and then of tp, which k works through, before the
    // directory is removed below.
    kv::TestPlatform tp(dir);
    kv::Kivo k(tp.platform);
    kv::CreateTables(k);
    tp.screen.SetMode(9);
    k.exec.PageName = kv::page::Map;

    // The map: 100 features of 29 points wandering over a 240 pixel-a-degree
    // state map, and 199 labels, all in view at range 64.
    kv::MapSlot& s = k.map.Slots[0];
    s.name = kv::Pad("STATE.MAP", 12);
    s.originLat = 40;
    s.originLon = 78;
    s.pixPerDeg = 240;
    // A fixed seed gives the same map in every run, which keeps the timings comparable.
    uint32_t seed = 12345;
    auto rnd = [&](int n) {
      // The unsigned product wraps around by design. The upper 16 bits are used because the low
      // bits of such a generator repeat quickly; the result lies in 0 to n - 1.
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    const int colours[] = {10, 12, 7, 4, 3, 6, 8, 11, 14, 13};
    // A feature is a header point with x 0 and the colour in y, then up to 28 points. 103 whole
    // features make 2987 points, and a last one of 12 fills up to 2999.
    for (int f = 0; s.points.size() < 2999; ++f) {
      s.points.push_back({0, static_cast<int16_t>(colours[f % 10])});
      int x = 20 + rnd(400), y = 20 + rnd(400);
      for (int i = 0; i < 28 && s.points.size() < 2999; ++i) {
        // Each step moves -20 to 20 pixels. x stays at 1 or more, so that no drawn point looks
        // like a header.
        x = std::clamp(x + rnd(41) - 20, 1, 479);
        y = std::clamp(y + rnd(41) - 20, 0, 479);
        s.points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
      }
    }
    // The closing zero point brings the total to 3000.
    s.points.push_back({0, 0});
    for (int i = 0; i < 199; ++i)
      s.labels.push_back({kv::Pad("TOWN" + std::to_string(i), 12), 38 + rnd(200) / 100.0f,
                          76 + rnd(200) / 100.0f, 128});
    s.useCount = 1;
    k.map.AnyMapLoaded = true;
    k.map.NextSlot = 1;
    k.map.ListCount = 20;
    // The list is filled from index 1, and its first entry carries the name of the loaded slot.
    // Ranges are powers of two from 8 to 1024.
    for (int n = 1; n <= 20; ++n)
      k.map.List[static_cast<size_t>(n)] = {n == 1 ? s.name : kv::Pad("M" + std::to_string(n) + ".MAP", 12),
                                            38 + rnd(200) / 100.0f, 76 + rnd(200) / 100.0f,
                                            static_cast<float>(8 << rnd(8))};
    k.map.List[1].range = 8192;
    k.map.BordersShown = true;
    k.map.ViewLat = 39;
    k.map.ViewLon = 77;
    kv::TimeStamp(k);
    AddStations(k, stations);
    for (auto _ : state) {
      // Set before each redraw, so that every iteration starts from the same range.
      k.map.ViewRange = 64;
      kv::RedrawMap(k);
      benchmark::DoNotOptimize(tp.screen.Page(1).data());
    }
    state.counters["points"] = static_cast<double>(s.points.size());
    state.counters["labels"] = static_cast<double>(s.labels.size());
    state.counters["stations"] = k.st.PCount;
  }
  std::filesystem::remove_all(dir);
}
void BM_FullMapRedraw(benchmark::State& state) { FullMapRedraw(state, 0); }
// The same with a full default station table (78 stations) plotted.
void BM_FullMapRedrawWith78Stations(benchmark::State& state) { FullMapRedraw(state, 78); }
BENCHMARK(BM_FullMapRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullMapRedrawWith78Stations)->Unit(benchmark::kMillisecond);

}  // namespace
