/*
 * Creates, edits and moves stations by building a record, passing it through EditReport and
 * storing it. The finished text travels in WorkRec and its target index in PM, so both must be set
 * before StoreStation is called. Entry 0 is the own station and has its own position schedule;
 * other edited entries become "+" objects.
 */
#include "station_commands/objects.h"

#include <string>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "map/cursor.h"
#include "map/position_text.h"
#include "protocol/record_update.h"
#include "station_commands/hooking.h"
#include "station_commands/report_editor.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr float kStoredPeriod = 5;  // seconds to an edited object's first transmission

std::string CursorPosition(const Kivo& k) { return PosText(k.map.CursorLat, k.map.CursorLon); }

}  // namespace

void AddObject(Kivo& k) {
  StationTables& t = k.st;
  std::string position = CursorPosition(k);
  if (!PositionEntry(k, position)) return;
  InputRow(k.con);
  std::string name;
  AskLine(k.con, name, "Enter callsign or object name to add");
  name = Trim(name);
  if (name.empty()) {
    InputRow(k.con);
    return;
  }
  TimeStamp(k);
  // Builds the fixed columns in order: call, six-character stamp, blank, report prefix, position,
  // comment. TimeStamp has to run first so that the stamps are current.
  std::string rec = Pad(Left(name, plist::Call.len), plist::Call.len) + Pad(t.ReceiveStamp, 6) + " " +
                    Pad(t.ReportPrefix, plist::ReportPrefix.len) + Pad(position, postext::Width) + "/object";
  rec = Pad(rec, plist::Width);
  SetMid(rec, plist::ReportType, "+");
  if (EditReport(k, rec) != "Y") return;
  // The entry is created only after the operator confirms, so giving up leaves PList unchanged.
  // The call is taken from the edited record, and AddP must precede StoreStation, which writes to
  // PM.
  AddP(k, Left(rec, plist::Call.len));
  t.WorkRec = rec;
  StoreStation(k);
}

void EditStation(Kivo& k, const std::string& position) {
  StationTables& t = k.st;
  if (t.PM < 0 || t.PM >= static_cast<int>(t.PList.size())) return;
  std::string rec = Pad(t.PList[static_cast<size_t>(t.PM)], plist::Width);
  if (!position.empty()) SetMid(rec, plist::Position, Pad(position, postext::Width));
  if (EditReport(k, rec) != "Y") return;
  // An edited station becomes an own live object; entry 0 keeps its type and is marked as placed
  // instead.
  if (t.PM > 0) SetMid(rec, plist::ReportType, "+");
  else k.map.OwnPositionSet = true;
  t.WorkRec = rec;
  StoreStation(k);
}

void StoreStation(Kivo& k) {
  StationTables& t = k.st;
  const int pm = t.PM;
  if (pm < 0 || pm >= static_cast<int>(t.PList.size())) return;
  UpdateRecord(k);
  const double now = k.io.clock.Timer();
  const size_t i = static_cast<size_t>(pm);
  if (i < t.XmitRate.size() && i < t.XmitTime.size()) {
    t.XmitRate[i] = kStoredPeriod;
    t.XmitTime[i] = static_cast<float>(now);
  }
  // The own station's period and next time in proto are set as well as its table entry.
  if (pm == 0) {
    k.proto.PositionPeriod = kStoredPeriod;
    k.proto.NextPositionTime = now;
  }
  // Unhooked before the display, so ShowStation prints the " Cursr@ " label.
  k.exec.HookedIndex = -1;
  ShowStation(k, pm);
}

void EditOwnPosition(Kivo& k) {
  std::string position = CursorPosition(k);
  if (!PositionEntry(k, position)) return;
  // PM changes only once the position was accepted; a cancelled entry leaves the selection alone.
  k.st.PM = 0;
  EditStation(k, position);
}

void MoveHookedStation(Kivo& k) {
  const int hooked = k.exec.HookedIndex;
  if (hooked < 0 || hooked > k.st.PCount) return;
  PlotCur(k);
  k.st.PM = hooked;
  EditStation(k, CursorPosition(k));
}

}  // namespace kv
