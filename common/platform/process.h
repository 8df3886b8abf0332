// The program's process as the system sees it: the signals that ask it to
// end (a terminal's Ctrl-C, a closed terminal, a service manager's stop).
#pragma once

#include <string>

namespace kv {

class Process {
 public:
  virtual ~Process() = default;
  // Something outside asked the program to end; it ends in order, as on
  // a closed window.
  virtual bool EndRequested() const = 0;
  // What asked ("SIGTERM"), once EndRequested.
  virtual std::string EndReason() const = 0;
};

// The real process: SIGTERM, SIGINT and SIGHUP ask for the orderly end; a
// second one while it runs ends the program at once, as the signal would
// have. One at a time: the handlers are the process's own; the destructor
// puts back what was there before.
class SignalProcess : public Process {
 public:
  SignalProcess();
  ~SignalProcess() override;
  SignalProcess(const SignalProcess&) = delete;
  SignalProcess& operator=(const SignalProcess&) = delete;
  bool EndRequested() const override;
  std::string EndReason() const override;
};

// For tests: an end asked for by the test.
class TestProcess : public Process {
 public:
  bool EndRequested() const override { return !reason.empty(); }
  std::string EndReason() const override { return reason; }
  void RequestEnd(std::string why = "SIGTERM") { reason = std::move(why); }
  std::string reason;
};

}  // namespace kv
