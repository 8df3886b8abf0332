// The GIS source reader, shared with PLANKO's import (map/format/gis).
#pragma once

#include "map/format/gis/vector_source.h"
#include "tools/mapbuild/geometry.h"
#include "tools/mapbuild/labels.h"

namespace kv::mapbuild {

using gis::LayerRef;
using gis::ParseLayerRef;
using gis::ReadExtent;
using gis::ReadLines;
using gis::ReadPlaces;

}  // namespace kv::mapbuild
