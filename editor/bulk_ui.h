// The whole-map commands around the operations of bulk.h: their questions,
// their marks on the map and their reports.
#pragma once

#include "editor/planko.h"

namespace kv {

// The tones that tell a long command is done.
void Chime(Planko& p);
// T (remove false: marks only) and Alt-S.
void PointFilterCommand(Planko& p, bool remove);
// Alt-T.
void TrimCommand(Planko& p);
// Alt-J.
void JoinCommand(Planko& p);
// Alt-I (store true) and Ctrl-O (drawn only).
void ImportCommand(Planko& p, bool store);
// F2.
void ConvertCommand(Planko& p);

}  // namespace kv
