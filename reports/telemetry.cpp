#include "reports/telemetry.h"

namespace kv {

void RefreshTelemetry(Kivo&) {}
void TelemetryPage(Kivo&) {}

}  // namespace kv
