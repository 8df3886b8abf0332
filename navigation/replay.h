// Track replay from the track-history files and the track memory.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The kinds of replayed file.
enum class TrackFileKind { History = 0, Backup = -1, Nmea = 13 };

// The track file the operator names (FILE Replay): the path of the name
// after the directory rule and its kind.
struct TrackFile {
  std::string path;
  TrackFileKind kind = TrackFileKind::History;
};
// ".HST" added to a name without an extension; "BK" names from BAKS,
// others from HSTS, "DOS" names (raw NMEA) from the root.
TrackFile TrackFileFor(std::string name);

// The CAP grid plot the G key of a replay draws; it belongs to a layer
// above this one, so the caller hands it in (nullptr: G does nothing).
using GridPlot = void (*)(Kivo&);

// Applies one replay key (C, F, M, S, P, G) and shows the replay notices.
void ReplayKeys(Kivo& k, const std::string& key, bool& paused, double& delay, GridPlot capGrid = nullptr);

// FILE Replay.
void ReplayTrackFile(Kivo& k, GridPlot capGrid = nullptr);
// OPERATIONS ReplayTrks.
void ReplayStationTrack(Kivo& k, GridPlot capGrid = nullptr);

}  // namespace kv
