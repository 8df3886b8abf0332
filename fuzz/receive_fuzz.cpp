// Fuzz target: any bytes through the receive path. The first byte picks
// the filters and modes; the rest is split into lines, half of them fed
// through a scripted TNC port and the line reader, half straight to the
// decoder. After every input the tables must be consistent.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/pages.h"
#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"
#include "stations/tables.h"

namespace {

using namespace kv;

struct Harness {
  Harness()
      : dir(std::filesystem::temp_directory_path() / ("kivo_fuzz_" + std::to_string(getpid()))),
        tp((std::filesystem::create_directories(dir), dir)),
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
  Check(t.HistCount >= 0 && t.HistCount <= t.HistTop);
  Check(t.HourSlot >= 0 && t.HourSlot <= 23);
  Check(t.ViewPos >= 0 && t.ViewPos <= 12);
  Check(Left(t.PList[0], 6) == "N0CALL" && Left(t.LList[0], 6) == "N0CALL");
  for (int i = 0; i <= t.PCount; ++i) Check(t.PList[i].size() == 80);
  for (int i = 0; i <= t.LCount; ++i) Check(t.LList[i].size() == 120 && t.PathList[i].size() == 80);
  Check(t.PM >= -1 && t.PM <= t.PCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* h = new Harness();
  Kivo& k = h->k;
  CreateTables(k);
  k.cfg = Settings{};
  k.cfg.Logging = false;
  k.st.PList[0] = Pad("N0CALL    011200 @011200/4000.00N/10500.00W-Own station", 80);
  k.st.LList[0] = Pad("N0CALL    011200 Own status", 120);
  k.radio.PartialLine.clear();
  if (size == 0) return 0;
  const uint8_t m = data[0];
  k.cfg.DirectFilter = (m & 1) != 0;
  k.cfg.GdInToFilter = (m & 2) != 0;
  k.cfg.DxMode = (m & 4) != 0;
  k.cfg.OtherBcnsFilter = (m & 8) == 0;
  k.cfg.AeaTnc = (m & 16) != 0;
  k.cfg.PositionFilter = (m & 32) != 0;
  k.cfg.MasterSlave = (m & 64) ? 1 : 0;
  k.cfg.JunkFilter = (m & 128) != 0;
  k.exec.PageName = (m & 2) ? page::View : page::Map;
  k.radio.TncDtr = (m & 1) != 0;

  auto port = std::make_unique<ScriptedPort>("fuzz:tnc", 4096);
  ScriptedPort& tnc = *port;
  k.radio.Tnc = std::move(port);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t start = 0;
  int n = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (n++ % 2 == 0) {
      ResetLineResults(k);
      ReceiveLine(k, line);
    } else {
      tnc.Feed(line + "\r");
      ReceiveTnc(k);
    }
    CheckTables(k);
    start = end + 1;
  }
  k.radio.Tnc.reset();
  return 0;
}
