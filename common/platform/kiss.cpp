/*
 * Wraps outgoing frames in KISS framing and picks the frames of one port out of an incoming byte
 * stream. Feed keeps its state between calls, so a frame or an escape may be split anywhere; each
 * closing FEND hands the collected bytes to EndFrame, which queues data frames for Next.
 */
#include "common/platform/kiss.h"

#include <utility>

namespace kv {

namespace {

constexpr uint8_t kDataFrame = 0x00;

}  // namespace

std::string KissFrame(std::string_view frame, int port) {
  std::string out;
  out.reserve(frame.size() + frame.size() / 8 + 3);
  out += static_cast<char>(kFend);
  // Port 3 gives type byte 0x30.
  out += static_cast<char>(((port & 0x0F) << 4) | kDataFrame);
  for (char c : frame) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == kFend) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfend);
    } else if (b == kFesc) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfesc);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(kFend);
  return out;
}

void KissDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == kFend) {
      // Empty frames are passed over, so two FENDs in a row, or one shared by neighbouring frames,
      // do no harm.
      if (escaped_) ++drops_.badEscape;  // FESC right before the end: a cut escape
      else if (!skipping_ && !frame_.empty()) EndFrame();
      frame_.clear();
      escaped_ = skipping_ = false;
      continue;
    }
    if (skipping_) continue;
    if (escaped_) {
      escaped_ = false;
      if (b == kTfend) {
        c = static_cast<char>(kFend);
      } else if (b == kTfesc) {
        c = static_cast<char>(kFesc);
      } else {
        ++drops_.badEscape;
        frame_.clear();
        skipping_ = true;
        continue;
      }
    } else if (b == kFesc) {
      escaped_ = true;
      continue;
    }
    // Tested before the byte is added, so a frame of exactly kMaxFrame bytes still passes.
    if (frame_.size() == kMaxFrame) {
      ++drops_.tooLong;
      frame_.clear();
      skipping_ = true;
      continue;
    }
    frame_ += c;
  }
}

void KissDecoder::EndFrame() {
  const uint8_t type = static_cast<uint8_t>(frame_[0]);
  if ((type & 0x0F) != kDataFrame || (type >> 4) != port_) {
    ++ignored_;
    return;
  }
  ready_.push_back(frame_.substr(1));
  if (ready_.size() > kMaxQueued) ready_.pop_front();
}

bool KissDecoder::Next(std::string& frame) {
  if (ready_.empty()) return false;
  frame = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

void KissDecoder::Reset() {
  // A frame being skipped was already counted when the skipping began, so it is not counted again.
  if (!skipping_ && (escaped_ || !frame_.empty())) ++drops_.unfinished;
  frame_.clear();
  escaped_ = skipping_ = false;
}

}  // namespace kv
