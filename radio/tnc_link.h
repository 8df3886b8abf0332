// The TNC port's link, looked at on every pass of the main loop: a
// network TNC can go away and come back.
#pragma once

namespace kv {

struct Kivo;

// Shows and logs the port's notes (the latest stays in the notice field),
// keeps the mode line's mark while the link is down, and sends the TNC
// set-up again when it is back: a TNC that restarted has forgotten it.
void WatchTncLink(Kivo& k);
// True while the TNC port's link is down: nothing can be sent, so the
// transmit schedule waits.
bool TncLinkDown(const Kivo& k);

}  // namespace kv
