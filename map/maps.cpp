#include "map/maps.h"

#include "executive/program.h"

namespace kv {

void ReadMapList(Kivo&) {}

}  // namespace kv
