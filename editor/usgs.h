// Line data of the USGS 2,000,000:1 digital line graphs (category files
// ".GRF"): reading, the rank limits of each category, and the filter that
// drops points lying on a nearly straight line; the U and Alt-U commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/planko.h"

namespace kv {

constexpr int kGrfRecord = 20;        // characters per record, no line ends
constexpr int kMaxUsgsFeatures = 1899;

struct GrfLine {
  std::string id;    // characters 1-7 of the header record, trailing blanks removed
  int rank = 0;      // 8-9, the major code
  std::string code;  // 16-20
  std::vector<TrackPoint> points;  // degrees, west positive
};
struct GrfRead {
  std::vector<GrfLine> lines;
  int badRecords = 0;    // header or coordinate records that do not read, skipped
  bool cutShort = false; // the file ends inside a line (that line is left out)
};
GrfRead ParseGrf(std::string_view data);

// The category of a file: the first two letters of its name, upper-cased.
std::string GrfCategory(std::string_view fileName);
bool RankKept(std::string_view category, int rank);
int GrfColour(std::string_view category, int rank);
std::string GrfFeatureName(const GrfLine& line);

// How a line's points become map points.
struct GrfFilter {
  double ppd = 900;
  float originLat = 0, originLon = 0;
  double ratio = 1.2;
  // Overlay: the display window in degrees; load: the map-unit bounds.
  bool useWindow = false;
  double latLow = 0, latHigh = 0, lonLow = 0, lonHigh = 0;
  long xLow = 1, xHigh = 1512, yLow = 1, yHigh = 1000;
};
// The shortest segment the filter judges, in degrees.
double GrfShortestSegment(double ppd);
struct GrfMark {
  MapPoint at;
  int colour;
};
struct GrfFiltered {
  std::vector<MapPoint> stored;
  std::vector<GrfMark> marks;  // first points (9), dropped (4), kept (14)
};
GrfFiltered FilterGrfLine(const GrfLine& line, const GrfFilter& f);

// U (load false: drawn only) and Alt-U.
void UsgsCommand(Planko& p, bool load);

}  // namespace kv
