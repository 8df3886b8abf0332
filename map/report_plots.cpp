#include "map/report_plots.h"

namespace kv {

void PlotHeardStations(Kivo&, bool) {}

}  // namespace kv
