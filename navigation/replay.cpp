#include "navigation/replay.h"

namespace kv {

void ReplayTrackFile(Kivo&) {}
void ReplayStationTrack(Kivo&) {}

}  // namespace kv
