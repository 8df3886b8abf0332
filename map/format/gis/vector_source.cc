/*
 * Reads vector layers through GDAL and hands back lines, an extent or places in
 * longitude/latitude. Each reader first calls Open, which picks the layer, sets its filters and
 * prepares a transformation if the layer is projected. It then walks the features, taking each
 * geometry through LonLatGeometry, and the line readers flatten it with AddLines. Results are
 * appended to the caller's vector, while failures return false with a message in error.
 */
#include "map/format/gis/vector_source.h"

#include <gdal/gdal.h>
#include <gdal/ogrsf_frmts.h>

#include <cmath>
#include <memory>

namespace kv::gis {

namespace {

struct DatasetCloser {
  void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

struct FeatureDeleter {
  void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtr = std::unique_ptr<OGRFeature, FeatureDeleter>;

// An open layer with its filter set, and the transformation to longitude/latitude.
struct OpenLayer {
  // Owns the layer: the pointer below is borrowed and valid only while the dataset is open.
  Dataset dataset;
  OGRLayer* layer = nullptr;
  std::unique_ptr<OGRCoordinateTransformation> toLonLat;  // null when already lon/lat
};

bool Open(const LayerRef& ref, const GeoBox* box, OpenLayer& out, std::string& error) {
  GDALAllRegister();  // registers the drivers once; later calls return at once
  // Keeps GDAL from printing its own message, as the caller gets one in error. Each push needs its
  // pop, or the quiet handler would stay in force for later GDAL calls.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  out.dataset.reset(static_cast<GDALDataset*>(
      GDALOpenEx(ref.source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  CPLPopErrorHandler();
  if (!out.dataset) {
    error = "cannot open " + ref.source + " as vector data";
    return false;
  }
  // Without a layer name the first layer is taken.
  out.layer = ref.layer.empty() ? out.dataset->GetLayer(0) : out.dataset->GetLayerByName(ref.layer.c_str());
  if (!out.layer) {
    error = ref.source + " has no layer " + (ref.layer.empty() ? "at all" : "\"" + ref.layer + "\"");
    if (out.dataset->GetLayerCount() > 0) {
      error += " (layers:";
      for (OGRLayer* l : out.dataset->GetLayers()) error += std::string(" ") + l->GetName();
      error += ")";
    }
    return false;
  }
  if (!ref.where.empty()) {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRErr err = out.layer->SetAttributeFilter(ref.where.c_str());
    std::string why = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    if (err != OGRERR_NONE) {
      error = "bad attribute filter for " + ref.source + ": " + ref.where + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
  }
  const OGRSpatialReference* srs = out.layer->GetSpatialRef();
  // A layer with no reference system is taken as longitude/latitude, and any geographic one is
  // used as it stands, without a datum shift.
  bool lonLat = !srs || srs->IsGeographic();
  if (!lonLat) {
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Keeps longitude in x and latitude in y. By the authority's axis order WGS84 puts latitude
    // first, and the getX and getY calls below would then be swapped.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    out.toLonLat.reset(OGRCreateCoordinateTransformation(srs, &wgs84));
    if (!out.toLonLat) {
      error = "cannot transform " + ref.source + " to longitude/latitude";
      return false;
    }
  } else if (box) {
    // The box is in degrees, so it can filter only layers that are in degrees too; a projected
    // layer is read whole. The filter selects features but does not cut them, so returned lines
    // may run outside the box.
    out.layer->SetSpatialFilterRect(box->west, box->south, box->east, box->north);
  }
  return true;
}

// Recurses through collections and polygons down to simple lines, so one feature can add several
// entries. Holes count as lines just like outer rings. A null or empty geometry adds nothing.
void AddLines(const OGRGeometry* g, std::vector<GeoLine>& lines) {
  if (!g || g->IsEmpty()) return;
  switch (wkbFlatten(g->getGeometryType())) {
    case wkbLineString:
    case wkbLinearRing: {
      const auto* ls = g->toLineString();
      GeoLine line;
      line.reserve(ls->getNumPoints());
      for (int i = 0; i < ls->getNumPoints(); ++i) line.push_back({ls->getX(i), ls->getY(i)});
      for (GeoLine& part : DropArtificialEdges(line)) lines.push_back(std::move(part));
      return;
    }
    case wkbPolygon: {
      const auto* p = g->toPolygon();
      for (const OGRLinearRing* ring : *p) AddLines(ring, lines);
      return;
    }
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection: {
      const auto* c = g->toGeometryCollection();
      for (const OGRGeometry* part : *c) AddLines(part, lines);
      return;
    }
    default:
      if (OGR_GT_IsCurve(g->getGeometryType()) || OGR_GT_IsSurface(g->getGeometryType()) ||
          wkbFlatten(g->getGeometryType()) == wkbMultiCurve ||
          wkbFlatten(g->getGeometryType()) == wkbMultiSurface) {
        // Curves are approximated by straight segments and sent round again, for example a curve
        // polygon as a plain polygon. The type must have changed, otherwise the recursion would
        // arrive here again without end.
        std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
        if (linear && wkbFlatten(linear->getGeometryType()) != wkbFlatten(g->getGeometryType()))
          AddLines(linear.get(), lines);
      }
      return;  // points carry no lines
  }
}

// The feature's geometry in longitude/latitude, or null.
std::unique_ptr<OGRGeometry> LonLatGeometry(OGRFeature& f, OpenLayer& open) {
  OGRGeometry* g = f.GetGeometryRef();
  if (!g) return nullptr;
  // The feature owns its geometry and transform works in place, so a copy is changed. If the
  // transformation fails the result is null and the callers get nothing from that feature.
  std::unique_ptr<OGRGeometry> copy(g->clone());
  if (open.toLonLat && copy->transform(open.toLonLat.get()) != OGRERR_NONE) return nullptr;
  return copy;
}

}  // namespace

// Passes an empty field name, so a layer without names is no error. Lines are collected apart
// first, which leaves the caller's vector untouched on failure.
bool ReadLines(const LayerRef& ref, const GeoBox* box, std::vector<GeoLine>& lines, std::string& error) {
  std::vector<NamedLine> named;
  if (!ReadNamedLines(ref, box, "", named, error)) return false;
  lines.reserve(lines.size() + named.size());
  for (NamedLine& n : named) lines.push_back(std::move(n.line));
  return true;
}

bool ReadNamedLines(const LayerRef& ref, const GeoBox* box, const std::string& nameField,
                    std::vector<NamedLine>& lines, std::string& error) {
  OpenLayer open;
  if (!Open(ref, box, open, error)) return false;
  // With no field asked for, "name" is tried and may be missing, which gives empty names; a field
  // the caller did ask for must exist.
  const int nameIndex = open.layer->GetLayerDefn()->GetFieldIndex(nameField.empty() ? "name" : nameField.c_str());
  if (nameIndex < 0 && !nameField.empty()) {
    error = ref.source + " has no field \"" + nameField + "\"";
    return false;
  }
  open.layer->ResetReading();
  std::vector<GeoLine> parts;
  for (FeaturePtr f(open.layer->GetNextFeature()); f; f.reset(open.layer->GetNextFeature())) {
    auto g = LonLatGeometry(*f, open);
    parts.clear();
    AddLines(g.get(), parts);
    const std::string name =
        nameIndex >= 0 && f->IsFieldSetAndNotNull(nameIndex) ? f->GetFieldAsString(nameIndex) : std::string();
    // Every part of a feature carries the same name, so a name may occur in several entries.
    for (GeoLine& part : parts) lines.push_back({name, std::move(part)});
  }
  return true;
}

// Merges the envelopes of the features themselves, after the attribute filter and the
// transformation, so only what ref.where selects counts. The extent is written only on success; a
// layer with no usable geometry is an error.
bool ReadExtent(const LayerRef& ref, GeoBox& extent, std::string& error) {
  OpenLayer open;
  if (!Open(ref, nullptr, open, error)) return false;
  bool any = false;
  OGREnvelope all;
  open.layer->ResetReading();
  for (FeaturePtr f(open.layer->GetNextFeature()); f; f.reset(open.layer->GetNextFeature())) {
    auto g = LonLatGeometry(*f, open);
    if (!g || g->IsEmpty()) continue;
    OGREnvelope e;
    g->getEnvelope(&e);
    all.Merge(e);
    any = true;
  }
  if (!any) {
    error = "no features in " + ref.source + (ref.where.empty() ? "" : " where " + ref.where);
    return false;
  }
  extent = {all.MinX, all.MinY, all.MaxX, all.MaxY};
  return true;
}

bool ReadPlaces(const LayerRef& ref, const std::string& nameField, const std::string& rankField,
                const GeoBox& box, std::vector<Place>& places, std::string& error) {
  OpenLayer open;
  if (!Open(ref, &box, open, error)) return false;
  OGRFeatureDefn* defn = open.layer->GetLayerDefn();
  // Both fields are checked before any feature is read, so a wrong field name adds no places.
  // Without a rank field the index stays -1 and each place gets rank 0.
  int nameIndex = defn->GetFieldIndex(nameField.c_str());
  int rankIndex = rankField.empty() ? -1 : defn->GetFieldIndex(rankField.c_str());
  if (nameIndex < 0) {
    error = ref.source + " has no field \"" + nameField + "\"";
    return false;
  }
  if (!rankField.empty() && rankIndex < 0) {
    error = ref.source + " has no field \"" + rankField + "\"";
    return false;
  }
  open.layer->ResetReading();
  for (FeaturePtr f(open.layer->GetNextFeature()); f; f.reset(open.layer->GetNextFeature())) {
    auto g = LonLatGeometry(*f, open);
    if (!g || g->IsEmpty()) continue;
    OGRPoint p;
    if (wkbFlatten(g->getGeometryType()) == wkbPoint) {
      // A point is used directly; any other shape is reduced to its centroid, and skipped if none
      // can be computed.
      p = *g->toPoint();
    } else if (g->Centroid(&p) != OGRERR_NONE) {
      continue;
    }
    GeoPoint at{p.getX(), p.getY()};
    // Needed even after the filter in Open: projected layers were not filtered, and a shape that
    // touches the box can have its centroid outside.
    if (!box.Contains(at)) continue;
    Place place{f->GetFieldAsString(nameIndex), at.lat, at.lon,
                rankIndex >= 0 ? f->GetFieldAsDouble(rankIndex) : 0};
    places.push_back(std::move(place));
  }
  return true;
}

}  // namespace kv::gis
