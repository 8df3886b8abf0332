// KISS framing: frames between FEND bytes, FEND and FESC inside a frame
// escaped as FESC TFEND and FESC TFESC, and a first byte holding the TNC
// port (high nibble) and the command (low nibble; 0 = a data frame).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "common/platform/ax25.h"

namespace kv {

constexpr uint8_t kFend = 0xC0;
constexpr uint8_t kFesc = 0xDB;
constexpr uint8_t kTfend = 0xDC;
constexpr uint8_t kTfesc = 0xDD;

// A data frame for TNC port 0-15, with a FEND on both sides.
std::string KissFrame(std::string_view frame, int port = 0);

// Counts of what a decoder dropped.
struct KissDrops {
  long tooLong = 0;    // longer than an AX.25 frame can be
  long badEscape = 0;  // FESC followed by anything but TFEND or TFESC
  long unfinished = 0; // cut off without its closing FEND
  long Total() const { return tooLong + badEscape + unfinished; }
};

// Reads a KISS byte stream into the data frames of one port. Memory stays
// bounded by the longest frame whatever the stream holds: a frame that
// grows beyond it is dropped at once and the bytes up to the next FEND
// are skipped.
class KissDecoder {
 public:
  explicit KissDecoder(int port = 0) : port_(port) {}
  // Takes bytes; complete data frames of the port are kept for Next.
  void Feed(std::string_view bytes);
  // The next complete frame (without the KISS type byte); false when none.
  bool Next(std::string& frame);
  // A stream that ended (a lost link): a frame in progress is dropped.
  void Reset();
  const KissDrops& Drops() const { return drops_; }
  // Frames of other ports and KISS commands other than data, left aside.
  long Ignored() const { return ignored_; }
  // Bytes held for the frame in progress.
  size_t Holding() const { return frame_.size(); }

  // The type byte and an AX.25 frame at most; complete frames wait in a
  // queue of bounded length (the oldest give way).
  static constexpr size_t kMaxFrame = 1 + kAx25MaxFrame;
  static constexpr size_t kMaxQueued = 256;

 private:
  void EndFrame();
  int port_;
  std::string frame_;
  bool escaped_ = false;  // the last byte was FESC
  bool skipping_ = false; // the frame is dropped: skip to the next FEND
  std::deque<std::string> ready_;
  KissDrops drops_;
  long ignored_ = 0;
};

}  // namespace kv
