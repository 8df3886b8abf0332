// The exported entry of the GIS reader plug-in (built as kivo-gisread.so).
#include "map/format/gis/plugin.h"

extern "C" __attribute__((visibility("default"))) const kv::gis::ReaderPlugin* kivo_gis_reader_plugin() {
  static const kv::gis::ReaderPlugin plugin{kv::gis::kReaderPluginVersion, &kv::gis::ReadNamedLines};
  return &plugin;
}
