// Messages, bulletins and acknowledgements: the entry points the packet
// decoder hands such packets to.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes a message, bulletin or acknowledgement packet (information
// field after the header colon at line column colon).
inline void DecodeMessage(Kivo&, const std::string& /*line*/, int /*colon*/) {}
// Stores call (9) + text of a packet addressed to this station as an
// incoming message line (no acknowledgement from here).
inline void StoreIncomingMessage(Kivo&, const std::string& /*text*/) {}

}  // namespace kv
