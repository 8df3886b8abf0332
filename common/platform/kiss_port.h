// A KISS TNC as a text-mode TNC: "kiss:HOST:PORT" (a software TNC's TCP
// port, "/N" after it for KISS port N) or "kiss:PATH" (a serial KISS TNC
// or a pty, at the configured bit rate).
//
// Behind the port the command interpreter of a text-mode TNC answers the
// host as a TNC would; every UI frame the KISS TNC hears becomes a monitor
// line, and every converse-mode line goes out as one UI frame on the
// unproto path. A TCP link that is lost, or not there at start, is noted
// and opened again by a LinkKeeper; frames sent meanwhile wait for it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/kiss.h"
#include "common/platform/link_keeper.h"
#include "common/platform/pumped_port.h"
#include "common/platform/tncsim/tnc_interpreter.h"

namespace kv {

class Clock;

// What a "kiss:" device text names.
struct KissDevice {
  std::string link;  // "HOST:PORT" or a tty path
  bool tcp = false;
  int port = 0;  // the KISS port, 0-15
};
bool ParseKissDevice(const std::string& device, KissDevice& out, std::string* error);

// Registers the "kiss:" prefix. The clock must outlive the opener's ports.
void RegisterKissDevice(SerialOpener& opener, Clock& clock);

// Counts of a KISS port's frames.
struct KissCounts {
  long heard = 0;     // UI frames turned into monitor lines
  long sent = 0;      // frames written to the KISS TNC
  long notUi = 0;     // frames heard that were no UI frames (not monitored)
  long corrupt = 0;   // frames heard that were no AX.25 frames
  long refused = 0;   // converse lines that could not be encoded
  long unsent = 0;    // frames that gave way in a full queue
  long reconnects = 0;
};

class KissPort : public PumpedPort {
 public:
  // Opens the link to the KISS TNC again; nullptr (error set) on failure.
  using LinkOpener = LinkKeeper::Opener;
  // link is the open link (nullptr: reopen makes the first attempt);
  // without reopen a lost link stays lost.
  KissPort(std::string device, Clock& clock, std::unique_ptr<SerialPort> link, LinkOpener reopen, int kissPort,
           int bufferSize);

  void Write(std::string_view bytes) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Dsr() override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool Lost() const override { return !keeper_.Up() && !keeper_.Retrying(); }
  bool LinkDown() const override { return !keeper_.Up(); }
  std::string TakeNotice() override;
  std::string Limits() const override;

  const TncInterpreter& Tnc() const { return tnc_; }
  const KissCounts& Counts() const { return counts_; }
  const KissDrops& Drops() const { return decoder_.Drops(); }
  size_t Queued() const { return queue_.size(); }
  bool Connected() const { return keeper_.Up(); }

  static constexpr size_t kMaxQueued = 256;

 private:
  void Pump() override;
  void WatchLink();
  void TakeFrames();
  void SendQueued();
  void Send(const std::string& source, const UnprotoPath& path, const std::string& info);
  void Note(std::string text) { notices_.push_back(std::move(text)); }

  std::string device_;
  Clock& clock_;
  LinkKeeper keeper_;
  int kissPort_;
  KissDecoder decoder_;
  TncInterpreter tnc_;
  std::deque<std::string> queue_;  // KISS frames waiting for the link
  KissCounts counts_;
  std::deque<std::string> notices_;
  double lastNow_;
  bool dtr_ = true, rts_ = true;
};

}  // namespace kv
