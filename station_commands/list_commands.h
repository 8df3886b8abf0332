// The list pages' station commands: Home on a line, and the L-list
// command prompt (Enter on a LATEST, HEARD LOG or DIGIPEATERS page).
#pragma once

namespace kv {

struct Kivo;

// Centres the map (and the cursor) on PList entry index when its position
// is known, draws the map and shows the station; with KeyCode "G" only the
// cursor moves.
void CentreOnStation(Kivo& k, int index);
// Home on a list page: the line under the marker on the map.
void ListHomeSelect(Kivo& k);
// Enter on an LS page: "L-LIST HOOKED COMMANDS:   All beacons,  Create
// posit,  Delete,  HOMEmap".
void ListCommands(Kivo& k);

}  // namespace kv
