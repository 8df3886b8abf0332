#include "radio/pacing.h"

namespace kv {

void ChannelLoad(Kivo&) {}
void MeteorScatterStep(Kivo&) {}
void SendCw(Kivo&, const std::string&) {}

}  // namespace kv
