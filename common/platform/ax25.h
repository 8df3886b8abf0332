// AX.25 frames as a KISS TNC carries them (no flags, no checksum), and
// their monitor lines "SRC>DST,DIGI1*,DIGI2:info" as a text-mode TNC
// shows them.
//
// An address on the air is six shifted characters and an SSID byte; only
// a callsign of one to six letters and digits with an SSID of 0-15 can be
// encoded, so anything else is refused rather than sent mangled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct Ax25Address {
  std::string call;  // 1-6 upper-case letters or digits
  int ssid = 0;      // 0-15
  bool repeated = false;  // the has-been-repeated bit of a digipeater
  // "CALL" or "CALL-SSID" (SSID 0 is not written).
  std::string Text() const;
  bool operator==(const Ax25Address&) const = default;
};

// "CALL" or "CALL-SSID" in any case; nothing when it cannot be encoded.
std::optional<Ax25Address> ParseAx25Address(std::string_view text);

constexpr uint8_t kAx25UiControl = 0x03;
constexpr uint8_t kAx25NoLayer3 = 0xF0;
constexpr size_t kAx25MaxDigis = 8;
// The longest information field (the default N1 of the protocol) and so
// the longest frame: ten addresses, control, PID and the field.
constexpr size_t kAx25MaxInfo = 256;
constexpr size_t kAx25MaxFrame = 7 * (2 + kAx25MaxDigis) + 2 + kAx25MaxInfo;

struct Ax25Frame {
  Ax25Address dest;
  Ax25Address source;
  std::vector<Ax25Address> digis;
  uint8_t control = kAx25UiControl;
  uint8_t pid = kAx25NoLayer3;  // only frames with an information field have one
  std::string info;
  // An unnumbered-information frame (the poll/final bit aside).
  bool IsUi() const { return (control & 0xEF) == kAx25UiControl; }
  bool operator==(const Ax25Frame&) const = default;
};

// The frame's bytes; false with error set when an address cannot be
// encoded, there are too many digipeaters or the information is too long.
bool EncodeAx25(const Ax25Frame& frame, std::string& bytes, std::string* error = nullptr);

// Why a frame's bytes were not a frame.
enum class Ax25Fault {
  kNone,
  kShort,         // not even two addresses and a control byte
  kBadAddress,    // a character that is no letter or digit, or a gap inside the call
  kNoAddressEnd,  // the extension bit never ends the address field
  kTooManyDigis,
  kTooLong,
};
std::optional<Ax25Frame> DecodeAx25(std::string_view bytes, Ax25Fault* fault = nullptr);

// The monitor line of a frame: "SRC>DST,DIGI1,DIGI2*:info", the last
// digipeater that has repeated the frame marked "*". Line ends inside the
// information become blanks (a trailing one is dropped) so one frame is
// always one line.
std::string Ax25MonitorLine(const Ax25Frame& frame);
// A monitor line read back into a UI frame: a "*" on a digipeater marks it
// and those before it as having repeated the frame. Nothing, with error
// set, when the header cannot be encoded.
std::optional<Ax25Frame> ParseMonitorLine(std::string_view line, std::string* error = nullptr);

}  // namespace kv
