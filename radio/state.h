// Serial ports, TNC interface and pacing state.
#pragma once

#include <memory>
#include <string>

#include "common/platform/serial.h"

namespace kv {

struct RadioState {
  std::unique_ptr<SerialPort> Tnc;  // channel 1, the TNC port
  std::unique_ptr<SerialPort> Aux;  // channel 2, the second port
  bool TncDtr = false;              // DTR as last set on the TNC port (single-port switch)

  std::string PartialLine;          // TNC bytes not yet ending in a carriage return
  double PacketTotal = 0;           // lines taken from the TNC port
  double LastHeardTime = 0;         // when the receive loop last took a line
  int OverflowCount = 0;            // receive buffer overflows seen
  std::string OpenError;            // why a port could not be opened
};

}  // namespace kv
