// The TNC command interface: set-up when the ports are opened, sending
// packets and commands, digipeater paths, the TNC terminal, connected
// mode and the restore at the end.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Sets the TNC up for monitoring (initialisation file, path, beacon).
void InitTnc(Kivo& k);
// As Delay, except that a value below 0.1 s is first stretched by a
// factor that grows as the TNC port's bit rate falls.
void TncDelay(Kivo& k, double seconds);
// Hands text to the TNC: class 1 plain, 2 after the path check, 3 without it.
void SendPacket(Kivo& k, const std::string& text, int packetClass);
// U, OPERATIONS UnprotoVIA: a digipeater path typed in.
void EnterDigiPath(Kivo& k);
// OPERATIONS Digipath: one of the saved paths.
void SelectDigiPath(Kivo& k);
// OPERATIONS COMM: the TNC terminal.
void TncTerminal(Kivo& k);
// Handles a connect notice taken from the TNC port.
void HandleConnectNotice(Kivo& k, const std::string& line);
// SYSTEM\RESTORE.TNC to the TNC at the end of the program.
void RestoreTnc(Kivo& k);

}  // namespace kv
