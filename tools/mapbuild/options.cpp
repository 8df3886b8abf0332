/*
 * Turns the words of the command line into one Command and holds the usage text. ParseCommand
 * takes the verb from the first word, walks the rest once while storing values in that verb's
 * settings, and tests what must be present only after the walk. Number lists go through
 * ParseNumbers and whole numbers through ParseCount, both built on ParseNumber, so text that is
 * not a complete finite number is refused before its range is tested. The first failure ends the
 * parse with a message and false, and the Command may then be half filled.
 */
#include "tools/mapbuild/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kv::mapbuild {

// The limits of 3000 points and 199 labels and the colour names are repeated by hand here;
// ParseCommand and ParseColour test against their own copies, so a change there needs one here.
// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair.
const char* const kUsage = R"(kivo-mapbuild: builds KIVO map files and map lists from GIS data (GDAL/OGR).

Usage:
  kivo-mapbuild map -o FILE.MAP AREA [LAYERS] [LABELS] [OPTIONS]
  kivo-mapbuild list -o MAPLIST.EXT --default LAT,LON,RANGE MAP...
  kivo-mapbuild preview MAP --view LAT,LON,RANGE -o FILE.png
  kivo-mapbuild --help | --version

Longitudes on this command line are east positive, as in the GIS data;
the files written hold them west positive, as KIVO does.

map: one map file of at most 3000 point records and 199 labels.
  -o, --output FILE        the map file (its name at most 12 characters)
  --title TEXT             a title for the kind line and the map list comment
 area, one of:
  --centre LAT,LON --range MILES   the area around a centre (range = half-size)
  --bbox WEST,SOUTH,EAST,NORTH     the smallest area square on the ground holding the box
  --area SOURCE[:LAYER]            the extent of a layer's features
    --area-where SQL               ... only those matching the attribute filter
  --margin MILES           grows the area of --bbox or --area
 lines, any number, in priority order (an edge two layers share is drawn by the first):
  --layer SOURCE[:LAYER]=COLOUR[,NAME]
                           every line and polygon outline of the layer, in a feature
                           colour: 1-15 or Border, Water, Interstate, "Major Road",
                           "Minor road", Railroad, Stream, City, Spcl
    --where SQL            an OGR attribute filter for the layer just given
    --background           the layer just given gets only the point budget that
                           the other layers leave (context around the map's own lines)
 labels:
  --labels SOURCE[:LAYER]  a point layer of named places
    --label-where SQL      an attribute filter for it
    --label-name FIELD     the field with the name (default "name")
    --label-rank FIELD     the field with the importance (default "population")
  --near MILES             also leave out a later layer's edges that run within this
                           distance of an earlier layer's lines (the same coast or
                           border from two sources); default 0, exact shared edges only
  --points N               point budget, at most 3000 (default 3000)
  --max-labels N           at most 199 (default 199)

list: a map list of the given map files (at most 167, beyond which KIVO
warns), larger areas first, so that KIVO's rule (the last entry holding
the view wins) picks the most detailed map for every view.
  -o, --output FILE        the map list, for example MAPLIST.USA
  --default LAT,LON,RANGE  the default view
  --title TEXT             a line of text before "* BEGIN *"
  --not-default            do not mark the list as the distributed default

preview: the map drawn as KIVO projects it for a view (640x350, label
places as crosses), into a PNG, to check a map by eye.

Common: -q, --quiet (no progress on standard error), -h, --help.
SOURCE is anything GDAL opens as vector data: shapefile, GeoJSON, TopoJSON,
GeoPackage, OpenStreetMap .osm/.pbf ...
)";

namespace {

// Makes spellings of a colour name comparable: "Major Road", "major-road" and "MAJOR_ROAD" all
// become "majorroad". The cast to unsigned char matters because tolower is undefined for negative
// char values, which non-ASCII bytes can be.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  // strtod reports a number out of range only through errno and never clears it, so an old error
  // would otherwise reject good text.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The end test demands that the whole text was used, so "12mi" fails; errno catches "1e999";
  // isfinite drops "inf" and "nan", which strtod accepts. A NaN let through would slip past
  // callers' tests such as v <= 0, since those comparisons are false for it.
  return errno == 0 && end && *end == 0 && std::isfinite(value);
}

