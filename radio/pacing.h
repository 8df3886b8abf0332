// Transmit pacing: the status beacon's decay, the channel load figure,
// meteor-scatter timing and the Morse player.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

// After a beacon that was not forced: the period doubles and grows by
// 2 s, up to twice the maximum time between packets.
void NextBeacon(Kivo& k);
// The channel load figure of the packets heard since the last call.
void ChannelLoad(Kivo& k);
// The quarter-minute window of a time text ("hh:mm:ss"): 1 for seconds
// 15-29, 2 for 30-44, 3 for 45-59, 0 for 00-14.
int MeteorScatterWindow(const std::string& timeText);
// How many times a meteor-scatter burst repeats its text.
int MeteorScatterRepeats(int dutyCycle);
// Meteor-scatter transmission in the station's own window.
void MeteorScatterStep(Kivo& k);
// MODES mscaT: meteor-scatter mode off, or on with its questions.
void MeteorScatterSwitch(Kivo& k);
// The dots and dashes of a character ("" when it has none); a space is
// a word gap.
std::string_view MorseCode(char c);
// CW COMMANDS Test and the CW announcements: text sent in Morse on the
// speaker.
void SendCw(Kivo& k, const std::string& text);

}  // namespace kv
