// kivo --export: the station picture and track histories as GeoJSON, GPX
// or KML for other programs.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kv {

class Clock;

struct ExportRequest {
  std::string format;                 // "geojson", "gpx" or "kml"
  std::string output;                 // empty or "-": standard output
  std::vector<std::string> histories; // track-history files (paths, or names in HSTS)
  std::string switches;               // "/XXX": the configuration to read
};

bool KnownExportFormat(const std::string& format);

// Reads BAKS\BACKUP.BK (when there is one) with the station's
// configuration, and the history files; writes the export. Returns the
// exit status, with a message on err for what failed.
int RunExport(const ExportRequest& request, const std::filesystem::path& home, Clock& clock, std::ostream& out,
              std::ostream& err);

}  // namespace kv
