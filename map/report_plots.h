// Plots of the special reports over the map: the DF signal plot.
#pragma once

namespace kv {

struct Kivo;

// PLOTS DF, Heard and NotHrd: chooses the DF plot ("DF" every strength,
// heard stations only, or the not-heard ones) and redraws the stations
// over the map that is shown.
void ChooseDfPlot(Kivo& k, const char* plot);
// PLOTS Heard / NotHrd.
void PlotHeardStations(Kivo& k, bool heard);
// The DF pass after a redraw: the stations with a "DFS" value drawn again
// strength by strength with filled circles in their strength's colour.
void DfSignalPass(Kivo& k);

}  // namespace kv
