// Fuzz target: any bytes as NMEA input. The first byte picks the options
// (GGA use, clock on UTC, time lock, the zone) and the second the source
// of each line (own receiver on the TNC port, another station's packet,
// or the track-replay converter). Whatever comes in, every record keeps
// its width, and a position the reader made is a well-formed one.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/text.h"
#include "executive/port_steps.h"
#include "executive/receive_loop.h"
#include "fuzz/fuzz_harness.h"
#include "navigation/nmea.h"
#include "protocol/decode.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace {

using namespace kv;
using kv::fuzz::Check;

bool Digits(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return !s.empty();
}

// "DDMM.mmN/DDDMM.mmW" with minutes below 60.
void CheckPosition(const std::string& p) {
  Check(p.size() == 18);
  Check(Digits(p.substr(0, 4)) && p[4] == '.' && Digits(p.substr(5, 2)) && (p[7] == 'N' || p[7] == 'S'));
  Check(p[8] == '/');
  Check(Digits(p.substr(9, 5)) && p[14] == '.' && Digits(p.substr(15, 2)) && (p[17] == 'E' || p[17] == 'W'));
  Check(std::stoi(p.substr(2, 2)) < 60 && std::stoi(p.substr(12, 2)) < 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kv::fuzz::Harness* h = new kv::fuzz::Harness("nmea_fuzz");
  Kivo& k = h->k;
  kv::fuzz::FreshProgram(k);
  k.cfg.Logging = false;
  k.nav = NavState{};
  k.proto.GpsFixPending = false;
  const std::string& start = kv::fuzz::OwnPosition();
  if (size < 2) return 0;
  const uint8_t m = data[0], src = data[1];
  k.cfg.GgaUse = (m & 1) != 0;
  k.cfg.ClockOnUtc = (m & 2) != 0;
  k.cfg.GpsTimeSync = (m & 4) != 0;
  k.cfg.Qrt = (m & 8) != 0;
  k.cfg.TimeZone = static_cast<float>((m >> 4) - 8);
  k.cfg.SinglePortGps = true;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t from = 0;
  int n = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    const NmeaFix fix = ParseNmea(k, line);
    if (!fix.position.empty()) CheckPosition(fix.position);
    switch ((src >> (2 * (n % 4))) & 3) {
      case 0:
      case 1:
        ResetLineResults(k);
        ReceiveLine(k, line);
        break;
      case 2:
        ResetLineResults(k);
        ReceiveLine(k, "W1XYZ>GPS:" + line);
        break;
      default: {
        const std::string rec = NmeaToRecord(k, line);
        if (!rec.empty()) CheckPosition(Mid(rec, plist::Position));
      }
    }
    h->tp.clock.Advance(0.05 * (n % 7));
    DeferredTrackedUpdate(k);
    for (int i = 0; i <= k.st.PCount; ++i) Check(k.st.PList[i].size() == 80);
    if (k.st.PList[0] != start && Mid(k.st.PList[0], plist::Position) != Mid(start, plist::Position))
      CheckPosition(Mid(k.st.PList[0], plist::Position));
    ++n;
    from = end + 1;
  }
  return 0;
}
