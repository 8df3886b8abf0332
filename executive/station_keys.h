// The station keys: hooking and stepping through the stations, going to
// the tracked station, killing own objects, and the own objects made
// without the editor (fade points, saved sites).
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Enter: the command of the page shown (P-list menu, L-list prompt, hook
// at the cursor), then the current station to a DeLorme unit.
void EnterKey(Kivo& k);
// G: the tracked station, or the station itself when none is tracked.
void GoToStationKey(Kivo& k);
// K: kill the hooked own object, otherwise kill old message lines.
void KillKey(Kivo& k);
// D: kill or delete the hooked own object, otherwise the digipeater page.
void DeleteKey(Kivo& k);
// + and -: the next or previous PList entry, hooked.
void NextStationKey(Kivo& k);
void PreviousStationKey(Kivo& k);
// # and *: the map with only the "show just" stations (and the marked).
void ShowJustStationsKey(Kivo& k);
// N: the next weather station is shown and hooked.
void NextWeatherKey(Kivo& k);
// Ins: with a hooked station, the cursor and the station moved to it.
void InsertKey(Kivo& k);

// F5: a fade-point object at the cursor.
void FadePointKey(Kivo& k);
// The name of fade point pass/digit for a callsign: "(" + the last three
// characters before any "-" + ")" + pass + digit, padded with three spaces.
std::string FadePointName(const std::string& callsign, char pass, int digit);
// INPUTS Save-my ('*') and Up-my ('+'): the own position copied into a
// new station named after the own call and the running site number.
void CopyOwnSite(Kivo& k, char state);

// The off-screen note shown when a stepped-to station is outside the view.
inline constexpr const char* kOffScreenNote =
    " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ";

}  // namespace kv
