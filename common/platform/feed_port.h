// A network line feed as the TNC: "feed:HOST:PORT" is a TCP server that
// sends monitor lines ("CALL>DEST,PATH:info") for a region or the world.
//
// The port is receive-only: it sends the login line it is given, first,
// on every connection, and nothing else. Each line the server sends is
// handed on as a TNC monitor line ending in a carriage return; the
// server's comment lines (starting with "#") are not, the newest is the
// port's note for the operator. The link is kept by a LinkKeeper: a lost
// one is noted and opened again after 1, 2, 4 ... up to 60 seconds, with
// the login again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/platform/link_keeper.h"
#include "common/platform/pumped_port.h"

namespace kv {

class Clock;

// Registers the "feed:" prefix. The clock must outlive the opener's ports.
void RegisterFeedDevice(SerialOpener& opener, Clock& clock);

struct FeedCounts {
  long lines = 0;       // monitor lines handed on
  long comments = 0;    // server comment lines
  long dropped = 0;     // lines lost to a full buffer or cut short by it
  long refused = 0;     // writes refused (the feed takes nothing)
  long connects = 0;    // connections made (each sent the login), the first included
};

class FeedPort : public PumpedPort {
 public:
  FeedPort(std::string device, Clock& clock, LinkKeeper::Opener open, int bufferSize);

  // The login is sent on the next connection and every one after it; the
  // first connection waits for the port to be asked something.
  void SetLoginLine(const std::string& login) override { login_ = login; }
  bool ReceiveOnly() const override { return true; }
  // Nothing goes to the server but the login.
  void Write(std::string_view bytes) override;
  bool TakeOverflow() override;
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool LinkDown() const override { return !Connected(); }
  std::string TakeNotice() override;
  std::string Limits() const override;

  bool Connected() const { return keeper_ && keeper_->Up(); }
  const FeedCounts& Counts() const { return counts_; }

  static constexpr double kLastRetry = 60;  // seconds: the longest pause between attempts
  static constexpr size_t kMaxLine = 512;   // a longer line is no monitor line: dropped

 private:
  void Pump() override;
  void SendLogin(SerialPort& link);
  void TakeBytes();
  void TakeLine();
  void Note(std::string text) { notice_ = std::move(text); }

  std::string device_;
  Clock& clock_;
  LinkKeeper::Opener open_;
  // Made at the first question to the port, once the login is known.
  std::optional<LinkKeeper> keeper_;
  std::string login_;
  std::string partial_;      // bytes of a line not yet ended
  bool skipping_ = false;    // dropping the rest of a line that cannot be whole
  bool dropped_ = false;     // lines were lost since the program last asked
  FeedCounts counts_;
  std::string notice_;
  bool dtr_ = true, rts_ = true;
};

}  // namespace kv
