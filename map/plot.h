// Station plotting: one PList station on the map.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

// Draws the station of record. replayRange: in, non-zero for a replayed
// track step; out, the power-height-gain range in miles when a range
// circle was computed. mark is the station's MarkFlag (-1 forces it to be
// shown), filter the show-just filter, plotIndex the DF plot colour index,
// mode 0 ordinary, 1 a station just updated, 2 its previous position;
// label replaces the callsign as the station's label when not empty (and
// blanks what is left of a callsign label drawn there before).
void DrwUnit(Kivo& k, float& replayRange, const std::string& record, float mark,
             const std::string& filter, float plotIndex, int mode, std::string_view label = {});
// Replots every station of PList after a map redraw.
void PlotAllStations(Kivo& k);


// Age in hours (0 to 48) of an 8-character time field: the receive time
// " DDHHMM " of columns 10-17 or the report prefix of columns 18-25,
// against the current receive stamp.
float StationAge(const Kivo& k, std::string_view field);

// Course, speed and the range and DF fields of a record.
struct ExtensionData {
  float course = 0;
  float speed = 0;
  std::string courseText = "000";  // three characters
  std::string speedText = "000";
  std::string rangeField;          // "PHGphgd" or "DFSphgd"
  std::string dfBearing;           // DF stations: columns 53-55
  std::string dfQuality;           // DF stations: columns 57-59
};
ExtensionData ExtensionFields(const std::string& record);

// The power-height-gain figures of a seven-character range field.
struct RangeCircle {
  float power = 0, height = 0, gain = 0, direction = 0;
  float range = 0;  // miles
};
// dfSignalPlot: the DF signal plot, where a DFS field's power is 10 / p^2.
RangeCircle RangeFigures(const std::string& field, bool dfSignalPlot);

// Follows a tracked station: re-centres the view when the station leaves
// the middle of the screen; true when the centre moved (the caller then
// redraws the map). force is set for replayed positions.
bool AutoTrack(Kivo& k, float lat, float lon, bool force);

// The "J" command: asks which stations to show; true when the filter
// changed (the caller redraws the map or filters the list).
bool ShowJustMenu(Kivo& k);
// The notice that tells which stations are shown, after a replot.
void ShowJustNote(Kivo& k);

// The callsign label beside a station point (x, y); a label shorter than
// width is followed by blanks up to it (over a longer label drawn before).
void CallLabel(Kivo& k, float x, float y, const std::string& symbol, float age, float mark,
               const std::string& text, int colour, int width = 0);

}  // namespace kv
