// Serial ports, TNC interface and pacing state.
#pragma once

#include <memory>
#include <string>

#include "common/platform/serial.h"

namespace kv {

struct RadioState {
  std::unique_ptr<SerialPort> Tnc;  // channel 1, the TNC port
  std::unique_ptr<SerialPort> Aux;  // channel 2, the second port
  std::string TncOpenedAs;          // the COM name actually opened ("COM1:" for COM3:)
  std::string AuxOpenedAs;
  int ModemControlAddress = 0;      // I/O address of the TNC port's modem-control register
  bool Com1Redirected = false;      // COM1 base moved to 0x3E8 for COM3:
  bool Com2Redirected = false;      // COM2 base moved to 0x2E8 for COM4:
  int Com1Base = 0x3F8;             // the platform's base-address table as the program sees it
  int Com2Base = 0x2F8;
  bool TncDtr = false;              // DTR as last set on the TNC port (single-port switch)

  std::string PartialLine;          // TNC bytes not yet ending in a carriage return
  double PacketTotal = 0;           // lines taken from the TNC port
  double LastHeardTime = 0;         // when the receive loop last took a line
  int OverflowCount = 0;            // receive buffer overflows seen
  std::string OpenError;            // why a port could not be opened
};

}  // namespace kv
