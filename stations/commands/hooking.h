// Hooking a station and the station commands on the hooked station.
#pragma once

namespace kv {

struct Kivo;

// Enter on the POSITIONS page.
void StationMenu(Kivo& k);
// Enter on the map: hooks the station nearest the cursor.
void HookAtCursor(Kivo& k);
// Hooks PList entry index and shows its details.
void HookStation(Kivo& k, int index);
// D with a hooked station; true when something was removed.
bool KillOrDeleteHooked(Kivo& k);
// OPERATIONS Find.
void FindStation(Kivo& k);

}  // namespace kv
