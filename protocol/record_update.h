// The record update: a decoded position record in WorkRec becomes the
// station's PList entry and is redrawn.
#pragma once

namespace kv {

struct Kivo;

// Applies WorkRec to PList entry PM (adding the station when new).
void UpdateRecord(Kivo& k);
// The up to three record updates after a decoded line: the displaced GPS
// fix, the fix completed by its VTG sentence, and the decoded record.
void ApplyRecordUpdates(Kivo& k);

}  // namespace kv
