/*
 * Both object commands accept the program state and leave it unchanged.
 */
#include "stations/commands/objects.h"

namespace kv {

void MoveHookedStation(Kivo&) {}
void AddObject(Kivo&) {}

}  // namespace kv
