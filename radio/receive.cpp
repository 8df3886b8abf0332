#include "radio/receive.h"

#include "executive/program.h"

namespace kv {

// Filled in by the line-reception code.
void OpenPorts(Kivo&) {}
void ReceiveTnc(Kivo&) {}

}  // namespace kv
