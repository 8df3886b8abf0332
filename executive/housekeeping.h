// The periodic housekeeping of the main loop (about every 5 s).
#pragma once

namespace kv {

struct Kivo;

void Housekeeping(Kivo& k);
// Quiet channel: the tracked-station waiting flag, the DX mail-directory sort.
void QuietChannelStep(Kivo& k);
// The net-control cycle.
void NetControlStep(Kivo& k);
// The time mark of the hourly tick in TrafficRing.
void PutTrafficTimeMark(Kivo& k);

}  // namespace kv
