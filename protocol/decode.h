// Decoding of received lines: the header routine, the information
// dispatch and the status text store.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

// Decodes one received line (modified in place by the rewrites). Results
// in k.proto (HeardTag, PositionUpdated, ...), k.st.PM and k.st.WorkRec.
void DoRcvPkt(Kivo& k, std::string& line);
// Header parsing and acceptance: sets SourceCall, DestPrefix, SourceEnd,
// HeaderColon and AcceptCode of k.proto.
void MyCall(Kivo& k, const std::string& line);
// Writes text on the status row at column col (when the screen shows it).
void ShowHeard(Kivo& k, int col, std::string_view text);
// Redraws the frame of the two status lines in colour on the VIEW page.
void ViewMark(Kivo& k, int colour);
// Clears the per-line results before a line is decoded.
void ResetLineResults(Kivo& k);

}  // namespace kv
