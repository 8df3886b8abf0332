/*
 * Turns one reading of the mouse into at most one key, or into a zoom carried out here. MapMouse
 * compares the reading with the position and buttons it stored in MapState last time, so only
 * movement and fresh presses count. A right press on the map page arms the zoom, and the next left
 * press uses it up.
 */
#include "map/mouse.h"

#include "common/pages.h"
#include "common/platform/keyboard.h"
#include "common/program.h"
#include "common/text.h"
#include "map/cursor.h"
#include "map/projection.h"

namespace kv {

float ZoomBandFactor(int x) {
  if (x < 216) return 1.0f / 32;
  if (x <= 240) return 1.0f / 16;
  // From here to 432 each band is 24 pixels wide and doubles the factor: x 300 gives 1/2, x 330
  // gives 1.
  if (x <= 264) return 1.0f / 8;
  if (x <= 288) return 1.0f / 4;
  if (x <= 312) return 1.0f / 2;
  if (x <= 336) return 1;
  if (x <= 360) return 2;
  if (x <= 384) return 4;
  if (x <= 408) return 8;
  if (x <= 432) return 16;
  return 32;
}

std::string MapMouse(Kivo& k, bool* moved) {
  MapState& m = k.map;
  if (moved) *moved = false;
  MouseState ms = k.io.mouse.Read();
  bool onMap = k.exec.PageName == page::Map;
  if (onMap && (ms.x != m.MouseX || ms.y != m.MouseY)) {
    MouseToCursor(k, ms.x, ms.y);
    PlotCur(k);
    if (moved) *moved = true;
  }
  m.MouseX = ms.x;
  m.MouseY = ms.y;
  int pressed = ms.buttons & ~m.MouseButtons;  // buttons that went down since the last look
  m.MouseButtons = ms.buttons;

  if (pressed & 2) {
    if (!onMap) return key::Home;
    Screen& s = k.io.screen;
    int row = k.con.Rows / 2 + 1;
    s.Locate(row, 26);
    s.Print("ZOOM .1 .2 .5  1  2  4  8  16");
    float rh = k.con.RowHeight;
    s.Box(25 * 8 - 2, static_cast<int>((row - 1) * rh) - 1, (25 + 29) * 8 + 1, static_cast<int>(row * rh), kYellow);
    // Moving the pointer to the scale drags the cursor along, so the spot is kept and put back
    // before zooming.
    m.ZoomCursorLat = m.CursorLat;
    m.ZoomCursorLon = m.CursorLon;
    m.ZoomArmed = true;
    return "";
  }
  if (pressed & 1) {
    if (m.ZoomArmed) {
      m.ZoomArmed = false;
      m.CursorLat = m.ZoomCursorLat;
      m.CursorLon = m.ZoomCursorLon;
      ZoomBy(k, ZoomBandFactor(ms.x));
      return "";
    }
    if (onMap && ms.x < 104 && ms.y < 42 * k.con.Aspect) return "P";
    return key::Enter;
  }
  return "";
}

}  // namespace kv
