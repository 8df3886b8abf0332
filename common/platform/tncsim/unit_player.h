// Second-port units without hardware: "unit:FILE" plays the lines of FILE
// (a name in the station directory) as a weather station or a DF unit
// would send them, each line ended by a carriage return, over and over.
//
// FILE has the form of a traffic file (traffic.h): "SECONDS<TAB>line",
// "#" comments and "#LOOP SECONDS". What the program writes to the unit
// is ignored.
#pragma once

#include <memory>
#include <string>

#include "common/platform/tncsim/traffic.h"

namespace kv {

class Clock;
class SerialOpener;
class StationDir;

// Plays a unit file against a clock.
class UnitPlayer {
 public:
  UnitPlayer(Clock& clock, Traffic lines);
  // The bytes the unit has sent since the last call.
  std::string ToHost();

 private:
  Clock& clock_;
  Traffic lines_;
  double start_;
  double played_ = 0;  // seconds of the file played so far (all passes)
};

// Registers the "unit:" prefix with the opener. The clock and the station
// directory must outlive the opener's ports.
void RegisterUnitDevice(SerialOpener& opener, Clock& clock, const StationDir& files);

}  // namespace kv
