// Plots of the special reports over the map: heard stations.
#pragma once

namespace kv {

struct Kivo;

// PLOTS Heard / NotHrd: the stations heard (or not heard) directly.
void PlotHeardStations(Kivo& k, bool heard);

}  // namespace kv
