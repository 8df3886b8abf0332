// The map list and the loaded map slots of KIVO.
#pragma once

#include <filesystem>
#include <string>

namespace kv {

struct Kivo;

// Reads the map list named in the settings into the map list table, takes
// its default view and symbol table and places the cursor. false when the
// program cannot go on (no list and no known own position); QuitRequested
// is then set.
bool ReadMapList(Kivo& k);
// The map command Chng: asks for another list extension and reads it.
void ChangeMapList(Kivo& k);

// Chooses the list entry for the current view (unless selection is locked):
// the last entry whose area holds the whole view; the one before it becomes
// the alternate. Also takes CosLat and lets AltScale follow the range.
void SelectMap(Kivo& k);
// Swaps the selected and the alternate entry (MAPcmds Altmap, Overlay).
void SwapAlternate(Kivo& k);
// Finds or loads the selected entry's map and makes its slot the slot in
// use. false when the program cannot go on (the first map failed to load).
bool MakeMapCurrent(Kivo& k);
// Loads the map named (12-character list name) into a slot; returns the
// slot, -1 when the file is not found, -2 when it cannot be read.
int LoadMapIntoSlot(Kivo& k, const std::string& name);

// The file a list name stands for: MAPS\ + name, unless the name starts
// with a drive, a backslash or "..".
std::string MapFileName(const std::string& listName);
// Whether the station's own position is known (not both coordinates 0).
bool OwnPositionKnown(Kivo& k);

}  // namespace kv
