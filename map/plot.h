// Station plotting: one PList station on the map.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Draws the station of record. replayRange: in, non-zero for a replayed
// track step; out, the power-height-gain range in miles when a range
// circle was computed. mark is the station's MarkFlag (-1 forces it to be
// shown), filter the show-just filter, plotIndex the DF plot colour index,
// mode 0 ordinary, 1 a station just updated, 2 its previous position.
void DrwUnit(Kivo& k, float& replayRange, const std::string& record, float mark,
             const std::string& filter, float plotIndex, int mode);
// Replots every station of PList after a map redraw.
void PlotAllStations(Kivo& k);

}  // namespace kv
