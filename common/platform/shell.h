// The command interpreter: the user's shell, started and returned from.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kv {

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs a program with its arguments (no shell parsing); returns its exit
  // status, -1 when it could not start.
  virtual int Run(const std::vector<std::string>& argv) = 0;
  // Whether the program was started from a terminal an interactive shell
  // can use.
  virtual bool HasTerminal() const { return true; }
  // An interactive shell ($SHELL, else /bin/sh) in the station directory.
  virtual int Interactive(const std::string& directory) = 0;
};

std::unique_ptr<Shell> MakeSystemShell();

// Records what would have been run.
class RecordingShell : public Shell {
 public:
  int Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return 0;
  }
  bool HasTerminal() const override { return terminal; }
  int Interactive(const std::string& directory) override {
    runs.push_back({"<shell>", directory});
    return 0;
  }
  std::vector<std::vector<std::string>> runs;
  bool terminal = true;
};

}  // namespace kv
