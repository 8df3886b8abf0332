// Digipeater paths: the path in the TNC, the saved paths, operator entry,
// and the warnings shown before a packet goes out on a costly path.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The "Sending to TNC" notice and the warnings about ECHO and GATE paths;
// skipped while the screen is dozing. The packet is sent anyway.
void PathCheck(Kivo& k);
// Puts the wanted path into the TNC when it differs from the path there.
// With useDigiPath the wanted path is the digipeater path (or, for the
// alternate path's share of packets, that saved path).
void SetTncPath(Kivo& k, bool useDigiPath);
// Selects the saved path whose two-letter name starts name: it becomes
// the wanted path and goes to the TNC. false when no path has that name.
bool UseSavedPath(Kivo& k, const std::string& name);
// The digipeater path the TNC reports for its unproto command: the reply
// from the space before "VIA" on, or empty when "VIA" is not where a
// path can start.
std::string PathFromUnprotoReply(const std::string& reply);
// U, OPERATIONS UnprotoVIA: a digipeater path typed in.
void EnterPath(Kivo& k);
// OPERATIONS Digipath: the saved paths.
void DigipathMenu(Kivo& k);

}  // namespace kv
