// Station plotting and cursor state: what the map shows of the stations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/platform/screen.h"

namespace kv {

// Screen start and end of the last course leader drawn.
struct LeaderLine {
  int x = 0, y = 0, x2 = 0, y2 = 0;
};

// What a symbol may draw over and look at around its point, whatever it
// is drawn over, as blocks of offsets from the point.
struct SymbolReach {
  PixelRect writes;
  PixelRect reads;
  int drawColour = -1;  // the colour its drawing strings leave set; -1 when they leave it be
  // Beyond the page from any point on it: what is known only to be somewhere.
  static constexpr PixelRect kAnywhere{-kScreenWidth, -2 * kScreenWidth, kScreenWidth, 2 * kScreenWidth};
};

// The reaches of the symbols drawn so far (by code, colour and course),
// measured in the screen mode and symbol style below on a scratch screen
// (the range is left out: it sizes only codes whose reach is the page).
struct SymbolReachCache {
  int mode = -1;
  float aspect = 0;
  bool wxSymbols = false;
  bool tinted = false;
  std::unordered_map<uint64_t, SymbolReach> reaches;
  std::shared_ptr<Screen> scratch;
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
  // What each symbol may reach, for leaving covered stations out of a replot.
  SymbolReachCache Reaches;

  // The cursor mark: the pixel it was last drawn at, and whether its text
  // read-out still has to follow (keys were arriving quickly).
  float CursorX = -100;
  float CursorY = -100;
  bool ReadoutPending = false;
};

}  // namespace kv
