/*
 * Works on a map's whole list of records: thinning, trimming, joining and rescaling it, and taking
 * in features of another map. A record with X 0 starts a feature and carries its colour in Y, so
 * the passes walk the list in order and treat such records apart, and a converted point must not
 * end up with X 0. Imports run in three steps: SelectForeign converts and clips,
 * ImportableFeatures sifts, and AppendFeatures stores. Passes that remove points from an EditMap
 * set its pointer anew afterwards.
 */
#include "editor/bulk.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv {

namespace {

// A converted coordinate as a record holds it; false when off the grid.
bool Storable(double v, int16_t& out) {
  // NaN would slip through the range test below, since its comparisons are false.
  if (!std::isfinite(v)) return false;
  const double r = std::round(v);
  // The range is tested after rounding: 32767.4 fits as 32767, 32767.5 becomes 32768 and is
  // refused.
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return false;
  out = static_cast<int16_t>(r);
  return true;
}

// The slope of a segment on the screen, held between 0.2 and 5 either way
// so near-horizontal and near-vertical lines compare as equals.
double ClampedSlope(double dx, double dy) {
  if (dx == 0) dx = 0.01;
  double s = dy / dx;
  if (s == 0) s = 0.05;
  if (std::fabs(s) < 0.2) s = std::copysign(0.2, s);
  if (std::fabs(s) > 5) s = std::copysign(5.0, s);
  return s;
}

}  // namespace

BorderBox BorderOf(const MapFile& f, double viewLat) {
  BorderBox b;
  const double ppd = UsablePpd(f.PixPerDeg());
  b.x0 = ppd * (static_cast<double>(f.OriginLon()) - f.header[kCentreLon]);
  b.y0 = ppd * (static_cast<double>(f.OriginLat()) - f.header[kCentreLat]);
  const double range = std::isfinite(f.header[kMapRange]) ? std::fabs(f.header[kMapRange]) : 0;
  b.h = ppd * range / 60;
  const double c = CosDegrees(viewLat);
  // Near a pole the cosine is almost 0 and the width would blow up, so it falls back to the
  // height. With ppd 60, range 30 and latitude 60, h is 30 and w is 60.
  b.w = c > 1e-6 ? b.h / c : b.h;
  return b;
}

// Walks the records with the previous point in x1, y1 and the slope last worked out in p. From a
// feature's third point on, each new point decides the fate of the one before it, which is why a
// feature's first and last points stay. z counts drops in a row.
FilterResult FilterPoints(EditMap& m, const Scale& s, double ratio, bool remove) {
  FilterResult out;
  if (!(ratio > 1) || !std::isfinite(ratio)) ratio = kDefaultFilterRatio;
  double x1 = 0, y1 = 0, p = 0;
  int c = 0, z = 0;
  int i = 1;
  while (i <= m.Count() - 1) {
    const MapPoint& r = m.Rec(i);
    const double x2 = ScreenXOfMap(s, r.x), y2 = ScreenYOfMap(s, r.y);
    if (r.x == 0) {
      c = 0;
      ++out.points;
      ++out.saved;
      ++i;
      continue;
    }
    ++c;
    if (c <= 2) {
      p = 0;
      ++out.points;
      ++out.saved;
      out.spots.push_back({x2, y2, FilterMark::FeaturePoint});
      x1 = x2;
      y1 = y2;
      ++i;
      continue;
    }
    const double dx = x1 - x2, dy = y1 - y2;
    double t = 0, slope = 0;
    if (dx == 0 && dy == 0) {
      t = ratio;
      slope = p;
      out.spots.push_back({x2, y2, FilterMark::Repeated});
    } else {
      slope = ClampedSlope(dx, dy);
      const bool flat = std::fabs(slope) <= 0.2 && std::fabs(p) <= 0.2;
      const bool steep = std::fabs(slope) >= 5 && std::fabs(p) >= 5;
      // At ratio 1.2 a quotient from 0.83 to 1.2 is straight: slopes 1 and 0.9 give 1.11 and the
      // point may go, 1 and 0.5 give 2 and it stays. Opposite signs give a negative quotient, so
      // it stays, unless both are flat or both steep.
      t = flat || steep ? 1 : p / slope;
      // A long segment is never judged straight: the corner may be far off.
      if (std::fabs(dx) > 50 * s.u || std::fabs(dy) > 30 * s.u) t = 0;
    }
    const bool last = i + 1 > m.Count() || m.IsStart(i + 1);
    // Four in a row at most, so a long gentle curve keeps its shape.
    if (t > ratio || t < 1 / ratio || last || z >= 4) {
      ++out.saved;
      out.spots.push_back({x1, y1, FilterMark::Kept});
      z = 0;
      ++i;
    } else {
      out.spots.push_back({x1, y1, FilterMark::Dropped});
      ++out.dropped;
      ++z;
      if (remove) {
        // Record i - 1 sits at index i - 2. After the erase, i already names the next record, so
        // it is not advanced.
        m.file.points.erase(m.file.points.begin() + (i - 2));
        ++m.mods;
      } else {
        ++i;
      }
    }
    x1 = x2;
    y1 = y2;
    p = slope;
    ++out.points;
  }
  if (remove && out.dropped > 0) PlacePointer(m, std::min(m.pointer, m.Count() - 1), -1);
  return out;
}

