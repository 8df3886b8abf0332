// Drawing the map: the maps chosen for the view, borders, labels, stations.
#pragma once

#include <string>

namespace kv {

struct Kivo;
struct MapEntry;

// Selects the maps for the current view, draws them and replots every
// station; clears MapStale.
void RedrawMap(Kivo& k);
// As RedrawMap without choosing a map first: the selected entry is made
// current and drawn (after Altmap and Overlay).
void DrawSelectedMap(Kivo& k);

// One redraw of the map screen for the current view and slot. false when a
// key stopped the drawing (the key waits in PendingKey).
bool PltLines(Kivo& k);
// The crosshair, border and name of one map-list entry.
void MapBrdrs(Kivo& k, const MapEntry& entry, bool hierarchyPass);
// Step 11 of a redraw: altitude scale, crosshairs, borders and their note.
void MapListMarks(Kivo& k);
// A text right-justified to end just left of (x, y), rowOffset rows up;
// "$" + symbol + colour first draws a symbol at the point.
void DrawLabel(Kivo& k, const std::string& text, float x, float y, int rowOffset);
// The labels of the slot in use.
void DrawLabels(Kivo& k);
// The "Features OFF = ..." text (empty when every switch is on).
std::string FeaturesOffText(Kivo& k);
void FeaturesOffNote(Kivo& k);

// What the caller must draw again after the FEATURES menu.
struct FeaturesAnswer {
  bool map = false;       // any switch changed
  bool stations = false;  // Calls or Headings just turned on
  bool labels = false;    // Labels just turned on
};
// Toggles one feature switch by its menu key (A B C D H L R W T).
FeaturesAnswer ToggleFeature(Kivo& k, const std::string& key);
FeaturesAnswer FeaturesMenu(Kivo& k);
// The MAPcmds menu. Returns "P" when the PLOTS menu was chosen (the
// caller runs it), else "".
std::string MapCommands(Kivo& k);

// The own-position hint beside the map.
void OwnPositionHint(Kivo& k);
// The colour pair of the map page: normal white on black, tinted dark grey
// on white.
int MapForeground(Kivo& k);
int MapBackground(Kivo& k);

}  // namespace kv
