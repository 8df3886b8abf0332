// Telemetry reports and the telemetry page.
#pragma once

namespace kv {

struct Kivo;

// Redraws the telemetry page after a "T#" packet was stored.
void RefreshTelemetry(Kivo& k);
// Alt-T: the telemetry page.
void TelemetryPage(Kivo& k);

}  // namespace kv
