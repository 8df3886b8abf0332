// The view keys of the map and the paging keys of the list pages.
#include "executive/map_keys.h"

#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/help.h"
#include "map/cursor.h"
#include "map/projection.h"
#include "map/render.h"
#include "map/view.h"
#include "station_commands/list_commands.h"
#include "stations/lists.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kListStep = 16;  // lines per page on the list screens

bool OnMap(const Kivo& k) { return k.exec.PageName == page::Map; }

// A page key: the range factor on the map, the paging step on a list page
// (0 for the Ctrl keys, which draw the list page again).
void PageKey(Kivo& k, float factor, int lines) {
  if (OnMap(k)) {
    ZoomBy(k, factor);
  } else if (OnListPage(k)) {
    ListPage(k, lines);
  }
}

// Up/Down: the on-screen help scrolls while it is shown, except on the
// pages whose selection these keys move.
bool HelpScrolls(const Kivo& k) {
  const std::string& page = k.exec.PageName;
  return k.exec.HelpIndex != 0 && !StartsWith(page, page::ListPrefix) && !StartsWith(page, page::Positions);
}

void ArrowKey(Kivo& k, int down, int right) {
  if (OnMap(k)) {
    MoveCursor(k, static_cast<float>(-5 * down), static_cast<float>(-5 * right));
  } else if (OnListPage(k)) {
    MoveListSelection(k, 5 * down, 5 * right);
  }
}

}  // namespace

bool OnListPage(const Kivo& k) {
  const std::string& page = k.exec.PageName;
  return StartsWith(page, page::ListPrefix) || page == page::DxMessages || StartsWith(page, page::Positions) ||
         page == page::All;
}

void ShowMapPage(Kivo& k) {
  k.exec.PageName = page::Map;
  RedrawMap(k);
}

void PageUpKey(Kivo& k) { PageKey(k, 2, -kListStep); }
void PageDownKey(Kivo& k) { PageKey(k, 0.5f, kListStep); }
void CtrlPageUpKey(Kivo& k) { PageKey(k, 8, 0); }
void CtrlPageDownKey(Kivo& k) { PageKey(k, 0.125f, 0); }

void HomeKey(Kivo& k) {
  if (OnMap(k)) {
    Recentre(k);
  } else if (OnListPage(k)) {
    ListHomeSelect(k);
  }
}

void EndKey(Kivo& k) {
  // Before the ports were opened there is no start view to go back to.
  if (!(k.map.StartView.range > 0)) return;
  k.exec.PageName = page::Map;
  RestoreStartView(k);
}

void MoveCursor(Kivo& k, float northPixels, float westPixels) {
  if (OnMap(k)) StepCursor(k, northPixels, westPixels);
}

void DigitKey(Kivo& k) {
  const std::string& key = k.con.KeyCode;
  if (key.size() != 1) return;
  switch (key[0]) {
    case '1':
    case '3':
    case '5':
    case '7':
    case '9': {
      const int n = key[0] - '0';
      if (k.map.SavedViews[static_cast<size_t>(n)].lat == 0) return;  // an empty view
      k.exec.PageName = page::Map;
      RecallView(k, n);
      return;
    }
    case '8': MoveCursor(k, 20, 0); return;
    case '2': MoveCursor(k, -20, 0); return;
    case '4': MoveCursor(k, 0, 20); return;   // west: the longitude grows
    case '6': MoveCursor(k, 0, -20); return;
    default: return;
  }
}

void UpKey(Kivo& k) {
  if (HelpScrolls(k)) ScrollHelp(k, -3);
  else ArrowKey(k, -1, 0);
}

void DownKey(Kivo& k) {
  if (HelpScrolls(k)) ScrollHelp(k, 3);
  else ArrowKey(k, 1, 0);
}

// While the on-screen help is shown, Left and Right leave the cursor alone.
void LeftKey(Kivo& k) {
  if (!HelpScrolls(k)) ArrowKey(k, 0, -1);
}
void RightKey(Kivo& k) {
  if (!HelpScrolls(k)) ArrowKey(k, 0, 1);
}

void EscKey(Kivo& k) {
  MapState& m = k.map;
  m.CursorLat = m.ViewLat;
  m.CursorLon = m.ViewLon;
  if (OnMap(k)) PlotCur(k);
}

void PerspectiveKey(Kivo& k) {
  k.map.PerspectiveOn = !k.map.PerspectiveOn;
  ShowMapPage(k);
}

void FitKey(Kivo& k) {
  // With no station placed the view stays and nothing is drawn.
  bool any = false;
  for (int i = 1; i <= k.st.PCount && i < static_cast<int>(k.st.PList.size()) && !any; ++i) {
    const RecordPos p = RecordPosition(k.st.PList[static_cast<size_t>(i)]);
    any = p.lat != 0 && p.lon != 0;
  }
  if (!any) return;
  k.exec.PageName = page::Map;
  FitAllStations(k);
}

namespace {

void ScaleKey(Kivo& k, bool up) {
  // The scale is redrawn only with the perspective view or the borders,
  // and that redraw shows the map.
  if (k.map.PerspectiveOn || k.map.BordersShown) k.exec.PageName = page::Map;
  AltScaleStep(k, up);
}

}  // namespace

void ScaleDownKey(Kivo& k) { ScaleKey(k, false); }
void ScaleUpKey(Kivo& k) { ScaleKey(k, true); }

void BlinkCursor(Kivo& k) {
  if (OnMap(k)) CompletePendingReadout(k);
}

}  // namespace kv
