// Reading GIS data through GDAL/OGR: any vector source it opens (shapefile,
// GeoJSON, TopoJSON, GeoPackage, OpenStreetMap extracts ...). Geometries
// come back in longitude/latitude (WGS 84, east positive); polygons give
// their rings as lines.
//
// Built only where GDAL is found (library kivo_gisread), for the map-set
// builder and for PLANKO's import; KIVO itself never links it.
#pragma once

#include <string>
#include <vector>

namespace kv::gis {

struct GeoPoint {
  double lon = 0;  // east positive
  double lat = 0;
};

using GeoLine = std::vector<GeoPoint>;

// A geographic box.
struct GeoBox {
  double west = 0, south = 0, east = 0, north = 0;
  bool Contains(const GeoPoint& p) const {
    return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north;
  }
  bool Valid() const { return east > west && north > south; }
};

// A named point of a source: a town, a peak.
struct Place {
  std::string name;
  double lat = 0;
  double lon = 0;  // east positive
  double rank = 0; // larger is more important
};

// Cuts out the edges that world data adds where it splits a shape at the
// date line (a jump across it, or a run along +-180 degrees) or closes it
// along the south pole; drawing them would put false lines on a map.
std::vector<GeoLine> DropArtificialEdges(const GeoLine& line);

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

// A line with the name its feature carries (empty where it has none).
struct NamedLine {
  std::string name;
  GeoLine line;
};

// As ReadLines, each line with its feature's value of the name field. An
// empty nameField takes the field "name" when the layer has one (else no
// names); a field asked for that the layer lacks is an error.
bool ReadNamedLines(const LayerRef& ref, const GeoBox* box, const std::string& nameField,
                    std::vector<NamedLine>& lines, std::string& error);

// The extent of the layer's (filtered) features.
bool ReadExtent(const LayerRef& ref, GeoBox& extent, std::string& error);

// Point features inside the box as places: the name from nameField, the
// importance from rankField (0 where missing).
bool ReadPlaces(const LayerRef& ref, const std::string& nameField, const std::string& rankField,
                const GeoBox& box, std::vector<Place>& places, std::string& error);

}  // namespace kv::gis
