// Station records in forms other programs read: GeoJSON, GPX and KML for
// files, and the JSON of the remote view's station table.
//
// A position record carries its time heard as DDHHMM only; the month and
// year come from a reference time (the save time of the file the record
// was read from, or the program clock for the live table).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Turns the DDHHMM stamps of records into times: the stamps are in UTC or
// in the machine's local time, and belong to the month of the reference
// time, or to the month before when the day lies after the reference day.
struct StampDating {
  std::time_t reference = 0;
  bool utc = false;
};

// One position record read into plain fields.
struct StationFeature {
  std::string call;
  double lat = 0;  // decimal degrees, north positive
  double lon = 0;  // decimal degrees, east positive
  std::string table;   // symbol table, "/" or "\"
  std::string symbol;  // symbol code
  std::optional<int> course;    // degrees true
  std::optional<int> speed;     // knots
  std::optional<int> altitude;  // feet
  std::string comment;          // the whole comment, without the object's sender tag
  std::string kind;             // "station", "object", "weather", "df"
  std::string objectState;      // objects: "own", "killed", "received"; else empty
  std::string sender;           // objects: the sender's tag ("OCA"); else empty
  bool own = false;             // the station's own entry
  std::string heard;            // ISO 8601 UTC, empty when the stamp is unreadable
  std::optional<std::time_t> heardEpoch;
};

// A station's positions, oldest first.
struct StationTrack {
  std::string call;
  std::vector<StationFeature> points;
};

// "YYYY-MM-DDTHH:MM:00Z" for a DDHHMM stamp, or nothing when it is not one.
std::optional<std::time_t> StampTime(std::string_view ddhhmm, const StampDating& dating);
std::string IsoTime(std::time_t t);

// The fields of an 80-column position record; nothing for a record
// without a readable position.
std::optional<StationFeature> FeatureOf(std::string_view record, const StampDating& dating, bool own);

// Groups positions by call, in the order given (oldest first within a
// call); calls in the order of their first position. The positions are
// moved into the tracks: a world's worth is not held twice.
std::vector<StationTrack> TracksOf(std::vector<StationFeature> positions);

// The stations and tracks in each format. expectedBytes (the last one's
// size) is room made at once, so that a world's is not grown by copies of
// itself.
std::string GeoJsonOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                      size_t expectedBytes = 0);
std::string GpxOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                  size_t expectedBytes = 0);
std::string KmlOf(const std::vector<StationFeature>& stations, const std::vector<StationTrack>& tracks,
                  size_t expectedBytes = 0);

// A JSON string: control bytes and bytes beyond ASCII (records hold
// whatever came over the radio) as escapes.
std::string JsonText(std::string_view s);
// A coordinate or figure with enough decimals for the record's precision.
std::string JsonNumber(double v, int decimals);

}  // namespace kv
