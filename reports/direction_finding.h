// Direction finding: bearings, power-height-gain and the DF plots.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;
class SerialPort;

// The beam heading cancelled 3 hours after a temporary bearing.
void BeamHeadingTimeout(Kivo& k);
// INPUTS PwrHtGain.
void PhgEntry(Kivo& k);
// INPUTS DF.
void DfBearingEntry(Kivo& k);
// The hand-entered bearing (or omni report), its quality and frequency,
// asked for another record than the own one (an object's copy in the
// report editor, 80 columns): the own station's cancel timer, report
// schedule and weather port are not its business.
void DfBearingDialogue(Kivo& k, std::string& record);
// INPUTS Heading: the vehicle heading.
void VehicleHeadingEntry(Kivo& k);
// PLOTS DF.
void PlotDfStations(Kivo& k);
// PLOTS FadeDF.
void FadeDfPlot(Kivo& k);
// PLOTS RngRngs.
void PlotRangeRings(Kivo& k);

// Line of bearing: the latitude and longitude offsets (degrees) of a point
// length miles along bearing; add dLat, subtract dLon (west positive).
void LOBcal(const Kivo& k, double bearing, double length, float& dLat, float& dLon);

// The four PHG digits of the entry dialogue: first = watts (PHG) or the
// signal strength (omni), feet, dB and degrees of best coverage.
std::string PhgDigits(double first, bool omni, double feet, double gain, double direction);

// A typed bearing: "R" relative to the vehicle, "M" magnetic, else true.
// Returns the bearing 0..360, or -1 when a relative bearing has no heading.
int ConvertBearing(const std::string& answer, float heading, float magVariation);

// The vector mean of unit bearings (degrees) plus the vehicle heading:
// the report "BBB/N0Q" with hits digit hits; "" when no bearing counts.
std::string MeanBearingReport(const std::vector<double>& bearings, float heading, int hits);

// Reads the DF unit on port (the second port, or the TNC port with DFSP)
// into the own record (WorkRec, PM 0); false when nothing changed.
bool ReadDfUnit(Kivo& k, SerialPort& port);

// Great-circle distance (nautical miles) and bearing from point 1 to
// point 2 (degrees, west positive).
struct BearingRange {
  double distance = 0;
  double bearing = 0;
};
BearingRange GreatCircle(double lat1, double lon1, double lat2, double lon2);

}  // namespace kv
