// Serial ports, TNC interface and pacing state.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/platform/serial.h"
#include "common/platform/traffic_log.h"

namespace kv {

// The longest line the receive path takes from the TNC port or a decode
// file. A monitor line holds at most a header and a 256-byte information
// field; anything longer is cut here (the decoder rejects a line of more
// than 128 characters anyway), so a device that never sends a carriage
// return cannot make the line grow without bound.
constexpr size_t kMaxLineBytes = 1024;

// TNC bytes not yet ending in a carriage return. It remembers how far its
// text is known to hold no carriage return, so each new read is searched
// once, and it cuts a line that grows past kMaxLineBytes: the bytes after
// the cut, up to the line's carriage return, are dropped.
class PartialLineBuffer {
 public:
  PartialLineBuffer() = default;
  PartialLineBuffer(std::string text) : text_(std::move(text)) {}
  PartialLineBuffer& operator=(std::string text) {
    text_ = std::move(text);
    start_ = 0;
    scanned_ = 0;
    cutting_ = false;
    return *this;
  }
  operator std::string() && {
    text_.erase(0, start_);
    return std::move(text_);
  }
  std::string_view view() const { return std::string_view(text_).substr(start_); }
  size_t size() const { return text_.size() - start_; }
  bool empty() const { return size() == 0; }
  void clear() { *this = std::string(); }
  friend bool operator==(const PartialLineBuffer& a, std::string_view b) { return a.view() == b; }

  void Append(std::string_view bytes) {
    if (cutting_) {
      const size_t cr = bytes.find('\r');
      if (cr == std::string_view::npos) return;
      bytes.remove_prefix(cr);
      cutting_ = false;
    }
    // Taken lines are cut off the front only once they are half the text,
    // so taking a line costs no shift of the lines still waiting.
    if (start_ > 0 && start_ >= text_.size() / 2) {
      text_.erase(0, start_);
      scanned_ -= std::min(scanned_, start_);
      start_ = 0;
    }
    text_.append(bytes);
    if (FindCr() == std::string::npos && size() > kMaxLineBytes) {
      text_.resize(start_ + kMaxLineBytes);
      scanned_ = text_.size();
      cutting_ = true;
    }
  }
  // The first carriage return (counted from the start of the waiting
  // text), or npos; only bytes not searched before are searched.
  size_t FindCr() {
    scanned_ = std::clamp(scanned_, start_, text_.size());
    const size_t cr = text_.find('\r', scanned_);
    scanned_ = cr == std::string::npos ? text_.size() : cr;
    return cr == std::string::npos ? cr : cr - start_;
  }
  // Moves the text before the first carriage return into line and drops
  // it with the carriage return; false when there is none.
  bool TakeLine(std::string& line) {
    const size_t cr = FindCr();
    if (cr == std::string::npos) return false;
    line.assign(text_, start_, cr);
    start_ += cr + 1;
    scanned_ = start_;
    if (start_ == text_.size()) {
      text_.clear();
      start_ = scanned_ = 0;
    }
    return true;
  }
  // The whole text as a line (a read that timed out); the buffer empties.
  void TakeAll(std::string& line) {
    line.assign(text_, start_, std::string::npos);
    text_.clear();
    start_ = scanned_ = 0;
    cutting_ = false;
  }

 private:
  std::string text_;
  size_t start_ = 0;      // text_[0, start_) has been taken
  size_t scanned_ = 0;    // text_[start_, scanned_) holds no carriage return
  bool cutting_ = false;  // dropping the rest of a line cut at kMaxLineBytes
};

struct RadioState {
  // The log of the TNC port's traffic (--tnc-log), until the port opened
  // takes it over.
  std::unique_ptr<TrafficLog> TncLog;
  std::unique_ptr<SerialPort> Tnc;  // channel 1, the TNC port
  std::unique_ptr<SerialPort> Aux;  // channel 2, the second port
  bool TncDtr = false;              // DTR as last set on the TNC port (single-port switch)
  double SwitchTime = 0;            // when the switch last went to the GPS
  double LastGpsReadTime = 0;       // the switch came back, or a good fix was read

  PartialLineBuffer PartialLine;    // TNC bytes not yet ending in a carriage return
  std::string ReceivedLine;         // the line in the receive loop (its buffer reused)
  std::string ReadBytes;            // the last read from the TNC port (its buffer reused)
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
  bool ReceiveOnlyNoted = false;    // a refused transmission has been noted

  // A transmission forced past the timers (XMT, net control): set only
  // for the length of the senders' call, and never by a key or an answer.
  bool TransmitForced = false;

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
