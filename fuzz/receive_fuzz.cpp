// Fuzz target: any bytes through the receive path. The first byte picks
// the filters and modes; the rest is split into lines, half of them fed
// through a scripted TNC port and the line reader, half straight to the
// decoder. After every input the tables must be consistent.
#include <cstdint>
#include <memory>
#include <string>

#include "common/pages.h"
#include "executive/receive_loop.h"
#include "fuzz/fuzz_harness.h"
#include "protocol/decode.h"
#include "radio/receive.h"
#include "stations/tables.h"

namespace {

using namespace kv;
using kv::fuzz::Check;

void CheckReceiveState(const Kivo& k) {
  const StationTables& t = k.st;
  kv::fuzz::CheckTables(k);
  Check(t.HourSlot >= 0 && t.HourSlot <= 23);
  Check(t.ViewPos >= 0 && t.ViewPos <= 12);
  Check(Left(t.PList[0], 6) == "N0CALL" && Left(t.LList[0], 6) == "N0CALL");
  Check(k.radio.PartialLine.size() <= kMaxLineBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Tables of 8 entries: a short input already fills them, so the code
  // that drops the oldest entry is explored too.
  static kv::fuzz::Harness* h = new kv::fuzz::Harness("receive_fuzz", "", TableSizes{8, 8});
  Kivo& k = h->k;
  kv::fuzz::FreshProgram(k);
  k.cfg.Logging = false;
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
    // The operator leaves the terminal a connect notice opens at once
    // (it would otherwise wait two minutes of program clock for a key).
    h->tp.keyboard.Clear();
    if (line.find("*** CON") != std::string::npos) h->tp.keyboard.Push(key::Esc);
    if (n++ % 2 == 0) {
      ResetLineResults(k);
      ReceiveLine(k, line);
    } else {
      tnc.Feed(line + "\r");
      ReceiveTnc(k);
    }
    CheckReceiveState(k);
    start = end + 1;
  }
  kv::fuzz::CheckIndexes(k);
  k.radio.Tnc.reset();
  return 0;
}
