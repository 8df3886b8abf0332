// Telemetry: entry point of the packet decoder.
#pragma once

namespace kv {

struct Kivo;

// Redraws the telemetry page after a "T#" packet was stored.
inline void RefreshTelemetry(Kivo&) {}

}  // namespace kv
