// The TNC set-up run when the ports are opened.
#pragma once

namespace kv {

struct Kivo;

// Sets the TNC up for monitoring (initialisation file, path, beacon).
inline void InitTnc(Kivo&) {}

}  // namespace kv