// Reads exactly count numbers separated by commas. On failure values may hold the numbers read so
// far, so callers use it only after true.
bool ParseNumbers(const std::string& text, size_t count, std::vector<double>& values) {
  values.clear();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    double v;
    // An empty piece fails in ParseNumber, so "1,,2" and a trailing comma as in "1,2," are refused
    // rather than skipped.
    if (!ParseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v))
      return false;
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values.size() == count;
}

// Accepts whole numbers from 1 to max and leaves value alone otherwise. Going through a double
// means "1e3" is taken as 1000 while "2.5" fails the floor test; the range test comes before the
// cast, so the conversion cannot overflow.
bool ParseCount(const std::string& text, size_t max, size_t& value) {
  double v;
  if (!ParseNumber(text, v) || v < 1 || v > static_cast<double>(max) || v != std::floor(v)) return false;
  value = static_cast<size_t>(v);
  return true;
}

// Latitude comes first, unlike in --bbox, whose caller has to swap each pair.
bool ValidLatLon(double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= 180; }

}  // namespace

// Returns 0 for anything that is not a colour, which works as the failure value because valid
// colours start at 1.
int ParseColour(const std::string& text) {
  double v;
  // Text that parses as a number is settled here and never tried as a name: "6" gives 6, while
  // "16" and "2.5" give 0.
  if (ParseNumber(text, v)) return (v >= 1 && v <= 15 && v == std::floor(v)) ? static_cast<int>(v) : 0;
  static const struct {
    const char* name;
    int colour;
  } kNames[] = {{"stream", 3}, {"border", 6},   {"minorroad", 7}, {"railroad", 8}, {"interstate", 10},
                {"water", 11}, {"majorroad", 12}, {"spcl", 13},   {"special", 13}, {"city", 14}};
  // The names in the table must be in squeezed form, lower case without separators, or they can
  // never match.
  std::string s = Squeeze(text);
  for (const auto& n : kNames)
    if (s == n.name) return n.colour;
  return 0;
}

