// Track replay from the track-history files and the track memory.
#pragma once

namespace kv {

struct Kivo;

// FILE Replay.
void ReplayTrackFile(Kivo& k);
// OPERATIONS ReplayTrks.
void ReplayStationTrack(Kivo& k);

}  // namespace kv
