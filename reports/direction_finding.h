// Direction finding: bearings, power-height-gain and the DF plots.
#pragma once

namespace kv {

struct Kivo;

// The beam heading cancelled 3 hours after a temporary bearing.
void BeamHeadingTimeout(Kivo& k);
// INPUTS PwrHtGain.
void PhgEntry(Kivo& k);
// INPUTS DF.
void DfBearingEntry(Kivo& k);
// PLOTS DF.
void PlotDfStations(Kivo& k);
// PLOTS FadeDF.
void FadeDfPlot(Kivo& k);
// PLOTS RngRngs.
void PlotRangeRings(Kivo& k);

}  // namespace kv
