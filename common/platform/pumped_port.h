// A port fed by a source inside the program (a simulator, a unit player,
// a KISS link, gpsd): before every look at the receive side the source's
// new bytes are pumped into the bounded receive buffer, so the program
// sees them exactly as it would see a device's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/platform/receive_buffer.h"
#include "common/platform/serial.h"

namespace kv {

class PumpedPort : public SerialPort {
 public:
  int Waiting() override {
    Pump();
    return rx_.Waiting();
  }
  std::string Read(int n) override {
    Pump();
    return rx_.Take(n);
  }
  void ReadAppend(std::string& out, int n) override {
    Pump();
    rx_.TakeAppend(out, n);
  }
  bool TakeOverflow() override {
    Pump();
    return rx_.TakeOverflow();
  }

 protected:
  explicit PumpedPort(int bufferSize) : rx_(static_cast<size_t>(std::max(bufferSize, 1))) {}
  // Moves what the source has ready into rx_.
  virtual void Pump() = 0;

  ReceiveBuffer rx_;
};

}  // namespace kv
