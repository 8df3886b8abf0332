// Station plotting and cursor state: what the map shows of the stations.
#pragma once

#include <string>

namespace kv {

// Screen start and end of the last course leader drawn.
struct LeaderLine {
  int x = 0, y = 0, x2 = 0, y2 = 0;
};

struct PlotState {
  // Every station shown; off after "#", "*" or a show-just choice, on
  // again with the space bar.
  bool ShowAll = true;
  // The show-just filter: "", "DoL", "DoM", "DoW" or one symbol code.
  std::string ShowJust;
  // Every station drawn as a dot (track replay).
  bool DotsOn = false;
  // Range circles: 0 none, -1 power-height-gain plot, 2 DF signal plot,
  // 3 after a DF plot.
  int PhgMode = 0;
  // The DF plot chosen from PLOTS: "" none, "DF", "Heard" or "NotHrd";
  // its pass runs after every redraw while it is chosen.
  std::string DfPlot;
  // Kept between calls so a replay step can erase the previous leader.
  LeaderLine LastLeader;

  // The cursor mark: the pixel it was last drawn at, and whether its text
  // read-out still has to follow (keys were arriving quickly).
  float CursorX = -100;
  float CursorY = -100;
  bool ReadoutPending = false;
};

}  // namespace kv
