#include "common/platform/process.h"

#include <signal.h>

#include <csignal>
#include <iterator>

namespace kv {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signal that asked for the end (0: none yet). A handler reaches
// nothing but such a flag: written only by it, read by the program's loop.
volatile sig_atomic_t gEndSignal = 0;
struct sigaction gSaved[std::size(kEndSignals)];

void OnEndSignal(int number) {
  if (gEndSignal != 0) {
    // Asked again while ending: end now, as the signal itself would.
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  gEndSignal = number;
}

}  // namespace

SignalProcess::SignalProcess() {
  gEndSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes in progress go on; the loop sees the request on its
  // next pass, and every wait ends on it.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], nullptr, &gSaved[i]);
    // A signal ignored from the start stays ignored: "nohup kivo" keeps
    // running when its terminal closes, a background job ignores Ctrl-C.
    if (gSaved[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
  }
}

SignalProcess::~SignalProcess() {
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &gSaved[i], nullptr);
}

bool SignalProcess::EndRequested() const { return gEndSignal != 0; }

std::string SignalProcess::EndReason() const {
  switch (gEndSignal) {
    case 0: return "";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(gEndSignal);
  }
}

}  // namespace kv
