#include "map/render.h"

#include "executive/program.h"

namespace kv {

void RedrawMap(Kivo& k) { k.exec.MapStale = false; }

}  // namespace kv
