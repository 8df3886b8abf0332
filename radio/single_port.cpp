#include "radio/single_port.h"

namespace kv {

void HspTerminal(Kivo&) {}

}  // namespace kv
