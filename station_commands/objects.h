// Objects: adding one at the cursor, editing or moving a station (which
// makes it an own object), and storing the result on its schedule.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// INPUTS AddOBJ: a new own object at the cursor.
void AddObject(Kivo& k);
// Edits PList entry PM and stores it as an own object; a non-empty
// position text replaces the record's position first.
void EditStation(Kivo& k, const std::string& position);
// Writes WorkRec into PList entry PM and restarts its schedule.
void StoreStation(Kivo& k);
// Ins: the hooked station to the cursor position.
void MoveHookedStation(Kivo& k);
// INPUTS My-pos: the own station placed through the report editor, its
// position offered at the cursor.
void EditOwnPosition(Kivo& k);

}  // namespace kv
