/*
 * Runs the whole-map commands on screen: filter, trim, join, import or overlay, and conversion.
 * The asking and drawing are done here, the change itself by the functions of editor/bulk.h, which
 * work on the map in p. The width of the border box depends on the latitude of the view, so
 * trimming and storing an import first centre the view on the map. Import takes a map file or a
 * GIS source, brings either into a MapFile, and from there runs one path for both.
 */
#include "editor/bulk_ui.h"

#include <cmath>

#include "common/text.h"
#include "editor/bulk.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/gis_import.h"
#include "editor/map_files.h"
#include "editor/prompts.h"

namespace kv {

namespace {

// The commands that judge against the border first centre the view on the
// map centre, so the view's latitude is the centre's.
void CentreOnMap(Planko& p) {
  const MapFile& f = p.map.file;
  RedrawAt(p, f.header[kCentreLat], f.header[kCentreLon]);
}

// A GIS source as GDAL opens it: a path as typed; a bare name as a map
// name is (in MAPS), else in the station directory; any other name of the
// station directory as it stands. A ":LAYER" after it stays.
struct GisPath {
  std::string typed;  // the source as the operator named it, without the layer
  std::string file;   // where it is read
  std::string layer;  // ":LAYER" or empty
};
GisPath GisPathFor(const Planko& p, const std::string& name) {
  GisPath g{name, name, ""};
  const size_t colon = name.rfind(':');
  // A colon at index 1 follows a drive letter ("C:..."), and one with a slash after it lies inside
  // a path; neither begins a layer. "roads.gpkg:main" splits into "roads.gpkg" and ":main".
  if (colon != std::string::npos && colon > 1 && name.find_first_of("/\\", colon) == std::string::npos) {
    g.typed = name.substr(0, colon);
    g.layer = name.substr(colon);
  }
  if (name.find('/') != std::string::npos) {
    g.file = g.typed;
  } else if (g.typed.find_first_of("\\:") == std::string::npos && p.io.files.Exists("MAPS\\" + g.typed)) {
    g.file = MapPathFor(p, g.typed).string();
  } else {
    g.file = p.io.files.Resolve(g.typed).string();
  }
  return g;
}

bool CentredOnMap(const Planko& p) {
  const MapFile& f = p.map.file;
  return p.view.centreLat == f.header[kCentreLat] && p.view.centreLon == f.header[kCentreLon];
}

void ShowZeroXs(Planko& p, const std::vector<int>& ys) {
  for (int y : ys) Prompt(p, "ZERO value of X!  Converted to 1," + NumText(y));
}

// The other map's features as the overlay shows them and the import
// draws them while it reads.
void DrawForeign(Planko& p, const std::vector<ForeignFeature>& features) {
  Screen& s = p.io.screen;
  const Scale sc = CurrentScale(p);
  for (const ForeignFeature& f : features) {
    int px = 0, py = 0;
    for (size_t i = 0; i < f.points.size(); ++i) {
      const int x = Pixel(ScreenXOfMap(sc, f.points[i].x)), y = Pixel(ScreenYOfMap(sc, f.points[i].y));
      if (i == 0) {
        s.PSet(x, y, f.colour);
        // The first point gets a small circle and the last a larger one after the loop, so a
        // feature of one point shows both.
        s.Circle(x, y, 2, kLightBlue);
      } else {
        s.Line(px, py, x, y, f.colour);
      }
      px = x;
      py = y;
    }
    if (!f.points.empty()) s.Circle(px, py, 3, kLightGreen);
  }
}

}  // namespace

void Chime(Planko& p) {
  p.io.speaker.Sound(800, 4);
  p.io.speaker.Sound(1500, 3);
  p.io.speaker.Sound(500, 2);
}

void PointFilterCommand(Planko& p, bool remove) {
  const std::string answer = Trim(Ask(p, "Enter slope filter ratio 1.1 to 1.5 (typically 1.2)"));
  // Val reads text without a number as 0, so such an answer fails the test below, while an empty
  // one takes the default.
  double ratio = answer.empty() ? kDefaultFilterRatio : Val(answer);
  if (!(ratio > 1) || !std::isfinite(ratio)) {
    Refuse(p, " The ratio must be above 1 (typically 1.2)");
    return;
  }
  // Slopes are judged in screen pixels, so the same ratio can drop different points at another
  // zoom.
  const FilterResult r = FilterPoints(p.map, CurrentScale(p), ratio, remove);
  // Redraw before marking, or the new picture would wipe the marks. The test mode removed nothing
  // and needs no redraw.
  if (remove && r.dropped > 0) Redraw(p);
  Screen& s = p.io.screen;
  for (const FilterSpot& spot : r.spots) {
    const int x = Pixel(spot.x), y = Pixel(spot.y);
    switch (spot.mark) {
      case FilterMark::FeaturePoint: s.Circle(x, y, 4, kLightBlue); break;
      case FilterMark::Repeated: s.Circle(x, y, 9, kLightMagenta); break;
      case FilterMark::Kept: s.Circle(x, y, 1, kWhite); break;
      case FilterMark::Dropped: s.PSet(x, y, kRed); break;
    }
  }
  At(p, 1, 71, Pad("PTS " + NumTextTrim(r.points) + " ", 10));
  At(p, 2, 71, Pad("SAVD" + NumText(r.saved) + " ", 10));
  Prompt(p, (remove ? " Points removed: " : " Points the filter would remove: ") + NumTextTrim(r.dropped));
  Chime(p);
}

void TrimCommand(Planko& p) {
  ShowTextPage(p);
  const std::vector<std::string> lines = {
      "TRIM ALL POINTS AND LABELS OUTSIDE OF THE MAP RANGE",
      "",
      "This command removes all points and labels outside of the white map border",
      "map border (located with the alt-CENTER and alt-RANGE command.",
      "To avoid errors near the edge, make the CENTER/RANGE box about 10% larger",
      "",
      "You might consider stopping now and doing a SAVE (ctrl-S) before proceeding.",
      "",
      "ALSO, THIS DOES NOT WORK FOR POINTS WITH NEGATIVE VALUES!  Be sure  your",
      "selected area is below and to right of ORIGIN.  If not do an F2 CONVERT."};
  int row = 2;
  for (const std::string& l : lines) At(p, row++, 1, l);
  const std::string answer = AskUpper(p, "Are you ready to proceed? (Y/N) (N)");
  // Centre even when the answer is no: it brings the map back in place of the text page. For a yes
  // it must come before BorderOf, which divides the half-width by the cosine of the view's
  // latitude; at 60 degrees the box is twice as wide as high.
  CentreOnMap(p);
  if (answer != "Y") return;
  At(p, 41, 1, "Processing...");
  const TrimResult pts = TrimPoints(p.map, BorderOf(p.map.file, p.view.centreLat));
  At(p, 41, 1, "Now removing labels...");
  const int labels = TrimLabels(p.map, p.view.centreLat);
  At(p, 41, 23, Repeat('.', std::min(labels, 50)));
  p.loadNote = " Trimmed " + NumTextTrim(pts.points) + " points and " + NumTextTrim(labels) + " labels";
  Redraw(p);
}

void JoinCommand(Planko& p) {
  Prompt(p, "Lines joined: ");
  const int joins = JoinFeatures(p.map);
  At(p, 41, 15, NumText(joins));
  p.loadNote = "Lines joined: " + NumTextTrim(joins);
  Redraw(p);
  Chime(p);
}

// Both commands share this path. With store the selected features are added to the map; without it
// they are only drawn, and neither the map nor the view's centre changes. The map is not touched
// before AppendFeatures, so an earlier refusal leaves it as it was.
void ImportCommand(Planko& p, bool store) {
  if (store && !CentredOnMap(p)) CentreOnMap(p);
  // The question takes the prompt row, so the two lines stand above it.
  At(p, 41, 1, "IMPORT ALL FEATURES (of one color) FROM ANOTHER MAP THAT FIT INSIDE THIS MAP'S");
  At(p, 42, 1, Pad("BORDER.  POINTS ARE AUTOMATICALLY CONVERTED TO THE CURRENT SCALE AND ORIGIN.  ", 80));
  const std::string name = Trim(Ask(p, "Enter map filename (" + p.tools.importName + ")"));
  const bool gis = IsGisSource(name.empty() ? Trim(p.tools.importName) : name);
  // The name is kept before the file is opened, so the next question offers it even after a
  // failure. A map name without a point gets the ending: "COAST" becomes "COAST.MAP".
  if (!name.empty()) p.tools.importName = gis || name.find('.') != std::string::npos ? name : name + ".MAP";
  const std::string source = Trim(p.tools.importName);
  MapFile other;
  MapReadResult read;
  if (!gis) {
    read = ReadMapFile(MapPathFor(p, source), other, EditorReadOptions());
    if (!read.Ok()) return Refuse(p, " Cannot open map " + source);
  } else if (!GisImportAvailable()) {
    return Refuse(p, " GIS sources need the GIS reader: install kivo-mapbuild");
  }
  const std::string colourAnswer = AskUpper(p, "Color of feature to import (1 to 15) or ALL");
  int colour = 0;
  if (!colourAnswer.empty() && colourAnswer != "ALL") {
    const double c = Val(colourAnswer);
    // Val gives 0 for a word, so "RED" is refused, as 3.5 is by the floor test. Zero is left to
    // mean every colour.
    if (!(c >= 1 && c <= 15) || c != std::floor(c)) {
      Refuse(p, " No such color: " + colourAnswer);
      return;
    }
    colour = static_cast<int>(c);
  }
  GisRead gisRead;
  if (gis) {
    // A GIS layer has no colours of its own: its lines take the one asked
    // for, minor road grey for ALL.
    const std::string field =
        Trim(Ask(p, "Field with the feature names (" + (p.tools.gisNameField.empty() ? std::string("name")
                                                                                     : p.tools.gisNameField) + ")"));
    if (!field.empty()) p.tools.gisNameField = field;
    std::string error;
    const GisPath path = GisPathFor(p, source);
    if (!ReadGisAsMap(path.file + path.layer, p.tools.gisNameField, p.map.file, BorderOf(p.map.file, p.view.centreLat),
                      colour ? colour : kLightGrey, other, gisRead, error)) {
      // The message names the source as the operator typed it, not its path.
      for (size_t at = error.find(path.file); at != std::string::npos; at = error.find(path.file, at))
        error.replace(at, path.file.size(), path.typed);
      return Refuse(p, " " + Left(error, 78));
    }
    // The lines already carry the colour asked for, so the selection takes all of them.
    colour = 0;
  }
  if (other.KindCompressed()) {
    Refuse(p, "OOPS, Cannot use a map in COMPRESSED format!");
    return;
  }
  if (!(std::isfinite(other.PixPerDeg()) && other.PixPerDeg() > 0)) {
    Refuse(p, " That map has no usable scale (pixels per degree)");
    return;
  }
  const ForeignSelection sel = SelectForeign(other, colour, p.map.file, BorderOf(p.map.file, p.view.centreLat));
  ShowZeroXs(p, sel.zeroXs);
  for (int row = 40; row <= 43; ++row) At(p, row, 1, Spaces(80));
  At(p, 41, 1, "All map points converted...");
  // What was left out, for the report on the prompt row.
  std::string skipped;
  // Each part brings its own leading comma, so the list can follow any of the messages below.
  if (read.badLines) skipped += ", " + NumTextTrim(read.badLines) + " bad lines";
  if (sel.outside) skipped += ", " + NumTextTrim(sel.outside) + " points outside the border";
  // The GIS reader and SelectForeign each drop points of their own, so the two counts add up.
  if (sel.offGrid + gisRead.offGrid)
    skipped += ", " + NumTextTrim(sel.offGrid + gisRead.offGrid) + " points off the grid";
  if (!store) {
    DrawForeign(p, sel.features);
    Prompt(p, " Overlaid " + NumTextTrim(sel.features.size()) + " features" + skipped);
    Chime(p);
    return;
  }
  const std::vector<ForeignFeature> features = ImportableFeatures(sel);
  const size_t left = sel.features.size() - features.size();
  if (left) skipped += ", " + NumTextTrim(left) + " features outside";
  if (features.empty()) {
    Refuse(p, " Nothing to import: no feature of that color fits inside the border" + skipped);
    return;
  }
  // Taken before the append, so that DrawFeatures below draws just the new features.
  const int first = p.map.Count();
  const EditResult r = AppendFeatures(p.map, features);
  if (r != EditResult::Done) {
    Refuse(p, RefusalText(r) + "; nothing imported");
    return;
  }
  DrawFeatures(p, first);
  ShowStatus(p);
  ShowPointer(p);
  Prompt(p, " Imported " + NumTextTrim(features.size()) + " features" + skipped);
  Chime(p);
}

void ConvertCommand(Planko& p) {
  ShowTextPage(p);
  const std::string scale = Trim(Ask(p, "Enter desired SCALE in pixels-per-deg (ENTER to abort)"));
  if (scale.empty()) return BackToMap(p);
  const double ppd = Val(scale);
  if (!(ppd > 0) || !std::isfinite(ppd)) {
    Refuse(p, " The scale must be a positive number of pixels per degree");
    return;
  }
  MapFile& f = p.map.file;
  const std::string lat = Trim(Ask(p, "Enter New Latitude of origin"));
  const std::string lon = Trim(Ask(p, "Enter New Longitude of origin"));
  // The text is tested, not the number, because 0 is a valid latitude; ENTER keeps the present
  // origin.
  const float newLat = lat.empty() ? f.OriginLat() : static_cast<float>(Val(lat));
  const float newLon = lon.empty() ? f.OriginLon() : static_cast<float>(Val(lon));
  At(p, 3, 1, "Now processing map points.");
  const ConvertResult r = ConvertMap(f, ppd, newLat, newLon);
  // ConvertMap left the map alone, so there is nothing to restore. The key wait lets the operator
  // read the message before the map comes back.
  if (!r.ok) {
    Refuse(p, " CONVERSION REFUSED: " + NumTextTrim(r.offGrid) + " points would fall off the map grid; map unchanged");
    WaitKey(p);
    return BackToMap(p);
  }
  // ConvertMap gets the bare MapFile and cannot reach p.map.mods, so the change is counted here.
  ++p.map.mods;
  int row = 5;
  for (int y : r.zeroXs) {
    // Rows 5 to 38 hold 34 messages; further ones are not shown, which keeps row 40 free for the
    // result.
    if (row > 38) break;
    At(p, row++, 1, "ZERO value of X!  Converted to 1," + NumText(y));
  }
  At(p, 40, 1, "CONVERSION SUCCESSFUL.");
  Prompt(p, "Hit ENTER to continue..");
  WaitKey(p);
  p.flags.redraw = true;
  Redraw(p);
}

}  // namespace kv
