// Queries and the digipeat echo: entry points of the packet decoder.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Answers the general "?KIVO?" query carried by the packet.
inline void AnswerGeneralQuery(Kivo&, const std::string& /*line*/, int /*colon*/) {}
// The own packet heard back (digipeat echo, Space mode congratulations).
inline void EchoOwnPacket(Kivo&, const std::string& /*line*/) {}

}  // namespace kv
