// Queries: the general query and its answer, the queries sent, the
// digipeat echo.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The query text "?KIVO?" at start-up.
void LoadQueryText(Kivo& k);
// A query this station should answer pulls its own reports forward: the
// position first, after a short delay (random for a general query), then
// the beacon, the objects and the messages.
void QueryReply(Kivo& k, const std::string& line, int colon, bool randomDelay);
// Answers the general "?KIVO?" query carried by the packet.
void AnswerGeneralQuery(Kivo& k, const std::string& line, int colon);
// The own packet heard back (digipeat echo, Space mode congratulations).
void EchoOwnPacket(Kivo& k, const std::string& line);
// The general query queued to go out twice: a new station hears its
// neighbours at once instead of waiting for their slow schedules.
void QueueGeneralQuery(Kivo& k);
// OPERATIONS Query: a query of the stations within a radius of the map
// centre, or of one station, sent twice by the status-line pass.
void SendQuery(Kivo& k);

}  // namespace kv
