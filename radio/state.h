// Serial ports, TNC interface and pacing state.
#pragma once

namespace kv {

struct RadioState {
};

}  // namespace kv
