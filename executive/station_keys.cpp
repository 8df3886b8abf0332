// Station keys and the own objects made without the editor.
#include "executive/station_keys.h"

#include <algorithm>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/map_keys.h"
#include "map/cursor.h"
#include "map/position_text.h"
#include "map/projection.h"
#include "map/render.h"
#include "navigation/gps.h"
#include "protocol/messages.h"
#include "protocol/record_update.h"
#include "reports/weather.h"
#include "station_commands/hooking.h"
#include "station_commands/list_commands.h"
#include "station_commands/objects.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// Turns station keys into actions on the hooked station, the tracked station or a new own object.
// HookedIndex and TrackedIndex outlive the key that set them, so they go through StationIndex
// before a record is picked by them. Fade points and saved sites take one path: the whole record
// is built in WorkRec, then AddOwnStation enters it in the table. Entry 0 of PList is the own
// station, which serves as the fallback target and as the template for saved sites.
bool OnMap(const Kivo& k) { return k.exec.PageName == page::Map; }

// The PList entry index when it names a station of the table, else -1.
int StationIndex(const Kivo& k, int index) {
  // PCount is the index of the last entry in use, not a length, so index == PCount is valid. An
  // empty PList gives top -1 and every index is refused.
  const int top = std::min<int>(k.st.PCount, static_cast<int>(k.st.PList.size()) - 1);
  return index >= 0 && index <= top ? index : -1;
}

const std::string& Record(const Kivo& k, int index) { return k.st.PList[static_cast<size_t>(index)]; }

// The hooked station when it is an own live object ("+" in column 18).
int HookedOwnObject(const Kivo& k) {
  const int i = StationIndex(k, k.exec.HookedIndex);
  return i >= 0 && Mid(Record(k, i), plist::ReportType) == "+" ? i : -1;
}

void SendToDeLorme(Kivo& k) {
  if (k.cfg.DeLormeUnit) SendDeLormePosition(k);
}

// Steps the +/- pointer and hooks the station reached.
void StepStation(Kivo& k, int step) {
  StationTables& t = k.st;
  const int top = std::max(0, std::min<int>(t.PCount, static_cast<int>(t.PList.size()) - 1));
  int i = k.exec.StepIndex + step;
  // The pointer wraps at both ends: with top 5, + from 5 goes to 0 and - from 0 goes to 5.
  if (i > top) i = 0;
  if (i < 0) i = top;
  k.exec.StepIndex = i;
  HookStation(k, i);
  const RecordPos p = RecordPosition(Record(k, i));
  if (!OnScreen(k, p.lat, p.lon)) StatusRow(k.con, kOffScreenNote, kYellow);
  SendToDeLorme(k);
}

// The own callsign without blanks and without its SSID.
std::string BaseCall(const std::string& callsign) {
  std::string call = Trim(callsign);
  // Instr counts from 1 and gives 0 for no match: "N0CALL-9" has its dash at 7, so the first 6
  // characters remain.
  const int dash = Instr(call, "-");
  return dash > 0 ? Left(call, dash - 1) : call;
}

// Adds the record in WorkRec as a new PList entry and draws it.
void AddOwnStation(Kivo& k) {
  // WorkRec must hold the finished record before this call, since the new entry's key is cut from
  // it.
  StationTables& t = k.st;
  AddP(k, Mid(t.WorkRec, plist::Call));
  UpdateRecord(k);
}

}  // namespace

void EnterKey(Kivo& k) {
  const std::string& page = k.exec.PageName;
  if (Left(page, 6) == page::Positions) StationMenu(k);
  else if (StartsWith(page, page::ListPrefix)) ListCommands(k);
  else if (page == page::Map) HookAtCursor(k);
  SendToDeLorme(k);
}

void GoToStationKey(Kivo& k) {
  int i = StationIndex(k, k.st.TrackedIndex);
  if (i < 0) i = 0;
  const RecordPos p = RecordPosition(Record(k, i));
  // A zero in either coordinate counts as no position; the view or cursor then stays put, but the
  // station is still hooked.
  const bool placed = p.lat != 0 && p.lon != 0;
  MapState& m = k.map;
  if (!OnMap(k)) {
    if (placed) {
      m.ViewLat = p.lat;
      m.ViewLon = p.lon;
    }
    // Only narrows the view: a range of 128 becomes 32, while 8 stays 8.
    m.ViewRange = std::min(m.ViewRange, 32.0f);
    ShowMapPage(k);
  } else if (placed) {
    m.CursorLat = p.lat;
    m.CursorLon = p.lon;
    PlotCur(k);
  }
  HookStation(k, i);
}

