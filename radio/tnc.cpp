#include "radio/tnc.h"

#include <string>

#include "common/console.h"
#include "common/program.h"

namespace kv {

void InitTnc(Kivo&) {}

void SendPacket(Kivo&, const std::string&, int) {}
void EnterDigiPath(Kivo&) {}
void SelectDigiPath(Kivo&) {}
void TncTerminal(Kivo&) {}
void HandleConnectNotice(Kivo&, const std::string&) {}
void RestoreTnc(Kivo&) {}

void TncDelay(Kivo& k, double seconds) {
  if (seconds < 0.1) {
    const std::string& rate = k.cfg.TncBaud;
    double factor = 1;
    if (rate == "4800") factor = 2;
    else if (rate == "2400") factor = 4;
    else if (rate <= "1200") factor = 8;  // as text: "1200" and anything sorting before it
    seconds *= factor;
  }
  Delay(k.con, seconds);
}

}  // namespace kv
