// The command interpreter of a text-mode TNC, the part the host talks to.
//
// Ctrl-C gives the "cmd:" prompt; command lines are echoed and answered
// with a new prompt, and their values kept (MYCALL, UNPROTO, MONITOR,
// ...); CONV or K enters converse mode, where every line the host ends
// with a carriage return is handed on to be sent as one frame on the
// unproto path, until the next Ctrl-C. Monitor lines of the frames heard
// go to the host while MONITOR is on, held back while the host is busy
// typing commands.
//
// What happens to a converse line and where heard frames come from is the
// owner's: the simulator records its frames and plays a traffic file, the
// KISS port sends them as AX.25 frames and monitors what its TNC hears.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/platform/tncsim/tnc_commands.h"

namespace kv {

class TncInterpreter {
 public:
  // A converse-mode line to be sent from source to the unproto path.
  using SendLine = std::function<void(const std::string& source, const UnprotoPath& path, const std::string& info)>;
  // connectReply: the answer to a CONNECT with a callsign, the one thing
  // neither owner can do.
  TncInterpreter(SendLine send, std::string connectReply);

  // Bytes the host writes, at epoch seconds now.
  void FromHost(std::string_view bytes, double now);
  // A frame heard, as its monitor line.
  void Monitor(const std::string& line);
  // Unless the host is busy in command mode, the monitor lines held join
  // the output.
  void Release(double now);
  // The bytes for the host: what was answered and the lines released.
  std::string ToHost(double now);
  // The clock was set back (or forward) by seconds.
  void ShiftClock(double seconds) { lastCommandByte_ += seconds; }

  bool Converse() const { return converse_; }
  // The stored value of a command ("MYCALL", "MONITOR"; abbreviations
  // are accepted); empty for an unknown command.
  std::string Setting(std::string_view command) const;
  const UnprotoPath& Unproto() const { return unproto_; }
  // The value of the last MYCALL or UNPROTO refused since the last call
  // ("" when none): an address no frame can carry.
  std::string TakeRefused() { return std::exchange(refused_, {}); }
  // While the host's last MYCALL was refused, converse lines are not
  // sent under any other call: they are counted here (since the last
  // call) and dropped. RefusedCall() is that call, empty once a good
  // one was given.
  int TakeUnsent() { return std::exchange(unsent_, 0); }
  const std::string& RefusedCall() const { return badCall_; }

  static constexpr size_t kMaxLine = 512;
  // Monitor lines held back while the host is busy in command mode.
  static constexpr size_t kMaxHeld = 200;
  static constexpr double kCommandQuiet = 3.0;
  static constexpr size_t kMaxOutput = 1 << 16;

 private:
  std::string Eol() const;
  bool IsOffSetting(const char* name) const;
  void Prompt();
  void CommandLine(const std::string& line);
  void LimitOutput();
  bool Holding(double now) const;

  SendLine send_;
  std::string connectReply_;
  bool converse_ = false;
  std::string line_;  // the host's line being typed
  double lastCommandByte_ = -1e18;
  std::map<std::string, std::string> settings_;
  UnprotoPath unproto_;
  std::deque<std::string> held_;
  std::string out_;
  std::string refused_;
  std::string badCall_;
  int unsent_ = 0;
};

}  // namespace kv
