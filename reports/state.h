// Weather, direction finding, telemetry, DX, NWS and grid-square state.
#pragma once

namespace kv {

struct ReportState {
};

}  // namespace kv
