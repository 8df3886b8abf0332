// The view, the map list and the loaded map slots.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "map/format/mapfile.h"
#include "map/plot_state.h"

namespace kv {

// A map view: centre (degrees, west positive) and range in miles.
struct MapView {
  float lat = 0;
  float lon = 0;
  float range = 0;
};

// One map-list entry as KIVO keeps it.
struct MapEntry {
  std::string name;  // 12 characters, space-padded
  float lat = 0;
  float lon = 0;
  float range = 0;
};

// One loaded map.
struct MapSlot {
  std::string name;  // the list name it was loaded for (12 characters); empty = unfilled
  float originLat = 0;
  float originLon = 0;
  float pixPerDeg = 0;
  int useCount = 0;
  std::vector<MapPoint> points;  // records 1..count are points[0..count-1]; last = end record
  std::vector<MapLabel> labels;  // names 12 characters, space-padded
};

// The feature switches of the FEATURES menu (on = true).
struct MapFeatures {
  bool all = true;       // A: master switch for map lines
  bool borders = true;   // B: colour 6
  bool calls = true;     // C: callsign labels beside stations
  bool dim = false;      // D: colours 9..15 drawn 8 lower
  bool headings = true;  // H: course leaders
  bool labels = true;    // L: map labels
  bool roads = true;     // R: colours 4, 7 and 12
  bool water = true;     // W: colour 3
  bool tint = false;     // T: foreground 8 on background 15
};

enum class DrawMode { Normal, Overlay, Plot };

constexpr int kMapListSize = 170;
constexpr int kMapSlots = 4;
constexpr int kSavedViews = 11;

struct MapState {
  // The view (decimal degrees, west positive; range in miles).
  float ViewLat = 0;
  float ViewLon = 0;
  float ViewRange = 64;
  float CursorLat = 0;
  float CursorLon = 0;
  float CosLat = 1;
  float PixPerDeg = 10000.0f / 64;  // rows per degree of latitude before the aspect
  float XFactor = 1.371429f;        // columns per row for the same ground distance
  std::array<MapView, kSavedViews> SavedViews{};  // 1 = list default; 3, 5, 7, 9 by Save; lat 0 = empty
  MapView StartView;                // restored by End
  bool PerspectiveOn = false;
  float AltScale = 1;               // thousands of feet between altitude marks

  // The map list table, entries 1..ListCount (index 0 unused).
  std::vector<MapEntry> List = std::vector<MapEntry>(kMapListSize + 1);
  int ListCount = 0;      // last active entry
  MapView ListDefault;    // the list's default centre and range (range a power of two)
  bool ListIsDefault = false;  // the distributed list ("DEFAULT" on its first line)
  int Selected = 1;       // the entry chosen for the view
  int Alternate = 1;      // the entry that qualified before it
  bool SelectionLocked = false;  // selection locked to one loaded map (MAPcmds Lock)

  // The four map slots.
  std::array<MapSlot, kMapSlots> Slots;
  int SlotInUse = 0;      // the slot now drawn
  int NextSlot = 0;       // the next unfilled slot (4 when all are filled)
  bool AnyMapLoaded = false;
  int LockedSlot = 0;     // the slot drawn while the map is locked

  // Rendering.
  MapFeatures Features;
  DrawMode Mode = DrawMode::Normal;  // lasts one redraw
  bool BordersShown = false;    // MAPcmds Brdrs or Hrchry, off with the space bar
  bool HierarchyOn = false;     // MAPcmds Hrchry
  float BorderMin = 8192;       // smallest map range the borders show (miles); cut to half the view range
  bool DrawInterrupted = false; // the last redraw was cut short by a key
  std::string LoadNote;         // bad lines met loading the list or a map; shown after the next redraw
  bool OwnPositionSet = true;   // false until the own position is first set (shows the hint)

  // Mouse (see map/mouse.h).
  int MouseX = -1;              // last position seen
  int MouseY = -1;
  int MouseButtons = 0;         // buttons at the last look
  bool ZoomArmed = false;       // right button pressed on the map: next left click zooms
  float ZoomCursorLat = 0;      // the cursor remembered when zoom was armed
  float ZoomCursorLon = 0;

  // Station plotting and the cursor mark (map/plot_state.h).
  PlotState plot;
};

}  // namespace kv
