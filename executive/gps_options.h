// SETUP GPS OPTNS: the station's own navigation input and its options.
#pragma once

namespace kv {

struct Kivo;

// The own-report interval the single-port GPS arrangements (SPM, HSP) set.
constexpr float kSinglePortReportInterval = 180;

// Asks "GPS OPTNS:" and applies the answer to the settings.
void GpsOptionsMenu(Kivo& k);

}  // namespace kv
