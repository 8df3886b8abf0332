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
  double SwitchTime = 0;            // when the switch last went to the GPS
  double LastGpsReadTime = 0;       // the switch came back, or a good fix was read

  std::string PartialLine;          // TNC bytes not yet ending in a carriage return
  double PacketTotal = 0;           // lines taken from the TNC port
  double LastHeardTime = 0;         // when the receive loop last took a line
  int OverflowCount = 0;            // receive buffer overflows seen
  std::string OpenError;            // why ports could not be opened ("; " between them)

  // The TNC's converse-mode addressing.
  std::string Unproto = "UN KIVO";  // the unproto command chosen at set-up
  std::string PathInTnc;            // the digipeater path last written to the TNC
  std::string WantedPath;           // the path a sender asks for before sending
  std::string PendingCommand;       // one command for the next status beacon
  double LastTransmitTime = -1e9;   // stamped by every packet handed to the TNC
  bool LinkLostShown = false;       // the lost TNC link has been reported
  bool TncRestored = false;         // the restore sequence has been sent
  bool TncAnswered = true;          // the last status beacon found the command prompt

  // Status beacon timer.
  float BeaconPeriod = 120;         // seconds; grows after each beacon
  double NextBeaconTime = 0;        // when the status beacon is due

  // Channel load.
  double ChannelLoadStart = 0;      // the packet total counts from here

  // Meteor scatter.
  int MsDutyCycle = 33;             // whole percent
  int MsSector = 1;                 // NE=1, SE=2, SW=3, NW=4
  int MsWindow = 0;                 // the quarter-minute window of the last pass
};

}  // namespace kv
