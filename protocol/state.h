// Decoder, own-report schedule, messages and queries state.
#pragma once

namespace kv {

struct ProtocolState {
};

}  // namespace kv
