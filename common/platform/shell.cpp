#include "common/platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kv {

namespace {

// Runs argv[0] found on PATH with argv as its arguments, in directory when
// one is given; no shell sees the arguments. The exit status, or -1 when
// the program could not be started.
// interactive: the program shares the terminal, so a Ctrl-C typed in it
// is the program's; KIVO ignores it (and Ctrl-\) meanwhile, as system()
// does.
int Spawn(const std::vector<std::string>& argv, const std::string& directory, bool interactive = false) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child reports a failed chdir or exec through this pipe; it closes
  // unused on a successful exec.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  struct sigaction ignore {}, savedInt {}, savedQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (interactive) {
    ::sigaction(SIGINT, &ignore, &savedInt);
    ::sigaction(SIGQUIT, &ignore, &savedQuit);
  }
  auto restore = [&] {
    if (!interactive) return;
    ::sigaction(SIGINT, &savedInt, nullptr);
    ::sigaction(SIGQUIT, &savedQuit, nullptr);
  };
  pid_t pid = ::fork();
  if (pid < 0) {
    restore();
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    // The program gets the signals as KIVO had them (a handler of KIVO's
    // becomes the default at exec).
    restore();
    ::close(report[0]);
    if (directory.empty() || ::chdir(directory.c_str()) == 0) ::execvp(args[0], args.data());
    int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int childErrno = 0;
  ssize_t got;
  do got = ::read(report[0], &childErrno, sizeof childErrno);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      restore();
      return -1;
    }
  }
  restore();
  if (got == static_cast<ssize_t>(sizeof childErrno)) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

class SystemShell : public Shell {
 public:
  int Run(const std::vector<std::string>& argv) override { return Spawn(argv, ""); }
  bool HasTerminal() const override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  int Interactive(const std::string& directory) override {
    const char* sh = std::getenv("SHELL");
    return Spawn({sh && *sh ? sh : "/bin/sh"}, directory, true);
  }
};

}  // namespace

std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<SystemShell>(); }

}  // namespace kv
