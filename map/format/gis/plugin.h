// The GIS reader as a plug-in: PLANKO loads it when an import names a GIS
// source, so that the kivo package needs no GDAL; the kivo-mapbuild
// package installs it.
#pragma once

#include <string>
#include <vector>

#include "map/format/gis/vector_source.h"

namespace kv::gis {

// Raised whenever the table below changes: a plug-in of another version is
// refused rather than called wrongly.
constexpr int kReaderPluginVersion = 1;

struct ReaderPlugin {
  int version = kReaderPluginVersion;
  bool (*readNamedLines)(const LayerRef& ref, const GeoBox* box, const std::string& nameField,
                         std::vector<NamedLine>& lines, std::string& error) = nullptr;
};

// The plug-in's one exported symbol.
inline constexpr const char* kReaderPluginSymbol = "kivo_gis_reader_plugin";
// Where it is installed, relative to the directory of the program.
inline constexpr const char* kReaderPluginInstalled = "../lib/kivo/kivo-gisread.so";

// The reader, loaded on the first call (and kept); nullptr with *error
// saying why when it is not installed or does not fit. It is looked for
// only where this program's own installation puts it (and, for a program
// run from its build tree, in that tree), never on a search path.
const ReaderPlugin* LoadReaderPlugin(std::string* error);

}  // namespace kv::gis
