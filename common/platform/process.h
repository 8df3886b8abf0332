// The program's process as the system sees it: the signals that ask it to
// end (a terminal's Ctrl-C, a closed terminal, a service manager's stop)
// and the error output an operator or the journal reads.
#pragma once

#include <string>
#include <vector>

namespace kv {

class Process {
 public:
  virtual ~Process() = default;
  // Something outside asked the program to end; it ends in order, as on
  // a closed window.
  virtual bool EndRequested() const = 0;
  // What asked ("SIGTERM"), once EndRequested.
  virtual std::string EndReason() const = 0;
  // One line on the error output.
  virtual void Note(const std::string& line) = 0;
};

// The real process: SIGTERM, SIGINT and SIGHUP ask for the orderly end; a
// second one while it runs ends the program at once, as the signal would
// have. Notes go to standard error headed by the program's name. One at a
// time: the handlers are the process's own; the destructor puts back
// what was there before.
class SignalProcess : public Process {
 public:
  explicit SignalProcess(std::string program);
  ~SignalProcess() override;
  SignalProcess(const SignalProcess&) = delete;
  SignalProcess& operator=(const SignalProcess&) = delete;
  bool EndRequested() const override;
  std::string EndReason() const override;
  void Note(const std::string& line) override;

 private:
  std::string program_;
};

// For tests: an end asked for by the test, notes kept.
class TestProcess : public Process {
 public:
  bool EndRequested() const override { return !reason.empty(); }
  std::string EndReason() const override { return reason; }
  void Note(const std::string& line) override { notes.push_back(line); }
  void RequestEnd(std::string why = "SIGTERM") { reason = std::move(why); }
  std::string reason;
  std::vector<std::string> notes;
};

}  // namespace kv
