// The one-line menus of the command keys: XMT, FILE, INPUTS, SHOW JUST,
// MAPcmds with PLOTS, and OPERATIONS. Each asks with MenuPrompt; Enter or
// no key within 20 s is the empty answer and changes nothing.
#pragma once

#include <string>

namespace kv {

struct Kivo;

inline constexpr const char* kXmtPrompt =
    "XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects";
inline constexpr const char* kFilePrompt = "FILE CMDs: Append, DOS, Load, OrderLsts, Replay, Save, ZeroMem";
inline constexpr const char* kInputsPrompt = "INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my";
inline constexpr const char* kPlotsPrompt =
    "PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs";
inline constexpr const char* kOperationsPrompt =
    "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA";
inline constexpr const char* kCommPrompt = "COMMunicate with GPS, WX, DF or TNC port";

// X. Refused within 8 s of the last transmission it asked for.
void XmtMenu(Kivo& k);
// The refusal text for the whole seconds elapsed since the last XMT.
std::string XmtRefusal(int wholeSecondsElapsed);
// F.
void FileMenu(Kivo& k);
// I.
void InputsMenu(Kivo& k);
// J.
void ShowJustKey(Kivo& k);
// M, and P of MAPcmds.
void MapMenu(Kivo& k);
void PlotsMenu(Kivo& k);
// O.
void OperationsMenu(Kivo& k);

// Clears the input row (row Rows - 2) and its frame.
void ClearInputRow(Kivo& k);

}  // namespace kv
