/*
 * Gives the hooking commands empty bodies; KillOrDeleteHooked always reports that nothing was
 * removed.
 */
#include "stations/commands/hooking.h"

namespace kv {

void StationMenu(Kivo&) {}
void HookAtCursor(Kivo&) {}
void HookStation(Kivo&, int) {}
bool KillOrDeleteHooked(Kivo&) { return false; }
void FindStation(Kivo&) {}

}  // namespace kv
