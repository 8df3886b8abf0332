/*
 * Chooses which DF signal plot is shown and draws its circles. ChooseDfPlot stores the choice and
 * the plot mode in the map state, then starts a redraw. DfSignalPass reads the stored choice, goes
 * through the station list once per strength, and draws the matching "DFS" records with DrwUnit.
 */
#include "map/report_plots.h"

#include <algorithm>

#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/render.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

constexpr int kSignalPlot = 2;     // PhgMode during the pass
constexpr int kAfterDfPlot = 3;    // PhgMode the pass leaves behind

}  // namespace

void ChooseDfPlot(Kivo& k, const char* plot) {
  k.map.plot.DfPlot = plot;
  k.map.Mode = DrawMode::Plot;
  // Both fields must be set before this call: the mode lasts one redraw only.
  RedrawMap(k);
}

void PlotHeardStations(Kivo& k, bool heard) { ChooseDfPlot(k, heard ? "Heard" : "NotHrd"); }

void DfSignalPass(Kivo& k) {
  PlotState& ps = k.map.plot;
  std::vector<int> strengths;
  if (ps.DfPlot == "DF" || ps.DfPlot == "Heard") {
    for (int s = 1; s <= 9; ++s) strengths.push_back(s);
  }
  // The not-heard circles go last, on top of the heard ones.
  if (ps.DfPlot == "DF" || ps.DfPlot == "NotHrd") strengths.push_back(0);
  const StationTables& t = k.st;
  // PCount is used as the last index, not a count: PCount 5 visits records 0 to 5. An empty PList
  // gives -1, so the loop is skipped.
  const int top = std::min<int>(t.PCount, static_cast<int>(t.PList.size()) - 1);
  ps.PhgMode = kSignalPlot;
  for (const int s : strengths) {
    for (int i = 0; i <= top; ++i) {
      const std::string& rec = t.PList[static_cast<size_t>(i)];
      if (Mid(rec, plist::ExtensionTag) != "DFS") continue;
      const std::string digit = Mid(rec, plist::ExtensionValue.col, 1);
      if (digit.size() != 1 || digit[0] != static_cast<char>('0' + s)) continue;
      float range = 0;
      const float mark = i < static_cast<int>(t.MarkFlag.size()) ? t.MarkFlag[static_cast<size_t>(i)] : 0;
      DrwUnit(k, range, rec, mark, ps.ShowJust, static_cast<float>(s), 0);
    }
  }
  ps.PhgMode = kAfterDfPlot;
}

}  // namespace kv
