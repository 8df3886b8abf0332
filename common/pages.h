// The page names: what the screen shows, as ExecState::PageName holds it.
// Every screen sets the name of its own page; redraws, keys and the
// receive path decide by it what the screen is.
#pragma once

#include <string_view>

namespace kv::page {

inline constexpr std::string_view Map = "MAP";    // the map
inline constexpr std::string_view Other = "OTHR"; // a text screen
inline constexpr std::string_view View = "VIEW";  // the raw-packet view
inline constexpr std::string_view Via = "VIA";    // the digipeater path entry
inline constexpr std::string_view Doze = "DOZ";   // the screen dozing
inline constexpr std::string_view Bulletins = "BLTNS";

// The list pages. The position pages are told apart from the others by
// their first six characters (Positions); the LATEST, HEARD LOG and
// DIGIPEATERS pages share ListPrefix, and their last letter says which.
inline constexpr std::string_view Positions = "POSITS";
inline constexpr std::string_view PositionsJust = "POSITS-J";  // a show-just selection
inline constexpr std::string_view ListPrefix = "LS";
inline constexpr std::string_view Latest = "LSL";
inline constexpr std::string_view HeardLog = "LSH";
inline constexpr std::string_view Digis = "LSD";
inline constexpr std::string_view All = "ALL";
inline constexpr std::string_view DxMessages = "DXmsgs";  // the DX mail list

// Pages of the other screens.
inline constexpr std::string_view Help = "HELP";
inline constexpr std::string_view HelpNew = "HELPNEW";     // the help for new users
inline constexpr std::string_view DigiPaths = "DIGipath";  // the saved digipeater paths
inline constexpr std::string_view Messages = "MSGS";       // the message screen
inline constexpr std::string_view Mail = "MAIL";
inline constexpr std::string_view Telemetry = "TLM";
inline constexpr std::string_view Replay = "none";         // while a track file replays

}  // namespace kv::page
