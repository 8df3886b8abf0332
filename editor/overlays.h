// References drawn over the map: the track of a history file, the purple
// PPD box; and the new-map dialogue that picks an origin and a scale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/files.h"
#include "editor/planko.h"

namespace kv {

// A new map of this origin and scale: centre 500 / PPD degrees below and
// 756 / PPD right of the origin, range 30000 / PPD.
MapFile NewMapFor(double originLat, double originLon, double ppd);
// Degrees and minutes as typed ("39, 30"): the minutes take the degrees'
// sign; a bare number is degrees.
double OriginDegrees(std::string_view answer);
// The dialogue of NEW in the load dialogue: false when the program ends
// before a map is made.
bool NewMapDialogue(Planko& p);

// One position record of a history file; nothing when the line does not
// hold one.
std::optional<TrackPoint> ParseTrackLine(std::string_view line);
struct TrackRead {
  std::vector<TrackPoint> points;
  int badLines = 0;  // lines without a position, skipped
  int overLimit = 0; // positions beyond the track table
};
TrackRead ParseTrack(std::string_view text, size_t limit = kMaxTrackPoints);
// The same from a file, a line at a time.
TrackRead ReadTrack(TextReader& in, size_t limit = kMaxTrackPoints);

// B and Alt-G.
void PpdBoxCommand(Planko& p);
void TrackCommand(Planko& p);
// After every redraw: the box and the track.
void DrawOverlays(Planko& p);

}  // namespace kv
