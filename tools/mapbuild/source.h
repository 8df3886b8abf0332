// Reading GIS data through GDAL/OGR: any vector source it opens (shapefile,
// GeoJSON, TopoJSON, GeoPackage, OpenStreetMap extracts ...). Geometries
// come back in longitude/latitude (WGS 84, east positive); polygons give
// their rings as lines.
#pragma once

#include <string>
#include <vector>

#include "tools/mapbuild/geometry.h"
#include "tools/mapbuild/labels.h"

namespace kv::mapbuild {

// "SOURCE" or "SOURCE:LAYER", and an optional OGR SQL attribute filter.
struct LayerRef {
  std::string source;
  std::string layer;  // empty: the source's first layer
  std::string where;
};

// Splits "SOURCE[:LAYER]". A colon followed by a path separator (a drive
// or URL form) is part of the source.
LayerRef ParseLayerRef(const std::string& text);

// All lines of the layer's features that touch the box (every feature when
// box is null). Empty geometries are skipped.
bool ReadLines(const LayerRef& ref, const GeoBox* box, std::vector<GeoLine>& lines, std::string& error);

// The extent of the layer's (filtered) features.
bool ReadExtent(const LayerRef& ref, GeoBox& extent, std::string& error);

// Point features inside the box as places: the name from nameField, the
// importance from rankField (0 where missing).
bool ReadPlaces(const LayerRef& ref, const std::string& nameField, const std::string& rankField,
                const GeoBox& box, std::vector<Place>& places, std::string& error);

}  // namespace kv::mapbuild
