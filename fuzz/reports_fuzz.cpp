// Fuzz target: the readers of the special reports. The first byte picks
// the reader: the weather station or a DF unit on the second port (the
// rest fed as its bytes), or the text readers of locators, NWS
// observations, telemetry samples and prefix-table rows. After every
// input the own record must keep its width.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/text.h"
#include "executive/port_steps.h"
#include "fuzz/fuzz_harness.h"
#include "reports/dx_cluster.h"
#include "reports/grid_squares.h"
#include "reports/nws.h"
#include "reports/telemetry.h"
#include "reports/weather.h"
#include "stations/tables.h"

namespace {

using namespace kv;
using kv::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kv::fuzz::Harness* h = new kv::fuzz::Harness("fuzz_reports");
  Kivo& k = h->k;
  kv::fuzz::FreshProgram(k);
  k.rep = ReportState{};
  if (size == 0) return 0;
  const uint8_t m = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (m % 6) {
    case 0:
    case 1:
    case 2: {
      auto port = std::make_unique<ScriptedPort>("fuzz:aux", 4096);
      port->Feed(text);
      k.radio.Aux = std::move(port);
      k.cfg.WxOnAux = m % 3 == 0;
      k.cfg.DfUnit = m % 3 == 1 ? 99 : (m % 3 == 2 ? -1 : 0);
      k.cfg.RainGaugeCal = static_cast<float>((m >> 3) % 3 == 0 ? 0 : ((m >> 3) % 3 == 1 ? 99 : 100));
      k.rep.VehicleHeading = (m & 64) ? 90 : 0;
      h->tp.clock.Advance(60);
      AuxUnitStep(k);
      k.radio.Aux.reset();
      break;
    }
    case 3: {
      const LocatorFix fix = ReadLocator(text, 0, Left(text, 10), (m & 8) != 0);
      Check(fix.posText.empty() || fix.posText.size() == 18);
      (void)CursorLocator(fix.lat, fix.lon);
      break;
    }
    case 4: {
      NwsFields f;
      (void)NwsWeatherText(text, f);
      (void)TelemetryRows(TelemetryDefinitions({}, {text}), {std::string(120, ' '), text}, 1);
      break;
    }
    default: {
      int ignored = 0;
      const auto table = ParsePrefixTable({text, "END"}, ignored);
      (void)LookUpPrefix(table, PrefixKey(text, Mid(text, 3, 1).empty() ? ' ' : text[2]));
      break;
    }
  }
  Check(k.st.PList[0].size() == 80 && Left(k.st.PList[0], 6) == "N0CALL");
  return 0;
}
