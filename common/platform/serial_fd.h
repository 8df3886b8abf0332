// The part the tty and TCP ports share: a non-blocking file descriptor
// drained into a receive buffer of fixed size whenever the port is asked
// anything.
#pragma once

#include <string>

#include "common/platform/receive_buffer.h"
#include "common/platform/serial.h"

namespace kv {

class FdPort : public SerialPort {
 public:
  FdPort(int fd, std::string device, int bufferSize);
  ~FdPort() override;
  FdPort(const FdPort&) = delete;
  FdPort& operator=(const FdPort&) = delete;

  int Waiting() override;
  std::string Read(int n) override;
  void ReadAppend(std::string& out, int n) override;
  void Write(std::string_view bytes) override;
  bool TakeOverflow() override;
  bool TakeFault() override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool Lost() const override { return closed_; }

 protected:
  // Moves what the descriptor holds into the receive buffer; when the
  // buffer is full the newest bytes are dropped and the overflow noted.
  void Drain();
  // One write attempt: bytes written, or -1 with errno set.
  virtual long WriteSome(const char* data, size_t n);
  int fd_;
  bool dtr_ = true, rts_ = true;  // raised on opening
  bool socket_ = false;  // a read of 0 bytes means the peer closed
  bool closed_ = false;  // the TCP peer went away

 private:
  std::string device_;
  ReceiveBuffer rx_;
  bool fault_ = false;  // a read or write failed on the device
};

}  // namespace kv
