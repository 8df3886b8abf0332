#include "map/plot.h"

#include "executive/program.h"

namespace kv {

void DrwUnit(Kivo&, float&, const std::string&, float, const std::string&, float, int) {}
void PlotAllStations(Kivo&) {}

}  // namespace kv
