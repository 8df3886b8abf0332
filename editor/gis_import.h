// GIS vector sources (shapefile, GeoJSON, GeoPackage, OpenStreetMap
// extracts ...) as a source for the import: their lines and polygon rings
// cut at the map's border, in this map's grid. Needs PLANKO built with GDAL.
#pragma once

#include <string>

#include "editor/bulk.h"

namespace kv {

// True when the GIS reader (the kivo-mapbuild package's plug-in) can be
// loaded; otherwise *why says what is missing.
bool GisImportAvailable(std::string* why = nullptr);
// True when the name the import was given is a GIS source ("SOURCE" with a
// GIS extension, optionally ":LAYER") rather than a map file.
bool IsGisSource(const std::string& name);
// The source's lines cut to the border box of `into` (in into's map
// units), as a map of into's origin and scale: one feature of colour per
// part of a line inside the border, so a line that leaves and comes back
// gives several. Each is named by its source feature's nameField ("name"
// when empty and the layer has one), else after the layer. False with a
// message when the source cannot be read.
struct GisRead {
  int lines = 0;
  int offGrid = 0;  // points beyond the 16-bit grid, left out
};
bool ReadGisAsMap(const std::string& source, const std::string& nameField, const MapFile& into,
                  const BorderBox& border, int colour, MapFile& out, GisRead& info, std::string& error);

}  // namespace kv
