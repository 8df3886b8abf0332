// Serial ports: the TNC and the second-port devices.
//
// A port drains its device into a receive buffer of its own whenever it
// is asked anything, so the program can spend seconds in a menu and find
// the bytes waiting afterwards; a buffer that fills up loses the newest
// bytes and reports an overflow once.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/platform/receive_buffer.h"

namespace kv {

class Clock;
class ScriptedPort;

struct SerialSettings {
  int baud = 4800;
  char parity = 'N';  // N, E, O
  int dataBits = 8;
  int stopBits = 1;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Bytes waiting in the receive buffer.
  virtual int Waiting() = 0;
  // Up to n waiting bytes (fewer when fewer wait); never waits.
  virtual std::string Read(int n) = 0;
  // The same, appended to out: a port with a buffer of its own moves the
  // bytes without making a string for them.
  virtual void ReadAppend(std::string& out, int n) { out += Read(n); }
  virtual void Write(std::string_view bytes) = 0;
  // True once after the receive buffer overflowed.
  virtual bool TakeOverflow() = 0;
  // True once after the device failed a read or a write (a device I/O
  // error: an adapter pulled out, a fault on the line).
  virtual bool TakeFault() { return false; }
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool Dsr() = 0;
  // The DTR and RTS lines as last set (read back like the modem-control
  // register). Opening a port raises both.
  virtual bool Dtr() const { return false; }
  virtual bool Rts() const { return false; }
  virtual std::string Device() const = 0;
  // True once the far end of a network port has gone away; writes are
  // then lost until the program is started again.
  virtual bool Lost() const { return false; }
  // True while the device's link is down, for good (Lost) or until it is
  // opened again: nothing is received and nothing written is sent.
  virtual bool LinkDown() const { return Lost(); }
  // A short note for the operator about the device (a link lost and
  // found again, a call refused), each given once, oldest first; empty
  // when there is none.
  virtual std::string TakeNotice() { return {}; }
  // What the TNC behind the port cannot do, for the TNC terminal to say;
  // empty for a full TNC.
  virtual std::string Limits() const { return {}; }
  // A receive-only source of monitor lines (a network feed): no TNC to
  // set up or command, nothing can be transmitted through it.
  virtual bool ReceiveOnly() const { return false; }
  // The line a port that connects to a server sends first on every
  // connection (a feed's login); other ports ignore it.
  virtual void SetLoginLine(const std::string&) {}
};

// Reads a line ending at a carriage return (line feeds dropped), waiting
// at most timeout seconds of clock for the rest of it (sleeping briefly
// through clock.Sleep between polls, so a fake clock advances); returns
// what came (without the carriage return) and sets complete when the line
// ended. Bytes after the carriage return stay in the port. A line is cut
// at kMaxPortLine bytes (complete stays false) so an endless stream
// without line ends cannot hold the reader.
constexpr int kMaxPortLine = 65536;
std::string ReadPortLine(SerialPort& port, Clock& clock, double timeout, bool* complete = nullptr);
// The same for one comma-separated item: it also ends at a comma (taken
// and not returned).
std::string ReadPortItem(SerialPort& port, Clock& clock, double timeout, bool* complete = nullptr);

// Makes ports for device texts: a tty path (starting with "/"),
// "tcp:HOST:PORT", or a registered prefix such as "sim:FILE",
// "kiss:HOST:PORT" or "test:NAME" through its factory.
class SerialOpener {
 public:
  using Factory = std::function<std::unique_ptr<SerialPort>(const std::string& device,
                                                            const SerialSettings&, std::string* error)>;
  // Registers a device prefix ("sim:") and the factory that opens it.
  void Register(const std::string& prefix, Factory factory);
  // Maps COM1: .. COM4: (upper-cased, with or without the colon) to devices.
  void MapPort(const std::string& comName, const std::string& device);
  std::string DeviceFor(const std::string& comName) const;
  // Opens a port by its COM name or a device text; nullptr with error set
  // when it cannot be opened (an unmapped COM name is an error too).
  std::unique_ptr<SerialPort> Open(const std::string& name, const SerialSettings& settings,
                                   std::string* error);
  // Hands out port the next time device (a device text, or a COM name
  // mapped to it) is opened, before any prefix is looked at: a test keeps
  // a raw pointer to the port it offered and feeds it while the program
  // owns it.
  void Offer(const std::string& device, std::unique_ptr<SerialPort> port);
  // Offers a new scripted port for device and returns it.
  ScriptedPort& OfferScripted(const std::string& device);
  // Receive buffer size of ports opened from now on.
  void SetBufferSize(int bytes) { bufferSize_ = bytes; }
  int BufferSize() const { return bufferSize_; }

 private:
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::string> comMap_;
  std::map<std::string, std::unique_ptr<SerialPort>> offered_;
  int bufferSize_ = 8192;
};

// Real backends.
// A tty is opened for this program alone (TIOCEXCL and an advisory lock):
// a second program on the same device is refused, saying so.
std::unique_ptr<SerialPort> OpenTtyPort(const std::string& path, const SerialSettings& settings,
                                        int bufferSize, std::string* error);
// Why a tty could not be opened, with what to do about it: for a refused
// permission the device's group (empty: unknown) and how to join it.
std::string TtyOpenFailure(const std::string& path, int error, const std::string& group);
// hostPort is "HOST:PORT" ("[::1]:PORT" for an IPv6 address); the connect
// gives up after a few seconds.
// Splits "HOST:PORT" (brackets taken off an IPv6 host); false with error
// set when it is no such text.
bool SplitHostPort(const std::string& hostPort, std::string& host, std::string& port, std::string* error);
std::unique_ptr<SerialPort> OpenTcpPort(const std::string& hostPort, int bufferSize, std::string* error);

// A scripted port for tests: bytes fed in are read back by the program,
// bytes the program writes are recorded.
class ScriptedPort : public SerialPort {
 public:
  explicit ScriptedPort(std::string name = "test", int bufferSize = 8192)
      : name_(std::move(name)), rx_(static_cast<size_t>(std::max(bufferSize, 0))) {}
  void Feed(std::string_view bytes);
  int Waiting() override { return rx_.Waiting(); }
  std::string Read(int n) override {
    std::string out;
    ReadAppend(out, n);
    return out;
  }
  void ReadAppend(std::string& out, int n) override;
  void Write(std::string_view bytes) override;
  bool TakeOverflow() override { return rx_.TakeOverflow(); }
  bool TakeFault() override { return std::exchange(fault_, false); }
  void SetDtr(bool on) override { dtr = on; }
  void SetRts(bool on) override { rts = on; }
  bool Dsr() override { return dsr; }
  bool Dtr() const override { return dtr; }
  bool Rts() const override { return rts; }
  std::string Device() const override { return name_; }
  bool Lost() const override { return lost; }

  std::string written;
  bool lost = false;  // the far end gone: writes are still recorded
  // The next reads or writes that the device fails (nothing read or
  // recorded, TakeFault true afterwards).
  int failingReads = 0;
  int failingWrites = 0;
  // An opened port has DTR and RTS raised, as the real ports do.
  bool dtr = true, rts = true, dsr = true;

 private:
  std::string name_;
  ReceiveBuffer rx_;
  bool fault_ = false;
};

}  // namespace kv
