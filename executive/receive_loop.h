// The receive loop: lines from the TNC port through decoding, the record
// update and the plot.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;

// Decodes every line waiting on the TNC port.
void ReceiveTnc(Kivo& k);
// One line from the receive loop onwards: VIEW ring, packet total,
// decoding, record updates and any follow-up line. The text is decoded in
// the receive loop's own buffer, as a line from the TNC is.
void ReceiveLine(Kivo& k, std::string_view line);
// The same on a line the caller keeps (its buffer is reused; the decoder
// rewrites the text).
void ReceiveLineIn(Kivo& k, std::string& line);

}  // namespace kv
