// The TNC command interface: set-up when the ports are opened, the status
// beacon exchange, handing packets to the TNC, and the restore at the end.
// Digipeater paths are in tnc_path.h, the terminal in tnc_terminal.h.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

inline constexpr char kCtrlC = 3;

// The unproto command the operating modes ask for ("UN KIVO", "UN SPCL" ...).
std::string UnprotoCommand(const Kivo& k);
// Sets the TNC up: initialisation file, unproto path, MYCALL, band
// commands, relay alias, converse mode.
void InitTnc(Kivo& k);
// The status beacon: the command exchange that also checks that the TNC
// answers, then the own beacon text; schedules the next one unless forced
// (RadioState::TransmitForced).
void SendBeacon(Kivo& k);
// Hands one packet text to the TNC in converse mode: class 1 plain, 2
// after the path check, 3 without it; classes 2 and 3 go out on the other
// port too while double transmission is on. false when no TNC takes it
// (no port, or the link is lost); a receive-only port refuses it with a
// note in the notice field.
bool SendPacket(Kivo& k, const std::string& text, int packetClass);
// Writes bytes to the TNC as they stand; false when nothing took them
// (also on a receive-only port, which takes nothing).
bool TncWrite(Kivo& k, std::string_view bytes);
// The TNC port is a receive-only feed: no set-up, no command exchanges,
// no transmissions.
bool TncReceiveOnly(const Kivo& k);
// The note a transmission refused by a receive-only port leaves in the
// notice field: once, and again for each forced transmission (XMT).
inline constexpr const char* kReceiveOnlyNote = "Feed is receive-only: not sent";
void RefuseTransmission(Kivo& k);
// Writes a command line (text + carriage return) and pauses.
void WriteTncCommand(Kivo& k, const std::string& line, double pause = 0.02);
// As Delay, except that a value below 0.1 s is first stretched by a
// factor that grows as the TNC port's bit rate falls. The pause is kept
// while the program is ending, so the restore sequence keeps its pacing.
void TncDelay(Kivo& k, double seconds);
// Waits 0.02 s and throws away what waits on the TNC port.
void FlushTnc(Kivo& k);
// Gives the TNC back to the operator at the end: the beacon question,
// SYSTEM\RESTORE.TNC and the line-feed setting. With ask off (the window
// closed, the run time over) the beacon keeps its default answer.
void RestoreTnc(Kivo& k, bool ask = true);

}  // namespace kv