TrimResult TrimPoints(EditMap& m, const BorderBox& box) {
  TrimResult out;
  int i = 2;
  while (i <= m.Count() - 1) {
    if (m.IsStart(i) || m.IsStart(i - 1)) {
      ++i;
      continue;
    }
    const MapPoint& r = m.Rec(i);
    if (!box.Outside(r.x, r.y)) {
      ++i;
      continue;
    }
    m.pointer = i;
    DeletePoint(m);
    ++out.points;
    // The same place is looked at again: it holds the next record now, or
    // an earlier one when a feature went whole.
    i = std::max(2, std::min(i, m.Count() - 1));
  }
  ResetPointer(m);
  return out;
}

int TrimLabels(EditMap& m, double viewLat) {
  const MapFile& f = m.file;
  const double range = std::isfinite(f.header[kMapRange]) ? std::fabs(f.header[kMapRange]) : 0;
  const double c = CosDegrees(viewLat);
  // Labels hold degrees, so this box is in degrees too, unlike the one of BorderOf; a label
  // exactly on its edge stays.
  const double dLat = range / 60, dLon = c > 1e-6 ? range / (60 * c) : dLat;
  const double lat = f.header[kCentreLat], lon = f.header[kCentreLon];
  int removed = 0;
  auto& labels = m.file.labels;
  for (size_t i = 0; i < labels.size();) {
    const MapLabel& l = labels[i];
    if (l.lon < lon - dLon || l.lon > lon + dLon || l.lat < lat - dLat || l.lat > lat + dLat) {
      labels.erase(labels.begin() + static_cast<long>(i));
      ++removed;
      ++m.mods;
    } else {
      ++i;
    }
  }
  return removed;
}

int JoinFeatures(EditMap& m) {
  int joins = 0;
  int colour = -1;
  for (int i = 1; i + 2 <= m.Count();) {
    const MapPoint& r = m.Rec(i);
    if (r.x == 0) {
      colour = r.y;
      ++i;
      continue;
    }
    const MapPoint& next = m.Rec(i + 1);
    const MapPoint& after = m.Rec(i + 2);
    if (next.x == 0 && next.y == colour && i + 2 < m.Count() && after.x == r.x && after.y == r.y) {
      const size_t feature = static_cast<size_t>(m.FeatureOf(i));
      // Records i + 1 and i + 2 go: the second feature's start and its repeat of the shared point.
      // Index i is record i + 1.
      m.file.points.erase(m.file.points.begin() + i, m.file.points.begin() + i + 2);
      if (feature <= m.file.names.size()) m.file.names.erase(m.file.names.begin() + static_cast<long>(feature - 1));
      ++m.mods;
      ++joins;
      continue;  // record i again: the next feature may meet it too
    }
    ++i;
  }
  if (joins) ResetPointer(m);
  return joins;
}

