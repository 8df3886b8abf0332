// The CONTROLS menu and its BANDS, FILTERS and CW COMMANDS sub-menus:
// switches of the station's operation.
#pragma once

#include <string>

namespace kv {

struct Kivo;

inline constexpr const char* kControlsPrompt =
    "CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW";
inline constexpr const char* kBandsPrompt = "BANDS:  2PORT,  HF,  VHF";
inline constexpr const char* kFiltersPrompt =
    "FILTERS:  Direct, Fade-gray, GDinTO, HFgate, Junk, PosFltr, Other/BCNS";
inline constexpr const char* kCwPrompt = "CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test";
inline constexpr const char* kJunkNotice =
    "The JUNK filter will slow packet processing.  May be a problem on slow PC's...";

// C: the menu, the mode line redrawn, then the map (answers R and F) or
// the position list (P) shown again.
void ControlsKey(Kivo& k);
// The menu and its sub-menus alone; the mode line is redrawn after it.
void ControlsMenu(Kivo& k);
// One answer of each sub-menu.
void BandsAnswer(Kivo& k, const std::string& answer);
// true when the answer switched the Junk filter on (its notice is due).
bool FiltersAnswer(Kivo& k, const std::string& answer);
void CwAnswer(Kivo& k, const std::string& answer);

}  // namespace kv