void KillKey(Kivo& k) {
  const int i = HookedOwnObject(k);
  if (i < 0) {
    KillOldMessages(k);
    return;
  }
  StationTables& t = k.st;
  // The record stays in the table, but without its "+" HookedOwnObject no longer finds it, so a
  // second K goes to the old messages.
  SetMid(t.PList[static_cast<size_t>(i)], plist::ReportType, "_");
  if (i < static_cast<int>(t.XmitRate.size())) {
    t.XmitRate[static_cast<size_t>(i)] = 8;
    t.XmitTime[static_cast<size_t>(i)] = static_cast<float>(k.io.clock.Timer());
  }
  ShowMapPage(k);
}

void DeleteKey(Kivo& k) {
  if (StationIndex(k, k.exec.HookedIndex) < 0) {
    ShowDigipeaterPage(k);
    return;
  }
  if (KillOrDeleteHooked(k)) ShowMapPage(k);
}

void NextStationKey(Kivo& k) { StepStation(k, 1); }
void PreviousStationKey(Kivo& k) { StepStation(k, -1); }

void ShowJustStationsKey(Kivo& k) {
  k.map.plot.ShowAll = false;
  ShowMapPage(k);
}

void InsertKey(Kivo& k) {
  if (StationIndex(k, k.exec.HookedIndex) < 0) return;
  PlotCur(k);
  MoveHookedStation(k);
}

std::string FadePointName(const std::string& callsign, char pass, int digit) {
  // The digit is folded into 0-9, negatives too: 12 gives 2 and -1 gives 9. "N0CALL-9" with pass B
  // and digit 3 gives "(ALL)B3" before the padding.
  const std::string name = "(" + Right(BaseCall(callsign), 3) + ")" + std::string(1, pass) +
                           std::string(1, static_cast<char>('0' + (digit % 10 + 10) % 10));
  return name + "   ";
}

void FadePointKey(Kivo& k) {
  ExecState& e = k.exec;
  std::string answer;
  AskLine(k.con, answer, "New pass configuration (Y/N)?  (N)");
  if (Left(answer, 1) == "Y") {
    e.FadePass = e.FadePass >= 'A' && e.FadePass < 'Z' ? static_cast<char>(e.FadePass + 1) : 'A';
    // The step below turns -1 into 0, so a new pass starts at digit 0.
    e.FadeDigit = -1;
  }
  // After 9 the digit returns to 0 within the same pass, so names repeat from the eleventh point
  // on.
  e.FadeDigit = e.FadeDigit >= 0 && e.FadeDigit < 9 ? e.FadeDigit + 1 : 0;
  if (e.FadePass < 'A' || e.FadePass > 'Z') e.FadePass = 'A';

  StationTables& t = k.st;
  TimeStamp(k);
  std::string rec = Pad(FadePointName(k.cfg.Callsign, e.FadePass, e.FadeDigit), plist::Call.len) +
                    Pad(t.ReceiveStamp, plist::TimeHeard.len) + " " + Pad(t.ReportPrefix, plist::ReportPrefix.len) +
                    PosText(k.map.CursorLat, k.map.CursorLon) + "oFade point";
  // Set last because it overwrites a column of the text just joined; KillKey recognises the object
  // by this "+".
  SetMid(rec, plist::ReportType, "+");
  t.WorkRec = Pad(rec, kPRecordWidth);
  AddOwnStation(k);
}

void CopyOwnSite(Kivo& k, char state) {
  ExecState& e = k.exec;
  StationTables& t = k.st;
  if (t.PList.empty()) return;
  // Raised before use, so each copy gets a new name: N0CALL gives "ALL1" and then "ALL2" when the
  // count starts at 0.
  e.SiteNumber += 1;
  std::string rec = Pad(t.PList[0], kPRecordWidth);
  SetMid(rec, plist::Call, Pad(Right(Trim(k.cfg.Callsign), 3) + std::to_string(e.SiteNumber), plist::Call.len));
  SetMid(rec, plist::ReportType, std::string(1, state));
  SetMid(rec, plist::Speed, "zro");
  t.WorkRec = rec;
  AddOwnStation(k);
}

void NextWeatherKey(Kivo& k) {
  const int index = NextWeatherStation(k);
  // Index 0, the own station, is not hooked here, nor is a negative result.
  if (index > 0) HookStation(k, index);
}

}  // namespace kv
