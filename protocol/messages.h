// Messages, bulletins and acknowledgements.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes a message, bulletin or acknowledgement packet (information
// field after the header colon at line column colon).
void DecodeMessage(Kivo& k, const std::string& line, int colon);
// Stores call (9) + text of a packet addressed to this station as an
// incoming message line (no acknowledgement from here).
void StoreIncomingMessage(Kivo& k, const std::string& text);
// The message retry pass of the scheduler: "" for every due line, "M"
// messages only, "U" bulletins only (XMT).
void SendMsgs(Kivo& k, const std::string& choice);
// E: erases the own messages.
void EraseOwnMessages(Kivo& k);
// K without a hooked own object: kills old messages.
void KillOldMessages(Kivo& k);
// R: messages to and from this station.
void ShowStationMessages(Kivo& k);
// S, F2: a message to a station, or a bulletin.
void EnterMessage(Kivo& k);
// T: the mail page.
void ShowTrafficPage(Kivo& k);
// B: the bulletin page.
void BulletinPage(Kivo& k);
// Alt-E on the bulletin page.
void EraseBulletins(Kivo& k);
// "NEW BULLETIN!" after a key.
void BulletinNotice(Kivo& k);

}  // namespace kv
