// The own reports on their schedule: the transmit scheduler, XMT and the
// own report entries.
#pragma once

namespace kv {

struct Kivo;

// Own reports due, and the status line.
void TransmitScheduler(Kivo& k);
// Space mode response beacon.
void SpaceModeStep(Kivo& k);
// XMT All (KeyCode "X" forces the transmission).
void TransmitCycle(Kivo& k);
// XMT Beacon.
void SendBeaconNow(Kivo& k);
// XMT Messages, bUlletin.
void SendMessagesNow(Kivo& k);
// XMT Posit.
void SendPositionNow(Kivo& k);
// XMT Objects.
void SendOwnObjectsNow(Kivo& k);
// Alt-B: the beacon text.
void EnterBeaconText(Kivo& k);
// INPUTS Heading.
void EnterHeading(Kivo& k);
// INPUTS My-pos.
void EnterOwnPosition(Kivo& k);

}  // namespace kv
