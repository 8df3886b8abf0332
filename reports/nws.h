// National Weather Service observing stations and their observations.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// WX NWSstuff: "Add-NWSstns-to-PList, Load-NWSdata, Show-NWSstns".
void NwsCommandsMenu(Kivo& k);
// Puts the NWS stations inside the current view on the map: kept in the
// tables (keep) or drawn only. Returns how many were taken.
int LoadNwsSites(Kivo& k, bool keep);
// Fills the loaded NWS sites from an observation file; returns the number
// of reports that matched a site.
int ReadNwsData(Kivo& k, const std::string& dosName);

// The weather text of one observation line, written from record column
// 45 to the record's end; the garbled text when the checks fail. prev holds the fields of the
// previous line, kept where this line lacks them.
struct NwsFields {
  std::string pressure = "000", temp = "000", dew = "000", wind = "0000", altimeter = "000";
};
std::string NwsWeatherText(const std::string& line, NwsFields& prev);

}  // namespace kv
