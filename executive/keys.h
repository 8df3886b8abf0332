// Keyboard dispatch: one key per main-loop pass, upper-cased and looked up
// in the single-key or the extended-key table.
#pragma once

#include <map>
#include <string>

namespace kv {

struct Kivo;

using KeyCommand = void (*)(Kivo&);

// The command tables: one-character keys, and extended keys by their
// upper-cased scan character.
const std::map<std::string, KeyCommand>& SingleKeyTable();
const std::map<char, KeyCommand>& ExtendedKeyTable();

// The command a key reaches after upper-casing (nullptr for none).
KeyCommand FindKeyCommand(const std::string& key);

// One keyboard pass: the key in LineBuffer (from the mouse), the pending
// key or one key from the keyboard.
void KeyDispatch(Kivo& k);

// Q: the quit screen; Q pressed there ends the program, any other key
// resumes.
void QuitCommand(Kivo& k);
// Space bar: wake the screen and redraw the map.
void SpaceCommand(Kivo& k);
// F7: switch between 25 and 43 text rows.
void ToggleRows(Kivo& k);
// Applies Rows to the screen and RowHeight as F7 does, with its notice at
// row 15 when the display can show 43 rows.
void LayOutRows(Kivo& k);

}  // namespace kv
