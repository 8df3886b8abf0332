#include "map/view.h"

#include "common/program.h"
#include "map/cursor.h"
#include "map/projection.h"

namespace kv {

void StepCursor(Kivo& k, float north, float west) {
  // Both directions use the latitude divisor, as the cursor keys always have.
  float per = k.map.PixPerDeg * k.con.Aspect;
  if (!(per > 0)) return;
  k.map.CursorLat += north / per;
  k.map.CursorLon += west / per;
  PlotCur(k);
}

}  // namespace kv
