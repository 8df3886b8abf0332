/*
 * Connects a view position to a loaded map. ReadMapList fills the entry table in MapState from the
 * list file, SelectMap picks an entry for the current view, and MakeMapCurrent finds that entry's
 * map among the loaded slots or has LoadMapIntoSlot read it. All of them work on the shared
 * MapState, so the list has to be read before selecting, and selecting comes before making a map
 * current. Names padded to 12 characters tie table entries to slots. A missing list or map ends
 * the program only while there is nothing to fall back on.
 */
#include "map/maps.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "map/format/mapfile.h"
#include "map/format/maplist.h"
#include "map/projection.h"
#include "stations/tables.h"

namespace kv {

namespace {

void ShowProblems(Kivo& k, const std::string& what, size_t badLines, size_t cut) {
  // With nothing to report, the note from an earlier load stays as it was.
  if (badLines == 0 && cut == 0) return;
  std::string text = what + ":";
  if (badLines) text += NumText(static_cast<double>(badLines)) + " bad lines skipped";
  if (cut) text += (badLines ? "," : "") + NumText(static_cast<double>(cut)) + " over the table";
  // Shown once the map is drawn, since the redraw clears the page.
  k.map.LoadNote = text;
}

// Blocks for the given seconds, so the text can be read before the caller goes on or ends the
// program.
void ShowAndHold(Kivo& k, const std::string& a, const std::string& b, double seconds) {
  Screen& s = k.io.screen;
  s.Cls();
  s.Locate(10, 10);
  s.Print(a);
  if (!b.empty()) {
    s.Locate(12, 10);
    s.Print(b);
  }
  Delay(k.con, seconds);
}

}  // namespace

bool OwnPositionKnown(Kivo& k) {
  if (k.st.PList.empty()) return false;
  RecordPos p = RecordPosition(k.st.PList[0]);
  return p.lat != 0 || p.lon != 0;  // not yet set only while both are 0
}

// A true result does not mean a list was read: when the read fails but the program can go on, the
// table, views and selection keep their earlier contents.
bool ReadMapList(Kivo& k) {
  MapState& m = k.map;
  std::string name = k.cfg.MapListName;
  MapList list;
  MapReadStatus st = ReadMapList(k.io.files.Resolve(RTrim(name)), list);
  if (st == MapReadStatus::NotFound) {
    if (OwnPositionKnown(k)) {
      k.io.screen.Cls();
      StatusRow(k.con, "FILE NOT FOUND", kLightRed);
      k.cfg.MapListName = "MAPLIST.USA";
      return true;
    }
    ShowAndHold(k, "Can't run without " + name + " file!", "", 2);
    EndForFault(k.con, "cannot run without the map list " + RTrim(name));
    return false;
  }
  if (st != MapReadStatus::Ok) {
    StatusRow(k.con, "Can't find MAPS or MAPS directory", kLightRed);
    return true;
  }

  m.ListCount = 0;
  for (const MapListEntry& e : list.entries) {
    if (m.ListCount >= kMapListSize) break;
    // Entries are numbered from 1, as Selected and Alternate are, so the count is raised before it
    // serves as index.
    MapEntry& t = m.List[static_cast<size_t>(++m.ListCount)];
    t.name = Pad(e.name, 12);
    t.lat = e.lat;
    t.lon = e.lon;
    t.range = e.range;
  }
  float range = PowerOfTwoRange(list.defaultRange);
  if (range == 0) range = 8192;  // a list without a usable range shows everything
  m.ListDefault = MapView{list.defaultLat, list.defaultLon, range};
  m.SavedViews[1] = m.ListDefault;
  m.ListIsDefault = list.isDefaultList;
  k.cfg.MapListDefaultHint = list.isDefaultList;
  // A list without a symbol table leaves the symbols already in use.
  if (!list.symbolTable.empty()) k.proto.SsidSymbols = list.symbolTable;
  m.Selected = 1;
  m.Alternate = 1;

  if (m.ListCount + 1 >= 169) {
    ShowAndHold(k, "Too many MAPS in MAPLIST.map file",
                "Remove mapnames for maps you dont need from the file.", 4);
  }
  ShowProblems(k, RTrim(name), list.badLines, list.skippedEntries);

  m.CursorLat = m.ListDefault.lat;
  m.CursorLon = m.ListDefault.lon;
  // With a known own position the view stays put and just the cursor moves to the list default.
  if (!OwnPositionKnown(k)) {
    m.ViewLat = m.ListDefault.lat;
    m.ViewLon = m.ListDefault.lon;
    m.ViewRange = m.ListDefault.range;
  } else {
    StatusRow(k.con, " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ", kLightRed);
  }
  return true;
}

void ChangeMapList(Kivo& k) {
  std::string answer;
  AskLine(k.con, answer, "Current MAPLIST is " + k.cfg.MapListName + ".  Enter another extension");
  if (answer.empty() || answer.size() > 3) return;
  k.cfg.MapListName = "MAPLIST." + Pad(answer, 3);
  ReadMapList(k);
}

void SelectMap(Kivo& k) {
  MapState& m = k.map;
  TakeCosLat(k);
  FollowAltScale(k);
  if (m.SelectionLocked) return;
  int sel = 1, alt = 1;
  float cosLat = std::cos(m.ViewLat / 57.296f);
  for (int n = 1; n <= m.ListCount; ++n) {
    const MapEntry& e = m.List[static_cast<size_t>(n)];
    // Distances are in miles, 60 to a degree, with longitude shrunk by the cosine of the latitude.
    // A view of range 32 lying 0.5 degrees north of a range 64 entry fits (30 + 32 = 62), while at
    // 0.6 degrees it does not (68). The comparison is strict, so an entry never holds a view of
    // its own range.
    if (std::fabs(m.ViewLon - e.lon) * 60 * cosLat + m.ViewRange < e.range &&
        std::fabs(m.ViewLat - e.lat) * 60 + m.ViewRange < e.range) {
      // If entries 3, 7 and 9 fit, 9 is selected and 7 is the alternate; if just 5 fits, the
      // alternate is the starting value 1.
      alt = sel;
      sel = n;
    }
  }
  m.Selected = sel;
  m.Alternate = alt;
}

void SwapAlternate(Kivo& k) { std::swap(k.map.Selected, k.map.Alternate); }

std::string MapFileName(const std::string& listName) {
  std::string name = RTrim(listName);
  bool drive = name.size() >= 2 && name[1] == ':';
  if (drive || StartsWith(name, "\\") || StartsWith(name, "..")) return name;
  return "MAPS\\" + name;
}

// Fills the slots in order until NextSlot reaches kMapSlots, then replaces the one with the lowest
// useCount, the first of equals. The slot is changed only after a successful read, so a failed
// load keeps the old map.
int LoadMapIntoSlot(Kivo& k, const std::string& name) {
  MapState& m = k.map;
  int slot = 0;
  bool replacing = m.NextSlot >= kMapSlots;
  if (replacing) {
    for (int i = 1; i < kMapSlots; ++i)
      if (m.Slots[static_cast<size_t>(i)].useCount < m.Slots[static_cast<size_t>(slot)].useCount) slot = i;
  } else {
    slot = std::max(m.NextSlot, 0);
  }
  StatusRow(k.con, "   ******   LOADING  NEW  MAP  (" + RTrim(name) + ")  INTO  ON-LINE  MEMORY   ******   ", kLightRed);

  MapReadOptions opt;
  opt.maxPoints = kKivoMaxPoints;
  opt.maxLabels = kKivoMaxLabels;
  opt.labelNameWidth = 12;
  opt.yScale = k.io.screen.Height() == 200 ? 4.0f / 7.0f : 1.0f;
  std::string fileName = MapFileName(name);
  MapFile file;
  MapReadResult res = ReadMapFile(k.io.files.Resolve(fileName), file, opt);
  if (res.status == MapReadStatus::NotFound) {
    ReportMissingFile(k.con, ErrorFieldsOf(k.exec), fileName);
    return -1;
  }
  if (res.status != MapReadStatus::Ok) {
    StatusRow(k.con, "Maps or MAPS directory not found!", kLightRed);
    return -2;
  }
  // After a replacement all slots start again from equal counts, the new map included.
  if (replacing)
    for (MapSlot& s : m.Slots) s.useCount = 1;
  MapSlot& s = m.Slots[static_cast<size_t>(slot)];
  s.name = Pad(name, 12);
  s.originLat = file.OriginLat();
  s.originLon = file.OriginLon();
  s.pixPerDeg = file.PixPerDeg();
  s.points = std::move(file.points);
  s.labels = std::move(file.labels);
  if (!replacing) {
    s.useCount = 1;
    m.NextSlot = slot + 1;
  }
  m.SlotInUse = slot;
  m.AnyMapLoaded = true;
  ShowProblems(k, RTrim(name), res.badLines, res.skippedPoints + res.skippedLabels);
  return slot;
}

bool MakeMapCurrent(Kivo& k) {
  MapState& m = k.map;
  if (m.ListCount < 1) {
    // No list entries: keep what is loaded; the first map cannot load.
    if (m.AnyMapLoaded) return true;
    ShowAndHold(k, "Can't find MAPS!  Did you use PKUNZIP -d when you installed KIVO???", "", 2);
    EndForFault(k.con, "the map list " + RTrim(k.cfg.MapListName) + " names no maps");
    return false;
  }
  // Selected may lie outside the table; the check above ensures ListCount is at least 1, which
  // clamp needs for valid bounds.
  int sel = std::clamp(m.Selected, 1, m.ListCount);
  const std::string& name = m.List[static_cast<size_t>(sel)].name;
  int found = -1;
  for (int i = 0; i < kMapSlots; ++i)
    if (!m.Slots[static_cast<size_t>(i)].name.empty() && m.Slots[static_cast<size_t>(i)].name == name) found = i;
  if (found >= 0) {
    m.SlotInUse = found;
    return true;
  }
  int slot = LoadMapIntoSlot(k, name);
  if (slot >= 0) return true;
  // Failure is fatal only before any map has loaded; later an already loaded map is shown instead.
  if (!m.AnyMapLoaded) {
    if (slot == -1)
      ShowAndHold(k, "Can't find MAPS!  Did you use PKUNZIP -d when you installed KIVO???", "", 2);
    EndForFault(k.con, "cannot read the first map " + MapFileName(name) +
                           (slot == -1 ? ": not found" : ": not a readable map file"));
    return false;
  }
  // Not found: slot 0 stands in. Any other failure leaves the slot in use.
  if (slot == -1) m.SlotInUse = 0;
  return true;
}

}  // namespace kv
