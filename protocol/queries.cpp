#include "protocol/queries.h"

namespace kv {

void LoadQueryText(Kivo&) {}
void AnswerGeneralQuery(Kivo&, const std::string&, int) {}
void EchoOwnPacket(Kivo&, const std::string&) {}
void SendQuery(Kivo&) {}

}  // namespace kv
