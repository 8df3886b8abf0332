// The program object of KIVO: all program-wide state, grouped by the
// subsystem that owns it, and the platform it runs on. Routines take it
// by reference; nothing else holds mutable state. It holds data only: it
// includes the subsystems' state headers, which include only common/.
#pragma once

#include "common/console.h"
#include "common/exec_state.h"
#include "common/platform/platform.h"
#include "common/settings.h"
#include "map/state.h"
#include "navigation/state.h"
#include "protocol/state.h"
#include "radio/state.h"
#include "reports/state.h"
#include "stations/state.h"

namespace kv {

// Sizes of the tables allocated at start-up; the station tables default
// to the classic 79 entries and can be raised from the command line.
struct TableSizes {
  int pListSize = 79;
  int lListSize = 79;
};

struct Kivo {
  explicit Kivo(Platform& platform, TableSizes tableSizes = {})
      : io(platform), con(platform), sizes(tableSizes) {}
  Kivo(const Kivo&) = delete;
  Kivo& operator=(const Kivo&) = delete;

  Platform& io;
  Console con;          // screen geometry, prompts, sounds
  TableSizes sizes;
  ExecState exec;       // page shown, line, errors, main-loop timers
  Settings cfg;         // configuration-file settings
  StationTables st;     // PList, LList and the other tables
  RadioState radio;     // ports, TNC, pacing
  ProtocolState proto;  // decoder, schedule, messages, queries
  NavState nav;         // GPS, tracks, street output
  MapState map;         // view, map list, map slots
  ReportState rep;      // weather, DF, telemetry, DX, NWS, grids
  Random random;
};

}  // namespace kv
