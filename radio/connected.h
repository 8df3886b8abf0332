// Connected-mode notices from the TNC ("*** CONNECTED ...").
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Handles a connect notice taken from the TNC port.
inline void HandleConnectNotice(Kivo&, const std::string& /*line*/) {}

}  // namespace kv
