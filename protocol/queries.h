// Queries: the general query and its answer, the queries sent, the
// digipeat echo.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The query text "?KIVO?" at start-up.
void LoadQueryText(Kivo& k);
// Answers the general "?KIVO?" query carried by the packet.
void AnswerGeneralQuery(Kivo& k, const std::string& line, int colon);
// The own packet heard back (digipeat echo, Space mode congratulations).
void EchoOwnPacket(Kivo& k, const std::string& line);
// OPERATIONS Query.
void SendQuery(Kivo& k);

}  // namespace kv
