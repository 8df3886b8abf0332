// A quick look at a map file: the map drawn as KIVO projects it (640x350,
// the view's centre and range, the feature colours of the 16-colour
// palette) into a PNG, with a small cross at every label shown at that
// range. For checking a map set by eye; no text is drawn.
#pragma once

#include <string>

#include "map/format/mapfile.h"

namespace kv::mapbuild {

// viewLon west positive, as KIVO keeps it.
bool WritePreview(const MapFile& map, double viewLat, double viewLon, double viewRange, const std::string& pngPath,
                  std::string& error);

}  // namespace kv::mapbuild
