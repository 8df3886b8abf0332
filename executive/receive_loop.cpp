#include "executive/receive_loop.h"

#include "common/console.h"
#include "common/program.h"
#include "protocol/decode.h"
#include "protocol/record_update.h"
#include "radio/port_errors.h"
#include "radio/receive.h"

namespace kv {

void ReceiveLine(Kivo& k, std::string line) {
  for (;;) {
    AddToViewRing(k, line);
    k.proto.DisplacedIndex = -1;
    k.radio.PacketTotal += 1;
    DoRcvPkt(k, line);
    ApplyRecordUpdates(k);
    if (k.proto.FollowUpLine.empty()) break;
    line.swap(k.proto.FollowUpLine);
    k.proto.FollowUpLine.clear();
    ResetLineResults(k);
  }
}

void ReceiveTnc(Kivo& k) {
  RadioState& r = k.radio;
  while (r.Tnc && (PortWaiting(k, *r.Tnc) > 0 || r.PartialLine.find('\r') != std::string::npos)) {
    ResetLineResults(k);
    k.proto.Ln2Flag = false;
    k.proto.HeardTag = "Hrd:";
    std::string line = ReadTncLine(k);
    r.LastHeardTime = k.io.clock.Timer();
    ReceiveLine(k, std::move(line));
    if (StopRequested(k.con)) break;
  }
}

}  // namespace kv
