/*
 * Selects stations from PList by cursor, menu, search or alarm and shows the chosen one on the
 * bottom screen rows. The hooking and menu paths go through ShowStation, which moves the map
 * cursor to the record, draws the ring and lets StatusPart add the LList details. ShowStation
 * tells a hooked station from a merely viewed one by comparing with HookedIndex, so that index has
 * to be set or cleared before the call. PM and LM carry the current PList and LList entries
 * between these functions and the editing code, with -1 for none.
 */
#include "station_commands/hooking.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "map/cursor.h"
#include "map/projection.h"
#include "map/render.h"
#include "reports/grid_squares.h"
#include "station_commands/list_commands.h"
#include "station_commands/objects.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kRingRadius = 20;
constexpr const char* kStationMenu = "CMDS: Alarm, Delete, Edit, HOME, Kill, Move, Track, UPlink, #Mark";
constexpr const char* kHookedCommands =
    " HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ";

// Tested against the size of PList, not PCount. The -1 that stands for no station in HookedIndex
// and AlarmIndex fails here too.
bool Valid(const Kivo& k, int index) { return index >= 0 && index < static_cast<int>(k.st.PList.size()); }

void PrintAt(Kivo& k, int row, int col, const std::string& text) {
  k.io.screen.Locate(row, col);
  k.io.screen.Print(text);
}

// Keeps the last two characters: 7 gives " 7" and 123 gives "23".
std::string TwoChars(int n) { return Right(" " + std::to_string(n), 2); }

// The heard counts of LList entry lm for the newest ten hours.
std::string HeardCells(const StationTables& t, int lm) {
  std::string cells;
  const int newest = std::clamp(t.HourSlot, 0, static_cast<int>(t.HeardCounts.size()) - 1);
  // Goes from the newest slot down and stops before slot 0: HourSlot 14 gives slots 14 to 5,
  // HourSlot 3 only three cells. Each cell is three characters wide, and a slot too short to hold
  // lm counts as 0.
  for (int s = newest; s >= std::max(1, newest - 9); --s) {
    const auto& slot = t.HeardCounts[static_cast<size_t>(s)];
    const int n = lm < static_cast<int>(slot.size()) ? slot[static_cast<size_t>(lm)] : 0;
    cells += n != 0 ? TwoChars(n) + " " : " . ";
  }
  return cells;
}

// The status part of the details: beacon, path and heard counts of the
// station's LList entry, framed in colour.
void StatusPart(Kivo& k, int lm, int colour) {
  const StationTables& t = k.st;
  Screen& s = k.io.screen;
  const int rows = k.con.Rows;
  const bool entry = lm >= 0 && lm < static_cast<int>(t.LList.size());
  PrintAt(k, rows - 1, 1, entry ? Pad(" Bcn:" + Mid(t.LList[static_cast<size_t>(lm)], 18, 74), 80) : Spaces(80));
  // Entry 0 gets its beacon text above but neither path nor heard counts.
  if (entry && lm > 0 && !k.cfg.DxMode && lm < static_cast<int>(t.PathList.size())) {
    const std::string& path = t.PathList[static_cast<size_t>(lm)];
    // The path is shown from its ">" on. Its first character goes to column 8, the last blank of
    // the eight-character label, so callers print that label before calling StatusPart.
    const int gt = Instr(path, ">");
    PrintAt(k, rows - 3, 18, gt > 0 ? Pad(Mid(path, gt, 24), 24) : Spaces(24));
    PrintAt(k, rows - 3, 8, Left(path, 1));
  } else {
    PrintAt(k, rows - 3, 18, Spaces(24));
  }
  s.Box(0, RowTop(k.con, rows - 2), kScreenWidth - 1, RowTop(k.con, rows) - 1, colour);
  // The label takes 8 characters and ten cells take 30, which just fills the 38.
  PrintAt(k, rows - 3, 42, entry && lm > 0 ? Pad(" Heard: " + HeardCells(t, lm), 38) : Spaces(38));
  s.Box(0, RowTop(k.con, rows - 3), kScreenWidth - 1, RowTop(k.con, rows - 2) - 1, colour);
  s.Line(332, RowTop(k.con, rows - 3), 332, RowTop(k.con, rows - 2) - 1, colour);
}

// The POSITIONS line under the marker shows its new marker character.
void RefreshMarkerLine(Kivo& k, int index, const std::string& mark) {
  // The entry PStart is on row 6: with PStart 16, index 18 is on row 8. The mark takes column 10
  // in place of the record's tenth character, and characters 11 to 80 follow it.
  const int row = index - k.st.PStart + 6;
  if (row < 6 || row > 22) return;
  PrintAt(k, row, 10, mark + Mid(Pad(k.st.PList[static_cast<size_t>(index)], plist::Width), 11, 70));
}

}  // namespace

