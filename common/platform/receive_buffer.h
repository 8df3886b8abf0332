// The receive buffer of a port: bytes that arrived and wait for the
// program to read them, never more than a fixed size. What does not fit
// is dropped and an overflow noted, which the port reports once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

class ReceiveBuffer {
 public:
  explicit ReceiveBuffer(size_t capacity) : capacity_(capacity) {}

  // Keeps as many bytes as there is room for, the rest dropped.
  void Add(std::string_view bytes);
  // Keeps all of bytes (a whole sentence) or, without room, none.
  void AddWhole(std::string_view bytes);
  // Keeps all of bytes, dropping the oldest waiting bytes to make room
  // (for a framed stream whose reader resyncs at the next frame).
  void AddDroppingOldest(std::string_view bytes);

  size_t size() const { return bytes_.size() - start_; }
  int Waiting() const { return static_cast<int>(size()); }
  // Takes up to n waiting bytes, oldest first.
  std::string Take(int n);
  // The same, appended to out.
  void TakeAppend(std::string& out, int n);
  // True once after bytes were dropped.
  bool TakeOverflow();

 private:
  size_t Room() const { return capacity_ > size() ? capacity_ - size() : 0; }
  void Compact();

  size_t capacity_;
  std::string bytes_;  // waiting bytes from start_ on
  size_t start_ = 0;
  bool overflow_ = false;
};

}  // namespace kv
