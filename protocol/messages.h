// Messages, bulletins and acknowledgements: the incoming and outgoing
// lines, the bulletin table, other stations' traffic, message entry and
// the retry schedule of the outgoing lines.
#pragma once

#include <string>

namespace kv {

struct Kivo;

inline constexpr int kMaxOutgoing = 10;
inline constexpr int kMessageLines = 22;     // incoming and outgoing together

// Whether an outgoing line has been acknowledged.
bool IsAcknowledged(const std::string& outgoing);
// The addressee of a message's information field: up to a space at
// columns 3-9, else columns 1-9.
std::string MessageAddressee(const std::string& info);

// Decodes a message, bulletin or acknowledgement packet (information
// field after the header colon at line column colon).
void DecodeMessage(Kivo& k, const std::string& line, int colon);
// Stores call (9) + text of a packet addressed to this station as an
// incoming message line; returns the acknowledgement text (":ack" and the
// identifier, or ":rej" when the table is full). line is the whole
// packet: its end carries the identifier, which a long text cut to the
// stored length may have lost; it also makes the duplicate tag.
std::string StoreIncomingMessage(Kivo& k, const std::string& text, const std::string& line);
// An acknowledgement of identifier id from sender: marks the outgoing
// line and brings the next one to that station forward.
void AcknowledgementIn(Kivo& k, const std::string& sender, char id);
// Stores a bulletin from sender to addressee ("BLN" + identifier).
void StoreBulletin(Kivo& k, const std::string& sender, const std::string& addressee, const std::string& text);
// The message retry pass of the scheduler: "" for every due line, "M"
// messages only, "U" bulletins only (XMT).
void SendMsgs(Kivo& k, const std::string& choice);
// The message screen, brought up when another page is shown.
void MessageScreen(Kivo& k);
// E: erases the first own message line.
void EraseOwnMessages(Kivo& k);
// K without a hooked own object: kills the oldest incoming line.
void KillOldMessages(Kivo& k);
// R: messages to and from this station.
void ShowStationMessages(Kivo& k);
// S (send again: asks for the addressee), F2 (reply to the newest
// incoming message): a message to a station, or a bulletin.
void EnterMessage(Kivo& k);
// B: the bulletin page.
void BulletinPage(Kivo& k);
// Alt-E on the bulletin page.
void EraseBulletins(Kivo& k);
// "NEW BULLETIN!" after a key.
void BulletinNotice(Kivo& k);

}  // namespace kv
