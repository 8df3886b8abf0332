/*
 * Turns the saved station picture and named history files into one GeoJSON, GPX or KML text.
 * RunExport loads the configuration first, since it settles whether stamps count as UTC, then
 * gathers the stations and the history positions. Both feed the tracks, and the text is complete
 * in memory before it goes to the output. A file that cannot be read ends the run with status 1
 * before anything is written.
 */
#include "executive/export_command.h"

#include <sys/stat.h>

#include <fstream>
#include <ostream>
#include <system_error>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/config.h"
#include "executive/station_export.h"
#include "executive/station_files.h"
#include "executive/web_view.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// A history line longer than any record is cut as it is read, so a
// damaged file costs no more memory than its records.
constexpr size_t kHistoryLineCap = 4096;

// The modification time is the reference by which a file's record stamps are dated; 0 means the
// file could not be examined.
std::time_t SaveTime(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

// A history file named on the command line: the path itself, else a name
// in HSTS of the station directory.
std::filesystem::path HistoryPath(const StationDir& files, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) return name;
  return files.Resolve(InDirectory("HSTS", name));
}

// Appends to out, so several files add up in one list; after a false return, out may already hold
// records of the failed file.
bool ReadHistory(const std::filesystem::path& path, bool utc, std::vector<StationFeature>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const StampDating dating{SaveTime(path), utc};
  std::string line;
  char c;
  auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that yields no feature is skipped and the reading goes on.
    if (auto f = FeatureOf(Left(line, plist::Width), dating, false)) out.push_back(std::move(*f));
    line.clear();
  };
  while (in.get(c)) {
    if (c == '\n') {
      take();
    } else if (line.size() < kHistoryLineCap) {
      line += c;
    }
  }
  // The last record counts even without a closing newline.
  if (!line.empty()) take();
  // Reaching the end also sets the stream's fail state, so only bad() tells a read error from a
  // normal end.
  return !in.bad();
}

}  // namespace

// The match is exact and case-sensitive. Callers check here first, because RunExport writes KML
// for any other name.
bool KnownExportFormat(const std::string& format) {
  return format == "geojson" || format == "gpx" || format == "kml";
}

int RunExport(const ExportRequest& request, const std::filesystem::path& home, Clock& clock, std::ostream& out,
              std::ostream& err) {
  OfflinePlatform io(home, clock);
  const StationDir& files = io.files;
  Kivo k(io.platform, TableSizes{100000, 100000});
  CreateTables(k);
  ApplyConfigSwitch(k, request.switches);
  LoadConfigFile(k);
  const bool utc = k.cfg.HfBand || k.cfg.ClockOnUtc;

  std::vector<StationFeature> stations;
  const std::string backup = "BAKS\\BACKUP.BK";
  if (files.Exists(backup)) {
    if (!LoadBackup(k, backup, 'L').opened) {
      err << "kivo: cannot read " << files.Resolve(backup).string() << "\n";
      return 1;
    }
    stations = TableFeatures(k, StampDating{SaveTime(files.Resolve(backup)), utc});
  } else if (auto own = FeatureOf(k.st.PList[0], LiveDating(k), true)) {
    stations.push_back(std::move(*own));
  }

  std::vector<StationFeature> positions;
  for (const std::string& name : request.histories) {
    const std::filesystem::path path = HistoryPath(files, name);
    if (!ReadHistory(path, utc, positions)) {
      err << "kivo: cannot read the history file " << name << "\n";
      return 1;
    }
  }
  // Each track ends where the station stands now.
  for (const StationFeature& s : stations) {
    if (!s.own) positions.push_back(s);
  }
  std::vector<StationTrack> tracks = TracksOf(std::move(positions));

  std::string text;
  if (request.format == "geojson") text = GeoJsonOf(stations, tracks);
  else if (request.format == "gpx") text = GpxOf(stations, tracks);
  else text = KmlOf(stations, tracks);

  if (request.output.empty() || request.output == "-") {
    out << text;
    // Buffered output may fail only when flushed, so the check comes after it.
    out.flush();
    if (!out) {
      err << "kivo: cannot write the export\n";
      return 1;
    }
    return 0;
  }
  // Written whole beside the target and renamed, so a failed write leaves
  // an older export as it was.
  const std::filesystem::path target = request.output;
  // For "map.kml" this is "map.kml.part" in the same directory, which keeps the rename within one
  // file system.
  const std::filesystem::path temp = target.string() + ".part";
  {
    // The inner block closes the file before the rename.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << text;
    file.flush();
    if (!file) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      err << "kivo: cannot write " << target.string() << "\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    err << "kivo: cannot write " << target.string() << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kv
