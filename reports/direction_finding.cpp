#include "reports/direction_finding.h"

namespace kv {

void BeamHeadingTimeout(Kivo&) {}
void PhgEntry(Kivo&) {}
void DfBearingEntry(Kivo&) {}
void PlotDfStations(Kivo&) {}
void FadeDfPlot(Kivo&) {}
void PlotRangeRings(Kivo&) {}

}  // namespace kv
