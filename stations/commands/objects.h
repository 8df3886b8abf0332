// Objects: adding, moving and storing the station's own objects.
#pragma once

namespace kv {

struct Kivo;

// Ins: the hooked station to the cursor (object editor).
void MoveHookedStation(Kivo& k);
// INPUTS AddOBJ.
void AddObject(Kivo& k);

}  // namespace kv