ConvertResult ConvertMap(MapFile& f, double newPpd, float newLat, float newLon) {
  ConvertResult out;
  if (!(newPpd > 0) || !std::isfinite(newPpd)) return out;
  const double oldPpd = UsablePpd(f.PixPerDeg());
  const double r = newPpd / oldPpd;
  // The shift is measured in old pixels, then scaled. From 100 pixels per degree and origin
  // longitude 80 to 200 and 79, the shift is 100 and r is 2, so X 150 becomes 100.
  const double shiftX = oldPpd * (static_cast<double>(f.OriginLon()) - newLon);
  const double shiftY = oldPpd * (static_cast<double>(f.OriginLat()) - newLat);
  // All work goes into a copy, so a single misfit leaves the map untouched while the loop still
  // counts every misfit.
  std::vector<MapPoint> points = f.points;
  for (MapPoint& pt : points) {
    if (pt.x == 0) continue;
    MapPoint q;
    if (!Storable((pt.x - shiftX) * r, q.x) || !Storable((pt.y - shiftY) * r, q.y)) {
      ++out.offGrid;
      continue;
    }
    if (q.x == 0) {
      // X 0 would turn the point into a start record, so it moves to 1 and is reported.
      q.x = 1;
      out.zeroXs.push_back(q.y);
    }
    pt = q;
  }
  if (out.offGrid) return out;
  f.points = std::move(points);
  f.header[kOriginLat] = newLat;
  f.header[kOriginLon] = newLon;
  f.header[kPixPerDeg] = static_cast<float>(newPpd);
  out.ok = true;
  return out;
}

ForeignSelection SelectForeign(const MapFile& other, int colour, const MapFile& into, const BorderBox& box) {
  ForeignSelection out;
  const double p2 = UsablePpd(other.PixPerDeg());
  const double r = UsablePpd(into.PixPerDeg()) / p2;
  const double shiftX = p2 * (static_cast<double>(other.OriginLon()) - into.OriginLon());
  const double shiftY = p2 * (static_cast<double>(other.OriginLat()) - into.OriginLat());
  ForeignFeature* cur = nullptr;
  size_t feature = 0;
  const size_t n = other.points.size();
  for (size_t i = 0; i < n; ++i) {
    const MapPoint& pt = other.points[i];
    if (pt.x == 0) {
      cur = nullptr;
      // Unwanted colours are counted too, so that names stay matched to their features.
      ++feature;
      if (i + 1 == n) break;  // the end record
      if (colour != 0 && pt.y != colour) continue;
      out.features.push_back({pt.y, feature <= other.names.size() ? other.names[feature - 1] : "", {}, false});
      // Taken anew after each push_back, which may move the earlier features in memory.
      cur = &out.features.back();
      continue;
    }
    if (!cur) continue;  // points before any feature, or of an unwanted colour
    MapPoint q;
    if (!Storable((pt.x - shiftX) * r, q.x) || !Storable((pt.y - shiftY) * r, q.y)) {
      ++out.offGrid;
      cur->lastOutside = true;
      continue;
    }
    if (q.x == 0) {
      q.x = 1;
      out.zeroXs.push_back(q.y);
    }
    cur->lastOutside = box.Outside(q.x, q.y);
    if (cur->points.size() >= 2 && cur->lastOutside) {
      ++out.outside;
      continue;
    }
    cur->points.push_back(q);
  }
  return out;
}

std::vector<ForeignFeature> ImportableFeatures(const ForeignSelection& s) {
  std::vector<ForeignFeature> out;
  for (const ForeignFeature& f : s.features) {
    if (f.points.size() < 2) continue;
    // Points in, in, out leave two taken with the last one outside, and the feature is left out;
    // in, in, out, in takes three and stays.
    if (f.points.size() == 2 && f.lastOutside) continue;
    out.push_back(f);
  }
  return out;
}

EditResult AppendFeatures(EditMap& m, const std::vector<ForeignFeature>& features) {
  size_t records = 0;
  // One start record goes before each feature's points. Both limits are checked before the first
  // append, so that a refusal leaves the map as it was.
  for (const ForeignFeature& f : features) records += 1 + f.points.size();
  if (m.file.points.size() + records > static_cast<size_t>(kMaxEditPoints)) return EditResult::PointsFull;
  if (m.file.names.size() + features.size() > static_cast<size_t>(kMaxEditNames)) return EditResult::NamesFull;
  for (const ForeignFeature& f : features) {
    const int colour = f.colour >= 1 && f.colour <= 15 ? f.colour : 15;
    const EditResult r = NewFeaturePoints(m, f.name, colour, f.points);
    if (r != EditResult::Done) return r;  // checked above; kept for safety
  }
  return EditResult::Done;
}

}  // namespace kv
