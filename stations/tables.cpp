#include "stations/tables.h"

#include "executive/program.h"

namespace kv {

void CreateTables(Kivo&) {}

}  // namespace kv
