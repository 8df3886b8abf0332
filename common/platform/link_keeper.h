// Keeps a network link open: a link that goes away, or that was not there
// when the program started, is opened again with a pause that doubles
// from kFirstRetry up to kLastRetry between attempts. The one home of the
// reconnection rule for every device behind a network link (a text TNC
// on tcp:, a KISS TNC, a line feed); the device says what the link is.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/serial.h"

namespace kv {

class Clock;

// What a look at the link found.
enum class LinkChange {
  None,
  Missing,  // the first attempt failed: retrying
  Lost,     // the open link went away
  Back,     // opened again after a loss
  Up,       // opened for the first time after failed attempts
};

// The operator's note for a change of the link called label ("TNC",
// "KISS"); retrying tells whether a lost link will be opened again.
// Empty for LinkChange::None.
std::string LinkNote(const std::string& label, LinkChange change, bool retrying = true);

class LinkKeeper {
 public:
  using Opener = std::function<std::unique_ptr<SerialPort>(std::string* error)>;
  static constexpr double kFirstRetry = 1;  // seconds; doubled up to kLastRetry
  static constexpr double kLastRetry = 30;

  // With a first link the keeper starts from it; without one it makes
  // the first attempt at once. Without open a lost link stays lost. The
  // pause grows up to lastRetry.
  LinkKeeper(Clock& clock, Opener open, std::unique_ptr<SerialPort> first = nullptr, double lastRetry = kLastRetry);

  // Drops a link that went away and makes an attempt that is due.
  LinkChange Watch();
  // The open link, or nullptr while it is down.
  SerialPort* Link() const { return link_.get(); }
  bool Up() const { return link_ != nullptr; }
  bool Retrying() const { return open_ != nullptr; }
  // Why the last attempt failed.
  const std::string& LastError() const { return lastError_; }
  long Reconnects() const { return reconnects_; }

 private:
  LinkChange Attempt(double now);

  Clock& clock_;
  Opener open_;
  std::unique_ptr<SerialPort> link_;
  bool everUp_ = false;
  double retryAt_ = 0;
  double retryPause_ = kFirstRetry;
  double lastRetry_;
  long reconnects_ = 0;
  std::string lastError_;
  LinkChange pending_ = LinkChange::None;  // a change found before the first Watch
};

// A port behind a kept link, for a device that speaks on the link as it
// would on a serial line (a text TNC on tcp:). While the link is down
// nothing waits and writes go nowhere; LinkDown() says so, and the notes
// of the link's changes are the port's notices.
class KeptLinkPort : public SerialPort {
 public:
  KeptLinkPort(std::string device, std::string label, Clock& clock, LinkKeeper::Opener open);

  int Waiting() override;
  std::string Read(int n) override;
  void ReadAppend(std::string& out, int n) override;
  void Write(std::string_view bytes) override;
  bool TakeOverflow() override;
  bool TakeFault() override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Dsr() override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool LinkDown() const override { return !keeper_.Up(); }
  std::string TakeNotice() override;

 private:
  SerialPort* Watched();

  std::string device_, label_;
  LinkKeeper keeper_;
  std::deque<std::string> notices_;
  bool dtr_ = true, rts_ = true;
};

// Registers "tcp:HOST:PORT" as a kept link: a network device not there at
// start, or gone later, is tried again. The clock must outlive the ports.
void RegisterTcpDevice(SerialOpener& opener, Clock& clock);

}  // namespace kv