bool ParseCommand(const std::vector<std::string>& args, Command& command, std::string& error) {
  // Starts from a fresh Command so that nothing a caller left in it survives. The error text, in
  // contrast, is written only on failure.
  command = Command{};
  if (args.empty()) {
    error = "no command given (map, list or preview); see --help";
    return false;
  }
  size_t i = 0;
  const std::string& verb = args[0];
  // Help and version return at once, so words after them are not looked at.
  if (verb == "-h" || verb == "--help" || verb == "help") {
    command.kind = Command::Help;
    return true;
  }
  if (verb == "--version") {
    command.kind = Command::Version;
    return true;
  }
  if (verb == "map") {
    command.kind = Command::Map;
  } else if (verb == "list") {
    command.kind = Command::List;
  } else if (verb == "preview") {
    command.kind = Command::Preview;
  } else {
    error = "unknown command \"" + verb + "\" (map, list or preview); see --help";
    return false;
  }
  MapCommand& m = command.map;
  ListCommand& l = command.list;
  PreviewCommand& p = command.preview;
  std::vector<double> nums;
  // The index also moves inside the value lambda, which consumes the word after an option. Most
  // branches test the command kind too, so an option belonging to another verb falls through to
  // the unknown-option error.
  for (i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // The next word is taken whatever it looks like, because a value may start with a minus:
      // --centre -33.9,151.2 must work. The reference a was bound before the step and still names
      // the option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      command.kind = Command::Help;
      // Returns before the completeness checks, so "map --help" works without an output or area; a
      // mistake earlier in the line is still reported first.
      return true;
    } else if (a == "-q" || a == "--quiet") {
      command.quiet = true;
    } else if (a == "-o" || a == "--output") {
      if (!value(v)) return false;
      (command.kind == Command::Map ? m.output : command.kind == Command::List ? l.output : p.output) = v;
    } else if (a == "--title") {
      if (!value(v)) return false;
      (command.kind == Command::Map ? m.title : l.title) = v;
    } else if (command.kind == Command::Map && a == "--centre") {
      if (!value(v)) return false;
      if (!ParseNumbers(v, 2, nums) || !ValidLatLon(nums[0], nums[1])) {
        error = "--centre wants LAT,LON in degrees: " + v;
        return false;
      }
      // The command line gives latitude first but the point takes longitude first, so 40,-75 is
      // stored as {-75, 40}.
      m.centre = GeoPoint{nums[1], nums[0]};
    } else if (command.kind == Command::Map && a == "--range") {
      if (!value(v)) return false;
      if (!ParseNumber(v, m.range) || m.range <= 0 || m.range > 20000) {
        error = "--range wants miles above 0 and up to 20000: " + v;
        return false;
      }
    } else if (command.kind == Command::Map && a == "--bbox") {
      if (!value(v)) return false;
      // ValidLatLon wants latitude first, hence the swapped indexes. The strict order tests also
      // refuse a box of no width or height and one crossing 180 degrees: west 170 with east -170
      // fails.
      if (!ParseNumbers(v, 4, nums) || !ValidLatLon(nums[1], nums[0]) || !ValidLatLon(nums[3], nums[2]) ||
          nums[2] <= nums[0] || nums[3] <= nums[1]) {
        error = "--bbox wants WEST,SOUTH,EAST,NORTH with west < east and south < north: " + v;
        return false;
      }
      m.bbox = GeoBox{nums[0], nums[1], nums[2], nums[3]};
    } else if (command.kind == Command::Map && a == "--area") {
      if (!value(v)) return false;
      m.area = ParseLayerRef(v);
    } else if (command.kind == Command::Map && a == "--area-where") {
      if (!value(v)) return false;
      // The filter is stored inside the area reference, which does not exist until --area has been
      // seen, so here the order of options matters.
      if (!m.area) {
        error = "--area-where comes after --area";
        return false;
      }
      m.area->where = v;
    } else if (command.kind == Command::Map && a == "--margin") {
      if (!value(v)) return false;
      if (!ParseNumber(v, m.margin) || m.margin < 0) {
        error = "--margin wants miles, 0 or more: " + v;
        return false;
      }
    } else if (command.kind == Command::Map && a == "--layer") {
      if (!value(v)) return false;
      // Splitting at the last "=" lets the source itself contain one: "a=b.shp=6,Coast" gives
      // source "a=b.shp", colour "6" and name "Coast". A position of 0 would mean an empty source.
      size_t eq = v.rfind('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--layer wants SOURCE[:LAYER]=COLOUR[,NAME]: " + v;
        return false;
      }
      std::string colourText = v.substr(eq + 1), name;
      size_t comma = colourText.find(',');
      if (comma != std::string::npos) {
        // The name is cut out before colourText is shortened, since it comes from the same string.
        // Only the first comma splits, so a name may hold further commas.
        name = colourText.substr(comma + 1);
        colourText = colourText.substr(0, comma);
      }
      LayerOption layer{ParseLayerRef(v.substr(0, eq)), ParseColour(colourText), name};
      if (layer.colour == 0) {
        error = "unknown feature colour \"" + colourText + "\" (1-15, Border, Water, Interstate, ...)";
        return false;
      }
      // Without a name, or with an empty one as in "=6,", the layer's own name is used, and
      // failing that the colour as it was typed.
      if (layer.name.empty()) layer.name = layer.ref.layer.empty() ? colourText : layer.ref.layer;
      m.layers.push_back(layer);
    } else if (command.kind == Command::Map && a == "--where") {
      if (!value(v)) return false;
      if (m.layers.empty()) {
        error = "--where comes after the --layer it filters";
        return false;
      }
      // Applies to the latest --layer only, and a second --where for that layer replaces the first
      // instead of adding to it.
      m.layers.back().ref.where = v;
    } else if (command.kind == Command::Map && a == "--background") {
      if (m.layers.empty()) {
        error = "--background comes after the --layer it applies to";
        return false;
      }
      m.layers.back().background = true;
    } else if (command.kind == Command::Map && a == "--labels") {
      if (!value(v)) return false;
      m.labels = ParseLayerRef(v);
    } else if (command.kind == Command::Map && a == "--label-where") {
      if (!value(v)) return false;
      if (!m.labels) {
        error = "--label-where comes after --labels";
        return false;
      }
      m.labels->where = v;
    } else if (command.kind == Command::Map && a == "--label-name") {
      if (!value(m.labelName)) return false;
    } else if (command.kind == Command::Map && a == "--label-rank") {
      if (!value(m.labelRank)) return false;
    } else if (command.kind == Command::Map && a == "--near") {
      if (!value(v)) return false;
      if (!ParseNumber(v, m.nearMiles) || m.nearMiles < 0 || m.nearMiles > 100) {
        error = "--near wants miles from 0 to 100: " + v;
        return false;
      }
    } else if (command.kind == Command::Map && a == "--points") {
      if (!value(v)) return false;
      // ParseCount lets 1 through, so the lower limit of 2 needs its own test.
      if (!ParseCount(v, 3000, m.points) || m.points < 2) {
        error = "--points wants a whole number from 2 to 3000: " + v;
        return false;
      }
    } else if (command.kind == Command::Map && a == "--max-labels") {
      if (!value(v)) return false;
      if (!ParseCount(v, 199, m.maxLabels)) {
        error = "--max-labels wants a whole number from 1 to 199: " + v;
        return false;
      }
    } else if (command.kind == Command::List && a == "--default") {
      if (!value(v)) return false;
      if (!ParseNumbers(v, 3, nums) || !ValidLatLon(nums[0], nums[1]) || nums[2] <= 0) {
        error = "--default wants LAT,LON,RANGE: " + v;
        return false;
      }
      l.defaultCentre = {nums[1], nums[0]};
      l.defaultRange = nums[2];
      // A flag records that the option was given, because 0,0 is a valid centre and cannot stand
      // for "not set".
      l.haveDefault = true;
    } else if (command.kind == Command::List && a == "--not-default") {
      l.markDefault = false;
    } else if (command.kind == Command::List && !a.empty() && a[0] != '-') {
      l.maps.push_back(a);
    } else if (command.kind == Command::Preview && a == "--view") {
      if (!value(v)) return false;
      if (!ParseNumbers(v, 3, nums) || !ValidLatLon(nums[0], nums[1]) || nums[2] <= 0) {
        error = "--view wants LAT,LON,RANGE: " + v;
        return false;
      }
      p.centre = {nums[1], nums[0]};
      p.range = nums[2];
      p.haveView = true;
    } else if (command.kind == Command::Preview && !a.empty() && a[0] != '-' && p.map.empty()) {
      // Only the first plain word is taken as the map; the test for an empty p.map in the
      // condition sends a second one to the error below.
      p.map = a;
    } else {
      error = "unknown option \"" + a + "\" for " + verb + "; see --help";
      return false;
    }
  }

  if (command.kind == Command::Map) {
    if (m.output.empty()) {
      error = "map needs -o FILE";
      return false;
    }
    // Counted after the walk because the options may come in any order. --range is not counted, so
    // on its own it does not make an area, and giving two kinds of area is as much an error as
    // giving none.
    int areas = (m.centre ? 1 : 0) + (m.bbox ? 1 : 0) + (m.area ? 1 : 0);
    if (areas != 1) {
      error = "map needs exactly one of --centre/--range, --bbox, --area";
      return false;
    }
    if (m.centre && m.range <= 0) {
      error = "--centre needs --range";
      return false;
    }
    // Either lines or labels are enough, so a map of labels alone is accepted.
    if (m.layers.empty() && !m.labels) {
      error = "map needs at least one --layer or --labels";
      return false;
    }
  } else if (command.kind == Command::Preview) {
    if (p.map.empty() || p.output.empty() || !p.haveView) {
      error = "preview needs a map file, --view LAT,LON,RANGE and -o FILE.png";
      return false;
    }
  } else {
    // Only the list verb gets here, as help and version have already returned and map and preview
    // are handled above.
    if (l.output.empty() || !l.haveDefault || l.maps.empty()) {
      error = "list needs -o FILE, --default LAT,LON,RANGE and at least one map file";
      return false;
    }
  }
  return true;
}

}  // namespace kv::mapbuild
