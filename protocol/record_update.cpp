#include "protocol/record_update.h"

#include "executive/program.h"

namespace kv {

void UpdateRecord(Kivo&) {}

}  // namespace kv
