// The record update: a decoded position record in WorkRec becomes the
// station's PList entry and is redrawn.
#pragma once

namespace kv {

struct Kivo;

// Applies WorkRec to PList entry PM (adding the station when new).
void UpdateRecord(Kivo& k);

}  // namespace kv
