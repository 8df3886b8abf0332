#include "executive/web_view.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/platform/web_server.h"
#include "common/program.h"
#include "executive/station_export.h"
#include "stations/state.h"

namespace kv {

namespace {

// Raised when a field changes meaning or goes away; new fields keep it.
constexpr int kStationsJsonVersion = 2;

// Calls each with every entry of the position table that has a position,
// the own station first, one at a time: a table of the world is written
// out without a second copy of it in features.
template <class Each>
void ForEachTableFeature(const Kivo& k, const StampDating& dating, Each each) {
  const StationTables& t = k.st;
  const int last = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    if (auto f = FeatureOf(t.PList[static_cast<size_t>(i)], dating, i == 0)) each(*f);
  }
}

}  // namespace

StampDating LiveDating(const Kivo& k) {
  return StampDating{static_cast<std::time_t>(k.io.clock.EpochSeconds()), k.cfg.HfBand || k.cfg.ClockOnUtc};
}

std::vector<StationFeature> TableFeatures(const Kivo& k, const StampDating& dating) {
  std::vector<StationFeature> out;
  ForEachTableFeature(k, dating, [&](StationFeature& f) { out.push_back(std::move(f)); });
  return out;
}

std::vector<StationFeature> TrackPositions(const Kivo& k, const StampDating& dating,
                                           const std::vector<StationFeature>& stations) {
  // The track memory holds each moving station's earlier positions, oldest
  // first; the table's record ends each track where the station is now.
  const StationTables& t = k.st;
  std::vector<StationFeature> out;
  const int last = std::min(t.HistCount, static_cast<int>(t.HistBuf.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    if (auto f = FeatureOf(t.HistBuf[static_cast<size_t>(i)], dating, false)) out.push_back(std::move(*f));
  }
  for (const StationFeature& f : stations) {
    if (!f.own) out.push_back(f);
  }
  return out;
}

std::string StationsJson(const Kivo& k, size_t expectedBytes) {
  const StationTables& t = k.st;
  const StampDating dating = LiveDating(k);
  std::string json;
  json.reserve(expectedBytes);
  json += "{\"version\":" + std::to_string(kStationsJsonVersion) + ",\"time\":" + JsonText(IsoTime(dating.reference)) +
          ",\"page\":" + JsonText(k.exec.PageName) + ",\"size\":" + std::to_string(t.PSize) +
          ",\"count\":" + std::to_string(t.PCount);
  json += ",\"view\":{\"lat\":" + JsonNumber(k.map.ViewLat, 6) + ",\"lon\":" + JsonNumber(-k.map.ViewLon, 6) +
          ",\"range\":" + JsonNumber(k.map.ViewRange, 3) + "},\"stations\":[";
  bool first = true;
  ForEachTableFeature(k, dating, [&](const StationFeature& f) {
    if (!first) json += ",";
    first = false;
    json += "{\"call\":" + JsonText(f.call) + ",\"own\":" + (f.own ? "true" : "false") +
            ",\"kind\":" + JsonText(f.kind);
    if (!f.objectState.empty()) json += ",\"object_state\":" + JsonText(f.objectState);
    if (!f.sender.empty()) json += ",\"sender\":" + JsonText(f.sender);
    json += ",\"lat\":" + JsonNumber(f.lat, 6) + ",\"lon\":" + JsonNumber(f.lon, 6);
    json += ",\"table\":" + JsonText(f.table) + ",\"symbol\":" + JsonText(f.symbol);
    json += ",\"course\":" + (f.course ? std::to_string(*f.course) : std::string("null"));
    json += ",\"speed\":" + (f.speed ? std::to_string(*f.speed) : std::string("null"));
    json += ",\"altitude\":" + (f.altitude ? std::to_string(*f.altitude) : std::string("null"));
    json += ",\"heard\":" + (f.heard.empty() ? std::string("null") : JsonText(f.heard));
    json += ",\"comment\":" + JsonText(f.comment) + "}";
  });
  json += "]}";
  return json;
}

void WebStep(Kivo& k) {
  WebServer* web = k.io.web;
  // The table is built only for a browser that asked for it (the server
  // serves a table younger than a second as it is), not while nobody looks.
  if (!web || !web->StationsWanted()) return;
  // Every form asked for is built before any is published: the lists they
  // were built from are gone by then, so the memory of the tables they
  // replace is given back whole.
  std::vector<std::pair<std::string, std::string>> built;
  {
    // The forms other than the JSON share one list of the stations.
    const StampDating dating = LiveDating(k);
    std::optional<std::vector<StationFeature>> stations;
    for (const std::string& path : web->WantedTables()) {
      // A little more room than the last one took: the table grows.
      const size_t room = web->TableBytes(path) + web->TableBytes(path) / 8;
      if (path == "/stations.json") {
        built.emplace_back(path, StationsJson(k, room));
        continue;
      }
      if (!stations) stations = TableFeatures(k, dating);
      if (path == "/stations.geojson") built.emplace_back(path, GeoJsonOf(*stations, {}, room));
      if (path == "/stations.kml") built.emplace_back(path, KmlOf(*stations, {}, room));
      if (path == "/tracks.gpx")
        built.emplace_back(path, GpxOf(*stations, TracksOf(TrackPositions(k, dating, *stations)), room));
    }
  }
  for (auto& [path, body] : built) web->PublishTable(path, std::move(body));
}

}  // namespace kv
