// Map files from any bytes: both readers' options, then a save and a re-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "map/format/mapfile.h"

namespace {

using kv::fuzz::Check;

void Invariants(const kv::MapFile& m, const kv::MapReadOptions& o) {
  Check(!m.points.empty());
  Check(m.points.size() <= std::max<size_t>(o.maxPoints, 1));
  Check(m.points.back().x == 0);
  Check(m.labels.size() <= o.maxLabels);
  if (o.keepNames) {
    size_t starts = 0;
    for (const kv::MapPoint& p : m.points) starts += p.x == 0;
    Check(m.names.size() == starts);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  kv::MapReadOptions kivo;  // KIVO's slots
  kivo.yScale = size % 2 ? 4.0f / 7.0f : 1.0f;
  kv::MapFile m;
  kv::ParseMapFile(text, m, kivo);
  Invariants(m, kivo);

  kv::MapReadOptions editor;
  editor.maxPoints = 18000;
  editor.maxLabels = 398;
  editor.keepNames = true;
  editor.labelNameWidth = 0;
  editor.dropBlankLastLabel = true;
  kv::ParseMapFile(text, m, editor);
  Invariants(m, editor);

  // What the editor saves reads back with the same records.
  for (bool compressed : {false, true}) {
    kv::MapWriteResult w;
    std::string saved = kv::FormatMapFile(m, compressed, &w);
    kv::MapFile back;
    kv::ParseMapFile(saved, back, editor);
    Invariants(back, editor);
    Check(back.points.size() == m.points.size());
    for (size_t i = 0; i < m.points.size(); ++i) {
      Check(back.points[i].x == m.points[i].x);
      // Colours outside 0..15 never get in, so start records match too.
      Check(back.points[i].y == m.points[i].y);
    }
    Check(back.labels.size() <= m.labels.size());
  }
  return 0;
}
