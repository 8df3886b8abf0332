// The command line of kivo-mapbuild.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/mapbuild/geometry.h"
#include "tools/mapbuild/source.h"

namespace kv::mapbuild {

struct LayerOption {
  LayerRef ref;
  int colour = 0;
  std::string name;
  bool background = false;
};

struct MapCommand {
  std::string output;
  std::string title;
  std::optional<GeoPoint> centre;
  double range = 0;
  std::optional<GeoBox> bbox;
  std::optional<LayerRef> area;
  double margin = 0;
  std::vector<LayerOption> layers;
  std::optional<LayerRef> labels;
  std::string labelName = "name";
  std::string labelRank = "population";
  size_t points = 3000;
  size_t maxLabels = 199;
  double nearMiles = 0;
};

struct ListCommand {
  std::string output;
  std::string title;
  GeoPoint defaultCentre;
  double defaultRange = 0;
  bool haveDefault = false;
  bool markDefault = true;
  std::vector<std::string> maps;
};

struct PreviewCommand {
  std::string map;
  std::string output;
  GeoPoint centre;
  double range = 0;
  bool haveView = false;
};

struct Command {
  enum Kind { Help, Version, Map, List, Preview } kind = Help;
  MapCommand map;
  ListCommand list;
  PreviewCommand preview;
  bool quiet = false;
};

// A feature colour by number (1..15) or by the editor's name for it
// ("Border", "Water", "Interstate", "Major Road", "Minor road", "Railroad",
// "Stream", "City", "Spcl"); case, blanks and dashes do not matter. 0 when
// the text is neither.
int ParseColour(const std::string& text);

// Parses the arguments after the program name; false with a message on
// anything wrong.
bool ParseCommand(const std::vector<std::string>& args, Command& command, std::string& error);

extern const char* const kUsage;

}  // namespace kv::mapbuild
