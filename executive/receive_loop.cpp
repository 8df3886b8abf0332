/*
 * Carries received lines through the view ring, decoding and record updates. ReceiveTnc drains the
 * port and ReceiveLine accepts text from elsewhere, both through the shared ReceivedLine buffer.
 * ReceiveLineIn then does the work, repeating while decoding leaves a follow-up line.
 */
#include "executive/receive_loop.h"

#include "common/console.h"
#include "common/program.h"
#include "executive/mode_keys.h"
#include "protocol/decode.h"
#include "protocol/record_update.h"
#include "radio/port_errors.h"
#include "radio/receive.h"

namespace kv {

void ReceiveLine(Kivo& k, std::string_view line) {
  std::string& buffer = k.radio.ReceivedLine;
  buffer.assign(line);
  ReceiveLineIn(k, buffer);
}

void ReceiveLineIn(Kivo& k, std::string& line) {
  for (;;) {
    AddToViewRing(k, line);
    k.proto.DisplacedIndex = -1;
    k.radio.PacketTotal += 1;
    DoRcvPkt(k, line);
    ApplyRecordUpdates(k);
    if (k.proto.FollowUpLine.empty()) break;
    // Swapping avoids a copy; the old text now in FollowUpLine must be cleared, or the loop would
    // decode it again.
    line.swap(k.proto.FollowUpLine);
    k.proto.FollowUpLine.clear();
    ResetLineResults(k);
  }
  // What the line showed may have covered the caution.
  NetControlNotice(k);
}

void ReceiveTnc(Kivo& k) {
  RadioState& r = k.radio;
  std::string& line = r.ReceivedLine;
  // A complete line may already sit in PartialLine with nothing waiting on the port.
  while (r.Tnc && (PortWaiting(k, *r.Tnc) > 0 || r.PartialLine.FindCr() != std::string::npos)) {
    ResetLineResults(k);
    k.proto.Ln2Flag = false;
    k.proto.HeardTag = "Hrd:";
    ReadTncLineInto(k, line);
    r.LastHeardTime = k.io.clock.Timer();
    ReceiveLineIn(k, line);
    if (StopRequested(k.con)) break;
  }
}

}  // namespace kv
