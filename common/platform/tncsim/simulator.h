// A simulated text-mode TNC.
//
// It behaves as the TNCs KIVO drives (the command interpreter of
// tnc_interpreter.h): every line the host sends in converse mode is kept
// as a frame sent on the unproto path. Monitor lines of a traffic file
// flow to the host with their timing, pass after pass, and the station's
// own frames can come back as a digipeater repeats them.
//
// Time is read from a Clock, so a fake clock or a fast program clock
// drives the playback; the simulator moves only when it is called.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/tncsim/tnc_commands.h"
#include "common/platform/tncsim/tnc_interpreter.h"
#include "common/platform/tncsim/traffic.h"

namespace kv {

class Clock;

struct SimOptions {
  // Repeat the station's own frames as the first digipeater of the path.
  bool digiEcho = true;
  double echoDelay = 2.0;  // seconds
  // Playback starts this many seconds into the traffic file.
  double startAt = 0;
};

// A frame the station sent in converse mode.
struct SentFrame {
  double at = 0;  // Clock::EpochSeconds when it was sent
  std::string source;
  UnprotoPath path;
  std::string info;
  // The monitor line of the frame; with repeated, the first digipeater is
  // marked as having repeated it.
  std::string MonitorLine(bool repeated = false) const;
};

class TncSimulator {
 public:
  TncSimulator(Clock& clock, Traffic traffic, SimOptions options = {});

  // Bytes the host writes to the TNC.
  void FromHost(std::string_view bytes);
  // Bytes the TNC has for the host up to the clock's present time.
  std::string ToHost();
  // A frame heard on the radio channel, as its monitor line.
  void Hear(const std::string& line);

  bool Converse() const { return tnc_.Converse(); }
  // The stored value of a command ("MYCALL", "MONITOR"; abbreviations
  // are accepted); empty for an unknown command.
  std::string Setting(std::string_view command) const { return tnc_.Setting(command); }
  const UnprotoPath& Unproto() const { return tnc_.Unproto(); }
  // The frames sent, oldest first (the last kMaxFrames are kept).
  const std::deque<SentFrame>& Frames() const { return frames_; }
  // Monitor lines delivered from the traffic file so far.
  long Played() const { return player_.Played(); }
  // Frames sent so far (also those no longer kept in Frames()).
  long Sent() const { return sent_; }

  static constexpr size_t kMaxFrames = 1000;
  static constexpr size_t kMaxLine = TncInterpreter::kMaxLine;
  static constexpr size_t kMaxHeld = TncInterpreter::kMaxHeld;
  static constexpr double kCommandQuiet = TncInterpreter::kCommandQuiet;
  static constexpr size_t kMaxOutput = TncInterpreter::kMaxOutput;

 private:
  struct Pending {
    double due;
    std::string line;
  };
  void SendFrame(const std::string& source, const UnprotoPath& path, const std::string& info);
  void Advance(double now);

  Clock& clock_;
  SimOptions options_;
  double lastNow_ = 0;
  TrafficPlayer player_;
  long sent_ = 0;
  TncInterpreter tnc_;
  std::deque<SentFrame> frames_;
  std::deque<Pending> echoes_;
};

}  // namespace kv
