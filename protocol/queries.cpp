#include "protocol/queries.h"

#include "common/console.h"
#include "common/program.h"

namespace kv {

void LoadQueryText(Kivo&) {}
void AnswerGeneralQuery(Kivo&, const std::string&, int) {}

void EchoOwnPacket(Kivo& k, const std::string&) {
  // The decoder has stamped the time the own packet came back.
  if (!k.cfg.SpaceMode) return;
  ProtocolState& p = k.proto;
  const double now = k.io.clock.Timer();
  p.SpaceSuccessTime = now;
  const int row = k.con.Rows - 2;
  k.io.screen.Locate(row, 1);
  k.io.screen.Print(" CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ");
  FrameRow(k.con, row, kLightMagenta);
  Beep(k.con, Alert::Digipeated);
  const float top = k.cfg.MaxPacketInterval;
  p.PositionPeriod = top;
  k.radio.BeaconPeriod = top;
  p.NextPositionTime = now + top;
  k.radio.NextBeaconTime = now + top;
}

void SendQuery(Kivo&) {}

}  // namespace kv
