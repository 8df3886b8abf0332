#include "map/view.h"

#include "common/platform/keyboard.h"
#include "common/program.h"
#include "map/cursor.h"
#include "map/projection.h"
#include "map/render.h"

namespace kv {

void StepCursor(Kivo& k, float north, float west) {
  // Both directions use the latitude divisor, as the cursor keys always have.
  float per = k.map.PixPerDeg * k.con.Aspect;
  if (!(per > 0)) return;
  k.map.CursorLat += north / per;
  k.map.CursorLon += west / per;
  PlotCur(k);
}

bool MapViewKey(Kivo& k, const std::string& key) {
  MapState& m = k.map;
  if (key == key::PgUp) ZoomBy(k, 2);
  else if (key == key::PgDn) ZoomBy(k, 0.5f);
  else if (key == key::CtrlPgUp) ZoomBy(k, 8);
  else if (key == key::CtrlPgDn) ZoomBy(k, 0.125f);
  else if (key == key::Home) Recentre(k);
  else if (key == key::End) RestoreStartView(k);
  else if (key == "1" || key == "3" || key == "5" || key == "7" || key == "9") RecallView(k, key[0] - '0');
  else if (key == key::F9) FitAllStations(k);
  else if (key == key::F3) AltScaleStep(k, false);
  else if (key == key::F4) AltScaleStep(k, true);
  else if (key == key::Up) StepCursor(k, 5, 0);
  else if (key == key::Down) StepCursor(k, -5, 0);
  else if (key == key::Left) StepCursor(k, 0, 5);
  else if (key == key::Right) StepCursor(k, 0, -5);
  else if (key == "8") StepCursor(k, 20, 0);
  else if (key == "2") StepCursor(k, -20, 0);
  else if (key == "4") StepCursor(k, 0, 20);
  else if (key == "6") StepCursor(k, 0, -20);
  else if (key == key::Esc) {
    m.CursorLat = m.ViewLat;
    m.CursorLon = m.ViewLon;
    PlotCur(k);
  } else if (key == "Y") {
    m.PerspectiveOn = !m.PerspectiveOn;
    RedrawMap(k);
  } else {
    return false;
  }
  return true;
}

}  // namespace kv
