// The mouse step of the main loop.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Reads the mouse and returns the key a click stands for, "c" after a
// zoom click (the map was re-centred: the caller puts the pointer back on
// the centre), or "" for nothing. Over the map the cursor follows the
// pointer.
std::string ReadMouseKey(Kivo& k);

}  // namespace kv
