#include "executive/mouse_step.h"

#include "common/program.h"
#include "map/mouse.h"

namespace kv {

std::string ReadMouseKey(Kivo& k) {
  const bool zoomArmed = k.map.ZoomArmed;
  std::string key = MapMouse(k);
  // A click that disarmed zoom chose a zoom band: the map was redrawn
  // centred on the cursor, and the pointer goes back to the centre.
  if (zoomArmed && !k.map.ZoomArmed) return "c";
  return key;
}

}  // namespace kv
