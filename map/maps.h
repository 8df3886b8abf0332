// The map list and the loaded map slots of KIVO.
#pragma once

namespace kv {

struct Kivo;

// Reads the map list named in the settings into the map list table.
void ReadMapList(Kivo& k);

}  // namespace kv
