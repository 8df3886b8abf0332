// The pointing devices on the editor's serial channel: the digitizer
// tablet and the serial mouse, their calibration and what they send.
// Parsing and arithmetic only; the dialogues are in digitizer.cpp and
// serial_mouse.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/serial.h"

namespace kv {

// Digitizer x values run the other way: every raw x is used as 5000 - x.
constexpr double kDigitizerMirror = 5000;

// Two reference points of a paper map: digitizer (x, y) against degrees.
struct DigitizerCalibration {
  double x1 = 0, y1 = 0, lat1 = 0, lon1 = 0;  // upper left
  double x2 = 0, y2 = 0, lat2 = 0, lon2 = 0;  // lower right
  double fx = 0, fy = 0;                      // degrees per digitizer unit
};

// Computes fx and fy; false (nothing changed) when the two points share
// an x or a y, or the result is not a number.
bool Calibrate(DigitizerCalibration& cal);
// Degrees of a digitizer position.
void DigitizerDegrees(const DigitizerCalibration& cal, double x, double y, double& lat, double& lon);

// One click as the tablet sends it: "XXXXX,YYYYY,APn".
struct DigitizerClick {
  double x = 0;  // mirrored
  double y = 0;
  int button = 0;
};
// Parses a click line; nullopt for a line without a comma or whose X or Y
// is not a number.
std::optional<DigitizerClick> ParseDigitizerLine(std::string_view line);
// The reference-point reading of the set-up: x from characters 1-5
// (mirrored), y from characters 7-11.
DigitizerClick ParseReferenceLine(std::string_view line);
// "deg,min" as the set-up asks it: degrees + sign(degrees) x minutes / 60.
double DegreesMinutes(std::string_view answer);

// The serial mouse's packet: a byte of 192 or more, then dx and dy bytes
// of 128 or more (six-bit two's complement).
struct MousePacket {
  int buttons = 0;  // the first byte - 192
  int dx = 0;
  int dy = 0;
};
// Takes one packet from the port, or skips one stray byte (nullopt).
std::optional<MousePacket> ReadMousePacket(SerialPort& port);
// The packet of three bytes, for tests and the reader.
MousePacket DecodeMousePacket(int b0, int b1, int b2);
// The key a packet's buttons give: Alt-A for the left, "F" for the right
// (and for both); "" for none.
std::string MouseButtonKey(const MousePacket& p);

// Which device the channel carries.
enum class Device { None, Digitizer, Mouse };

struct DeviceState {
  Device device = Device::None;
  std::unique_ptr<SerialPort> port;
  DigitizerCalibration cal;
  bool calibrated = false;
  bool cursorMoveMode = false;  // F1: the next click only moves the cursor
  double sx = 0, sy = 0;        // mouse degrees per count, longitude and latitude
  int calibrationSteps = 0;     // poor man's digitizer steps left, 4 to 0
  double calLat0 = 0, calLon0 = 0;
  int faults = 0;           // device faults in a row, without a byte read between
  bool dropNoted = false;   // the operator was told that the link dropped

  bool DigitizerActive() const { return device == Device::Digitizer && port && calibrated; }
  bool MouseActive() const { return device == Device::Mouse && port != nullptr; }
};

}  // namespace kv
