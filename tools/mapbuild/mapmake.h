// Assembling one map file from lines and places already read: the map's
// box and grid, clipping, the line network, the fit to the point budget,
// and the labels.
#pragma once

#include <string>
#include <vector>

#include "map/format/mapfile.h"
#include "tools/mapbuild/geometry.h"
#include "tools/mapbuild/labels.h"
#include "tools/mapbuild/simplify.h"

namespace kv::mapbuild {

// The lines of one layer, all of one feature colour (1..15).
struct LineLayer {
  int colour = 0;
  std::string name;  // the features' reference name
  bool background = false;  // gets only the point budget the other layers leave
  std::vector<GeoLine> lines;
};

struct MapBuildOptions {
  std::string title;           // goes into the kind line
  size_t pointBudget = kKivoMaxPoints;
  size_t maxLabels = kKivoMaxLabels;
  // The map holds lines beyond its area: KIVO picks a map whose area holds
  // the view's range north, south, east and west, but the 640x350 screen
  // shows about 1.05 times the range up and down and 1.4 times it across.
  double latOverdraw = 1.1;
  double lonOverdraw = 1.45;
  double ringPixels = 2;
  // Edges of a later layer within this many miles of an earlier layer's
  // lines all along are left out (0: only exact shared edges).
  double nearMiles = 0;       // closed rings smaller than this many screen pixels
                               // at half the map's range are dropped
};

struct BuiltMap {
  MapFile file;
  FitResult fit;
  size_t placesOffered = 0;
};

// Layers are in priority order: where two layers draw the same edge, the
// first keeps it.
BuiltMap BuildMap(const MapArea& area, const std::vector<LineLayer>& layers, const std::vector<Place>& places,
                  const MapBuildOptions& options);

// The kind line of a generated map; its first 14 characters mark it as
// machine-generated for the editor.
std::string GeneratedKind(const std::string& title);

}  // namespace kv::mapbuild
