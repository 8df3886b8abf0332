#include "executive/mouse_step.h"

#include "executive/program.h"
#include "map/cursor.h"
#include "map/mouse.h"

namespace kv {

std::string ReadMouseKey(Kivo& k) {
  const bool zoomArmed = k.map.ZoomArmed;
  bool moved = false;
  std::string key = MapMouse(k, &moved);
  // A click that disarmed zoom chose a zoom band: the map was redrawn
  // centred on the cursor, and the pointer goes back to the centre.
  if (zoomArmed && !k.map.ZoomArmed) return "c";
  if (moved && k.exec.PageName == "MAP") PlotCur(k);
  return key;
}

}  // namespace kv