void ShowStation(Kivo& k, int index) {
  StationTables& t = k.st;
  if (!Valid(k, index)) return;
  const std::string rec = Pad(t.PList[static_cast<size_t>(index)], plist::Width);
  MapState& m = k.map;
  const RecordPos pos = RecordPosition(rec);
  // Only 0 in both coordinates counts as no position; the cursor then goes to the centre of the
  // view.
  if (pos.lat != 0 || pos.lon != 0) {
    m.CursorLat = pos.lat;
    m.CursorLon = pos.lon;
  } else {
    m.CursorLat = m.ViewLat;
    m.CursorLon = m.ViewLon;
  }
  // The cursor mark and its read-out belong to the map: on a list page they
  // would land on the lines and the title.
  if (k.exec.PageName == page::Map) PlotCur(k);
  const bool hooked = index == k.exec.HookedIndex;
  int colour = hooked ? kYellow : kLightGreen;
  const std::string symbol = Mid(rec, plist::Symbol);
  // These symbols override the yellow of a hook as well, so such a station shows as hooked only by
  // its label and the command row.
  if (symbol == "_" || symbol == "W") colour = kLightBlue;
  const int rows = k.con.Rows;
  if (!k.con.Dozing) {
    Screen& s = k.io.screen;
    // The old ring is painted over in black at its stored centre, so this must come before
    // HookRingX and HookRingY take new values. -1 means that no ring is drawn.
    if (t.HookRingX >= 0) s.Circle(t.HookRingX, t.HookRingY, kRingRadius, kBlack);
    if (k.exec.PageName == page::Map) {
      t.HookRingX = Xval(k, m.CursorLon);
      t.HookRingY = Yval(k, m.CursorLat);
      s.Circle(t.HookRingX, t.HookRingY, kRingRadius, colour);
    } else {
      t.HookRingX = t.HookRingY = -1;
    }
    // Label, call and blanks fill columns 1 to 41 (8 + 9 + 24) and so wipe the path area;
    // StatusPart has to run later or its path would be lost.
    PrintAt(k, rows - 3, 1, (hooked ? " Hooked " : " Cursr@ ") + Left(rec, 9) + Spaces(24));
    PrintAt(k, rows - 2, 1, " Pos:" + Pad(Mid(rec, 18, 75), 75));
  }
  // The lookup stands before the Dozing test, so it is done even when nothing is drawn. StatusPart
  // takes the LList index from LM afterwards.
  FindL(k, Left(rec, plist::Call.len));
  if (k.con.Dozing) return;
  StatusPart(k, t.LM, colour);
  if (hooked) StatusRow(k.con, kHookedCommands, kYellow);
  else PrintAt(k, rows, 1, Spaces(80));
}

// HookedIndex is set first because ShowStation reads it for the label, the colour and the command
// row. An invalid index leaves the previous hook in place.
void HookStation(Kivo& k, int index) {
  if (!Valid(k, index)) return;
  k.exec.HookedIndex = index;
  ShowStation(k, index);
}

void HookAtCursor(Kivo& k) {
  StationTables& t = k.st;
  const MapState& m = k.map;
  // The tolerance in degrees grows with the range: 64 gives about 0.05, 512 about 0.41. Latitude
  // and longitude are tested separately, so the catch area is a square in degrees.
  const float near = m.ViewRange * 0.0008f;
  const int top = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  // PCount is the index of the last entry, not one past it. The scan runs downwards and stops at
  // the first hit, so among stations close together the highest index wins.
  for (int i = top; i >= 0; --i) {
    const RecordPos p = RecordPosition(t.PList[static_cast<size_t>(i)]);
    if (std::fabs(p.lat - m.CursorLat) > near || std::fabs(p.lon - m.CursorLon) > near) continue;
    t.PM = i;
    if (i != k.exec.HookedIndex) {
      HookStation(k, i);
    } else {
      // A second Enter on the hooked station unhooks it and silences a raised alarm; AlarmIndex
      // itself stays set. ShowStation then prints the " Cursr@ " label because the hook is already
      // gone.
      k.exec.HookedIndex = -1;
      t.AlarmRaised = false;
      t.AlarmShown = false;
      ShowStation(k, i);
    }
    return;
  }
  const int rows = k.con.Rows;
  PrintAt(k, rows - 3, 1, "Nothing found...");
  k.io.screen.Box(0, RowTop(k.con, rows - 3), 128, RowTop(k.con, rows - 2), kLightGreen);
  // A miss also drops the hook that was there before.
  k.exec.HookedIndex = -1;
  StatusRow(k.con, "", kBlack);
}

