// A log of what went over a port, for an operator who wants to see what
// the program and the TNC said to each other: one line per line sent or
// received, "YYYY-MM-DD HH:MM:SS > text" (written to the device) or "<"
// (received), with control and non-ASCII bytes written as \xHH. The file is
// opened for append and bounded: past its size it becomes FILE.1 (the one
// before is dropped) and a new FILE is begun.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/platform/serial.h"

namespace kv {

class Clock;

class TrafficLog {
 public:
  static constexpr long kRotateBytes = 1 << 20;
  TrafficLog() = default;
  ~TrafficLog();
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;

  // false with error set when the file cannot be opened for append.
  bool Open(const std::string& path, std::string* error, long rotateBytes = kRotateBytes);
  // One line: '>' for bytes sent, '<' for bytes received.
  void Line(double epoch, char direction, std::string_view text);

 private:
  void Rotate();

  std::string path_;
  std::FILE* file_ = nullptr;
  long size_ = 0;
  long rotateBytes_ = kRotateBytes;
};

// A port that logs its traffic: what is written, split at carriage
// returns (a write without one is a line of its own, a Ctrl-C say), and
// what is read, line by line (a line still open when the program writes
// is logged as it stands). Everything else is the port's own.
class LoggedPort : public SerialPort {
 public:
  LoggedPort(std::unique_ptr<SerialPort> port, std::unique_ptr<TrafficLog> log, Clock& clock);
  ~LoggedPort() override;

  int Waiting() override { return port_->Waiting(); }
  std::string Read(int n) override;
  void ReadAppend(std::string& out, int n) override;
  void Write(std::string_view bytes) override;
  bool TakeOverflow() override { return port_->TakeOverflow(); }
  bool TakeFault() override { return port_->TakeFault(); }
  void SetDtr(bool on) override { port_->SetDtr(on); }
  void SetRts(bool on) override { port_->SetRts(on); }
  bool Dsr() override { return port_->Dsr(); }
  bool Dtr() const override { return port_->Dtr(); }
  bool Rts() const override { return port_->Rts(); }
  std::string Device() const override { return port_->Device(); }
  bool Lost() const override { return port_->Lost(); }
  bool LinkDown() const override { return port_->LinkDown(); }
  std::string TakeNotice() override { return port_->TakeNotice(); }
  std::string Limits() const override { return port_->Limits(); }

  SerialPort& Inner() { return *port_; }

 private:
  void Received(std::string_view bytes);
  void FlushReceived();

  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<TrafficLog> log_;
  Clock& clock_;
  std::string line_;  // received bytes since the last carriage return
};

}  // namespace kv
