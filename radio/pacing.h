// Transmit pacing, channel load, meteor-scatter timing and CW.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The channel load figure.
void ChannelLoad(Kivo& k);
// Meteor-scatter transmission timing.
void MeteorScatterStep(Kivo& k);
// CW COMMANDS Test: text sent in Morse on the speaker.
void SendCw(Kivo& k, const std::string& text);

}  // namespace kv
