// Drawing the map: the maps chosen for the view, borders, labels, stations.
#pragma once

namespace kv {

struct Kivo;

// Selects the maps for the current view, draws them and replots every
// station; clears MapStale.
void RedrawMap(Kivo& k);

}  // namespace kv
