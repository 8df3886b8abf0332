/*
 * Carries out the parsed commands of the map builder and turns each failure into a log line and an
 * exit status. A map build settles the area first, hands the box around it to the line and place
 * readers, fits the result with BuildMap and writes it. A list build makes one entry per map file,
 * and a preview reads a finished map back and draws it. In the two builds all input is read and
 * checked before the output is written, so bad input leaves an earlier output file as it was.
 */
#include "tools/mapbuild/run.h"

#include <filesystem>

#include "map/format/mapfile.h"
#include "map/format/maplist.h"
#include "tools/mapbuild/listmake.h"
#include "tools/mapbuild/mapmake.h"
#include "tools/mapbuild/preview.h"
#include "tools/mapbuild/source.h"

namespace kv::mapbuild {

int RunMap(const MapCommand& c, std::ostream& log, bool quiet) {
  // The limit counts the file name without its folder: for out/regional.map it is the 12
  // characters of regional.map, which just fit. Checking here saves reading the sources for a map
  // that could not be used.
  const std::string out = std::filesystem::path(c.output).filename().string();
  if (out.size() > kMaxMapName) {
    log << "kivo-mapbuild: " << c.output << ": KIVO keeps map names of at most 12 characters\n";
    return 1;
  }
  std::string error;
  MapArea area;
  if (c.centre) {
    area = {c.centre->lat, c.centre->lon, c.range};
  } else {
    GeoBox box;
    if (c.bbox) {
      box = *c.bbox;
    } else if (!ReadExtent(*c.area, box, error)) {
      log << "kivo-mapbuild: " << error << "\n";
      return 1;
    }
    area = AreaAround(box, c.margin);
  }
  MapBuildOptions options;
  // This box is computed from the area, so it already contains the margin or range as well as the
  // overdraw. Both readers get the same one, which keeps lines and labels to the same ground.
  const GeoBox box = area.Box(options.latOverdraw, options.lonOverdraw);
  if (!quiet)
    log << "kivo-mapbuild: " << out << ": centre " << area.centreLat << "," << area.centreLon << " range "
        << area.range << " mi\n";

  std::vector<LineLayer> layers;
  for (const LayerOption& l : c.layers) {
    LineLayer layer{l.colour, l.name, l.background, {}};
    if (!ReadLines(l.ref, &box, layer.lines, error)) {
      log << "kivo-mapbuild: " << error << "\n";
      return 1;
    }
    if (!quiet)
      log << "  " << l.ref.source << (l.ref.layer.empty() ? "" : ":" + l.ref.layer) << ": " << layer.lines.size()
          << " lines in colour " << l.colour << "\n";
    layers.push_back(std::move(layer));
  }
  std::vector<Place> places;
  if (c.labels) {
    if (!ReadPlaces(*c.labels, c.labelName, c.labelRank, box, places, error)) {
      log << "kivo-mapbuild: " << error << "\n";
      return 1;
    }
    if (!quiet) log << "  " << c.labels->source << ": " << places.size() << " places\n";
  }

  options.title = c.title;
  options.pointBudget = c.points;
  options.maxLabels = c.maxLabels;
  options.nearMiles = c.nearMiles;
  BuiltMap built = BuildMap(area, layers, places, options);
  MapWriteResult w = WriteMapFile(c.output, built.file, false);
  if (!w.ok) {
    log << "kivo-mapbuild: cannot write " << c.output << "\n";
    return 2;
  }
  if (!quiet)
    log << "  wrote " << c.output << ": " << built.fit.records << " point records (from " << built.fit.inputPoints
        << " points, tolerance " << built.fit.tolerance << ", " << built.fit.droppedArcs << " small pieces left out), "
        << built.file.labels.size() << " labels of " << built.placesOffered << " places, " << built.file.PixPerDeg()
        << " pixels per degree\n";
  return 0;
}

int RunList(const ListCommand& c, std::ostream& log, bool quiet) {
  if (c.maps.size() > kMaxListEntries) {
    log << "kivo-mapbuild: " << c.maps.size() << " maps given; KIVO takes at most " << kMaxListEntries
        << " map list entries without a warning\n";
    return 1;
  }
  std::vector<MapListEntry> entries;
  for (const std::string& m : c.maps) {
    MapListEntry e;
    std::string error;
    if (!EntryForMap(m, e, error)) {
      log << "kivo-mapbuild: " << error << "\n";
      return 1;
    }
    // The comparison is on the name EntryForMap gave, not on the path in m, since the name is what
    // has to be unique within the list.
    for (const MapListEntry& other : entries)
      if (other.name == e.name) {
        log << "kivo-mapbuild: " << m << ": a second map named " << e.name << "\n";
        return 1;
      }
    entries.push_back(std::move(e));
  }
  // The command counts longitude east positive and the list west positive, so the sign is turned
  // here: -75.5 is stored as 75.5. The entries are moved away, so the count logged below comes
  // from list.
  MapList list = MakeMapList(std::move(entries), static_cast<float>(c.defaultCentre.lat),
                             static_cast<float>(-c.defaultCentre.lon), static_cast<float>(c.defaultRange),
                             c.markDefault, c.title);
  if (!WriteMapList(c.output, list)) {
    log << "kivo-mapbuild: cannot write " << c.output << "\n";
    return 2;
  }
  if (!quiet) log << "kivo-mapbuild: wrote " << c.output << " with " << list.entries.size() << " maps\n";
  return 0;
}

int RunPreview(const PreviewCommand& c, std::ostream& log) {
  MapFile map;
  MapReadResult r = ReadMapFile(c.map, map);
  if (!r.Ok()) {
    log << "kivo-mapbuild: " << c.map << (r.status == MapReadStatus::NotFound ? ": not found\n" : ": cannot be read\n");
    return 1;
  }
  // Problems in a map that could be read are listed without ending the preview; an unreadable map
  // has already returned above.
  for (const MapProblem& p : r.problems) log << "  " << c.map << ":" << p.line << ": " << p.what << "\n";
  std::string error;
  if (!WritePreview(map, c.centre.lat, -c.centre.lon, c.range, c.output, error)) {
    log << "kivo-mapbuild: " << error << "\n";
    return 2;
  }
  return 0;
}

}  // namespace kv::mapbuild
