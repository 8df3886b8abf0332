// GPS input, tracks, replay and street output state.
#pragma once

#include <string>

namespace kv {

struct NavState {
  // The fix waiting for its VTG sentence (the flag itself is
  // ProtocolState::GpsFixPending, which the decoder tests).
  std::string PendingRec;   // the 80-column record built from the fix
  int PendingIndex = -1;    // PList index of the station the fix belongs to
  double PendingTime = 0;   // clock time the fix was taken
  // The station's own course from VTG/RMC (at 4 knots or more) is the
  // vehicle heading of ReportState, which the DF bearings turn by.
  double LastGoodFixTime = -1;
  bool GpsLinkLostShown = false;  // the GPS port's far end (gpsd) is gone, and that is on screen

  // The NMEA log (NMEAlog option): open while the name is not empty.
  std::string NmeaLogName;
};

}  // namespace kv