// Only a "+" record changes, to "_", so a second kill does nothing. The schedule is restarted only
// if both transmit tables reach this index; the record is marked either way.
void KillObject(Kivo& k, int index) {
  StationTables& t = k.st;
  if (!Valid(k, index) || Mid(t.PList[static_cast<size_t>(index)], plist::ReportType) != "+") return;
  SetMid(t.PList[static_cast<size_t>(index)], plist::ReportType, "_");
  const size_t i = static_cast<size_t>(index);
  if (i < t.XmitRate.size() && i < t.XmitTime.size()) {
    t.XmitRate[i] = 8;
    t.XmitTime[i] = static_cast<float>(k.io.clock.Timer());
  }
}

bool KillOrDeleteHooked(Kivo& k) {
  const int i = k.exec.HookedIndex;
  // Covers the -1 of no hook and also refuses entry 0, the own station.
  if (i <= 0 || i > k.st.PCount) return false;
  // DeleteP refuses an own live object: it has to be killed first.
  if (!DeleteP(k, i)) return false;
  // The index must not be kept: after the deletion it could name another station.
  k.exec.HookedIndex = -1;
  return true;
}

void StationMenu(Kivo& k) {
  StationTables& t = k.st;
  if (k.exec.PageName == page::PositionsJust) return;
  const int pm = LineAtCursor(k, t.PStart);
  if (pm < 0 || pm > t.PCount || !Valid(k, pm)) return;
  // PM has to be set before the menu acts, because EditStation works on PM and takes no index.
  t.PM = pm;
  ShowStation(k, pm);
  const std::string answer = MenuPrompt(k.con, kStationMenu);
  std::string mark = " ";
  // Stays 1 here unless a delete succeeds, which sets it to 0 since the next station is then
  // already under the marker.
  t.ListStep = 1;
  // A reference into the list, so SetMid below changes the entry itself. Do not use it after
  // EditStation or DeleteP, which may rewrite or move the entry.
  std::string& rec = t.PList[static_cast<size_t>(pm)];
  const size_t i = static_cast<size_t>(pm);
  // Opens the map with its present view; H below moves the view to the station. PageName must be
  // Map before ShowStation runs, or neither cursor nor ring is drawn.
  if (answer == "M") {
    k.exec.PageName = page::Map;
    RedrawMap(k);
    HookStation(k, pm);
    return;
  }
  if (answer == "H" || answer == key::Home) {
    const RecordPos p = RecordPosition(rec);
    const std::string symbol = Mid(rec, plist::Symbol);
    // The range comes into the band of the symbol and the map is drawn
    // around the station.
    k.exec.PageName = page::Map;
    HomeOnStation(k, p.lat, p.lon, symbol.empty() ? ' ' : symbol[0]);
    ShowStation(k, pm);
    return;
  }
  if (answer == "K") {
    KillObject(k, pm);
  } else if (answer == "E") {
    EditStation(k, "");
  } else if (answer == "#") {
    if (i < t.MarkFlag.size()) {
      t.MarkFlag[i] = t.MarkFlag[i] != 0 ? 0 : -1;
      if (t.MarkFlag[i] != 0) mark = "#";
    }
  } else if (answer == "U") {
    // Toggles between "+" and "*"; any other type, the killed "_" included, becomes "+". The
    // schedule restarts only on the way to "+" and only in UpMode.
    if (Mid(rec, plist::ReportType) == "+") {
      SetMid(rec, plist::ReportType, "*");
    } else {
      SetMid(rec, plist::ReportType, "+");
      if (k.cfg.UpMode && i < t.XmitRate.size() && i < t.XmitTime.size()) {
        t.XmitRate[i] = 8;
        t.XmitTime[i] = static_cast<float>(k.io.clock.Timer());
      }
    }
  } else if (answer == "T") {
    // Track and Alarm hold one index each, so choosing another station replaces the former one,
    // while MarkFlag is kept per entry. Choosing the same station again clears it to -1.
    if (t.TrackedIndex != pm) {
      t.TrackedIndex = pm;
      mark = "T";
    } else {
      t.TrackedIndex = -1;
    }
  } else if (answer == "A") {
    if (t.AlarmIndex != pm) {
      t.AlarmIndex = pm;
      mark = "A";
    } else {
      t.AlarmIndex = -1;
      t.AlarmRaised = false;
      t.AlarmShown = false;
    }
  } else if (answer == "D" && pm > 0) {
    if (DeleteP(k, pm)) {
      // The lines below move up under the marker, which stays on its row.
      RedrawListKeepingMarker(k);
      t.ListStep = 0;
      return;
    }
  }
  StatusRow(k.con, "", kBlack);
  if (k.exec.PageName == page::Positions && Valid(k, pm)) {
    RefreshMarkerLine(k, pm, mark);
    MoveListSelection(k, 1, 0);
  }
}

