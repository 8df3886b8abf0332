/*
 * Holds the waiting bytes in one string behind a read offset. The adding methods measure the room,
 * let Compact cut off what was already read, and append; the taking methods copy from the offset
 * and move it on. Capacity limits the unread bytes, not the string's length, which may also hold
 * read bytes for a while.
 */
#include "common/platform/receive_buffer.h"

#include <algorithm>

namespace kv {

void ReceiveBuffer::Compact() {
  // Read bytes are cut off the front only once they are half the buffer,
  // so a read costs no shift of what still waits.
  if (start_ > 0 && start_ >= bytes_.size() / 2) {
    bytes_.erase(0, start_);
    start_ = 0;
  }
}

void ReceiveBuffer::Add(std::string_view bytes) {
  const size_t room = Room();
  if (bytes.size() > room) {
    overflow_ = true;
    bytes = bytes.substr(0, room);
  }
  Compact();
  bytes_.append(bytes);
}

void ReceiveBuffer::AddWhole(std::string_view bytes) {
  if (bytes.size() > Room()) {
    overflow_ = true;
    return;
  }
  Compact();
  bytes_.append(bytes);
}

void ReceiveBuffer::AddDroppingOldest(std::string_view bytes) {
  if (bytes.size() >= capacity_) {
    bytes_.assign(bytes.substr(bytes.size() - capacity_));
    start_ = 0;
    return;
  }
  const size_t room = Room();
  // With a capacity of 10, 8 bytes waiting and 5 arriving, the room is 2, so the 3 oldest are
  // skipped and 10 remain.
  if (bytes.size() > room) start_ += bytes.size() - room;
  Compact();
  bytes_.append(bytes);
}

std::string ReceiveBuffer::Take(int n) {
  std::string out;
  TakeAppend(out, n);
  return out;
}

void ReceiveBuffer::TakeAppend(std::string& out, int n) {
  if (n <= 0) return;
  const size_t take = std::min(size(), static_cast<size_t>(n));
  out.append(bytes_, start_, take);
  start_ += take;
  if (start_ == bytes_.size()) {
    bytes_.clear();
    start_ = 0;
  }
}

bool ReceiveBuffer::TakeOverflow() {
  const bool o = overflow_;
  overflow_ = false;
  return o;
}

}  // namespace kv
