// Reading and writing the map, and the dialogues around them: load, save,
// the map directory, and the questions before changes are thrown away.
#pragma once

#include <filesystem>
#include <string>

#include "editor/planko.h"
#include "map/format/mapfile.h"

namespace kv {

// What the editor keeps of a map file: its limits, the feature names, the
// label names whole.
MapReadOptions EditorReadOptions();

// Where a map name points: a name with "/" is a path as given; any other
// name is a DOS-style name of the station directory, in MAPS unless it
// names a directory of its own.
std::filesystem::path MapPathFor(const Planko& p, const std::string& name);
// The load dialogue's name rule: ".MAP" added when no "." stands at or
// after the third character.
std::string WithMapExtension(const std::string& name);

// Reads a map into the editor and sets the view on it. On NotFound or
// OpenFailed nothing changes. loadNote tells what was skipped.
MapReadStatus LoadMap(Planko& p, const std::filesystem::path& path, const std::string& name);
// Puts a map already in memory into the editor as LoadMap does.
void TakeMap(Planko& p, MapFile file, const std::string& name);

// Why a save failed, as the error display tells it.
enum class SaveStatus { Ok, WouldNotReadBack, WriteProtected, WrongPath, NoDisk };
// Writes the map (compressed when chosen and possible): the text is read
// back in memory first, and a file is written only when it reads back as
// the map; it replaces the old file only once complete.
SaveStatus SaveMap(Planko& p, const std::filesystem::path& path);
std::string SaveStatusText(SaveStatus s);

// The dialogues. LoadDialogue returns false when the operator chose to
// quit (Q) or the program is ending.
bool LoadDialogue(Planko& p);
// Ctrl-S and the save at quit; false when nothing was saved.
bool SaveDialogue(Planko& p);
// The map directory (D, and "?" of the load dialogue), on the text page.
void MapDirectory(Planko& p);
// Before a modified map is left: asks whether to save, and saves unless
// told "N".
void OfferSave(Planko& p);
// Q: true when the program is to end.
bool QuitDialogue(Planko& p);
// Shift-F3: compressed saving when every point fits it.
void ChooseCompressed(Planko& p);

}  // namespace kv