void FindStation(Kivo& k) {
  StationTables& t = k.st;
  std::string answer;
  AskLine(k.con, answer, "Enter CALLSIGN or [GridSquare");
  answer = Upper(Trim(answer));
  if (answer.empty()) return;
  if (answer[0] == '[') {
    const LocatorFix fix = TypedLocator(answer);
    if (fix.posText.empty()) {
      InputRow(k.con);
      k.io.screen.Print("STATION " + answer + " NOT FOUND!\a");
      FrameRow(k.con, k.con.Rows - 2, kLightRed);
      return;
    }
    MapState& m = k.map;
    m.ViewLat = m.CursorLat = fix.lat;
    m.ViewLon = m.CursorLon = fix.lon;
    // Brings the range into 64 to 512: 100 becomes 64, 200 stays, 1000 becomes 512.
    if (m.ViewRange < 128) m.ViewRange = 64;
    else if (m.ViewRange > 512) m.ViewRange = 512;
    k.exec.PageName = page::Map;
    RedrawMap(k);
    ShowCursorLocator(k);
    return;
  }
  // Compares only as many characters as were typed. Neither loop stops at a hit, so the last
  // matching entry wins, and entry 0 is not searched.
  const int n = static_cast<int>(answer.size());
  int lm = -1, pm = -1;
  for (int i = 1; i <= t.LCount && i < static_cast<int>(t.LList.size()); ++i) {
    if (Upper(Left(t.LList[static_cast<size_t>(i)], n)) == answer) lm = i;
  }
  for (int i = 1; i <= t.PCount && i < static_cast<int>(t.PList.size()); ++i) {
    if (Upper(Left(t.PList[static_cast<size_t>(i)], n)) == answer) pm = i;
  }
  t.LM = lm;
  t.PM = pm;
  if (lm < 0 && pm < 0) {
    InputRow(k.con);
    k.io.screen.Print("STATION " + answer + " NOT FOUND!\a");
    FrameRow(k.con, k.con.Rows - 2, kLightRed);
    return;
  }
  const std::string shown = k.exec.PageName;
  if (shown == page::Map) {
    if (pm >= 0) {
      // CentreOnStation leaves the view alone while KeyCode is "G", the value StationAlarmStep
      // sets; the blank makes the view move too.
      k.con.KeyCode = " ";
      CentreOnStation(k, pm);
    } else {
      PrintAt(k, k.con.Rows - 3, 1, " CALL:  " + Left(t.LList[static_cast<size_t>(lm)], 9) + Spaces(24));
      InputRow(k.con);
      StatusPart(k, lm, kLightGreen);
    }
    return;
  }
  int row = 5;
  // PList is used from a POSITIONS page or when LList has no match. In the other branch lm is a
  // valid index, since a miss in both lists has already returned.
  const bool positions = pm >= 0 && (StartsWith(shown, page::Positions) || lm == -1);
  if (positions) {
    // Pages start at multiples of 16: pm 37 gives PStart 32 and row 10. Row counts from 0 here, so
    // the box lies on text row 11 and ListCursorY is 10.5 row heights, the middle of that line.
    t.PStart = 16 * (pm / 16);
    ShowPositionList(k);
    row = pm - t.PStart + 5;
  } else {
    t.LStart = 16 * (lm / 16);
    if (shown == page::HeardLog) ShowHeardLog(k);
    else if (shown == page::Digis) ShowDigipeaterPage(k);
    else ShowLatestList(k);
    row = lm - t.LStart + 5;
  }
  if (row < 5 || row > 24) row = 5;
  k.io.screen.Box(0, RowTop(k.con, row + 1), kScreenWidth - 1, RowTop(k.con, row + 2) - 1, kYellow);
  t.ListCursorY = static_cast<float>((row + 0.5) * k.con.RowHeight);
  if (positions) StationMenu(k);
  else ListCommands(k);
}

void StationAlarmStep(Kivo& k) {
  StationTables& t = k.st;
  if (!t.AlarmRaised) return;
  // Sounds on each call while the alarm is raised, even after the station was shown. AlarmShown
  // limits only the jump to the map to one time.
  Beep(k.con, Alert::StationAlarm);
  if (t.AlarmShown || !Valid(k, t.AlarmIndex)) return;
  t.AlarmShown = true;
  t.PM = t.AlarmIndex;
  // "G" moves the cursor to the station but keeps the operator's view.
  k.con.KeyCode = "G";
  CentreOnStation(k, t.PM);
}

}  // namespace kv
