/*
 * Carries out station commands from the list pages and brings the chosen station onto the map.
 * LATEST and similar pages list LList, so their line is turned into a callsign and FindP looks up
 * the matching PList entry in PM; POSITIONS lines index PList directly. CentreOnStation is the
 * common way to the map, also for Find and the station alarm, and ends in ShowStation.
 */
#include "station_commands/list_commands.h"

#include <string>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "map/render.h"
#include "station_commands/hooking.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr const char* kListPrompt = "L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap";

}  // namespace

void CentreOnStation(Kivo& k, int index) {
  StationTables& t = k.st;
  if (index < 0 || index >= static_cast<int>(t.PList.size())) return;
  const RecordPos pos = RecordPosition(t.PList[static_cast<size_t>(index)]);
  if (pos.lat != 0 && pos.lon != 0) {
    MapState& m = k.map;
    m.CursorLat = pos.lat;
    m.CursorLon = pos.lon;
    if (k.con.KeyCode != "G") {
      m.ViewLat = pos.lat;
      m.ViewLon = pos.lon;
    }
    // The page name changes before the drawing, because ShowStation puts the cursor and ring only
    // on the Map page.
    k.exec.PageName = page::Map;
    RedrawMap(k);
  }
  // Also reached without a usable position; the details then appear on the page already shown.
  ShowStation(k, index);
}

void ListHomeSelect(Kivo& k) {
  StationTables& t = k.st;
  const int index = HomeLineIndex(k);
  if (StartsWith(k.exec.PageName, page::Positions)) {
    t.PM = index;
    if (index >= 0 && index <= t.PCount) CentreOnStation(k, index);
    return;
  }
  if (!StartsWith(k.exec.PageName, page::ListPrefix)) return;
  t.LM = index;
  // Entry 0 is refused here, while the POSITIONS branch accepts it.
  if (index <= 0 || index > t.LCount) return;
  FindP(k, Left(t.LList[static_cast<size_t>(index)], plist::Call.len));
  if (t.PM >= 0) CentreOnStation(k, t.PM);
}

void ListCommands(Kivo& k) {
  StationTables& t = k.st;
  k.io.screen.Locate(k.con.Rows, 1);
  const int lm = LineAtCursor(k, t.LStart);
  t.LM = lm;
  if (lm < 0 || lm > t.LCount || lm >= static_cast<int>(t.LList.size())) return;
  const std::string call = Left(t.LList[static_cast<size_t>(lm)], plist::Call.len);
  FindP(k, call);
  // Looked at, not hooked: the list page un-hooks with the next key anyway.
  if (t.PM >= 0) ShowStation(k, t.PM);
  const std::string answer = MenuPrompt(k.con, kListPrompt);
  if (answer == "D") {
    if (lm > 0) {
      DeleteL(k, lm);
      RedrawListKeepingMarker(k);
      // The following station has taken over index lm, so PM is looked up anew to match the line
      // under the marker. After deleting the last line there is none.
      if (lm <= t.LCount) FindP(k, Left(t.LList[static_cast<size_t>(lm)], plist::Call.len));
    }
  } else if (answer == "H" || answer == key::Home) {
    if (t.PM >= 0) CentreOnStation(k, t.PM);
  } else if (answer == "A") {
    AllListHeading(k);
    StationOnlyListing(k, Left(call, 9));
  } else if (answer == "C") {
    if (t.PM >= 0) {
      CentreOnStation(k, t.PM);
    } else {
      // A station with no PList entry gets one under its call key; the hook then relies on AddP
      // having left the new index in PM.
      AddP(k, CallKey(call));
      k.exec.PageName = page::Map;
      RedrawMap(k);
      HookStation(k, t.PM);
    }
  }
  StatusRow(k.con, "", kBlack);
}

}  // namespace kv
