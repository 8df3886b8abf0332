#include "radio/port_errors.h"

#include "common/console.h"
#include "common/errors.h"
#include "common/program.h"

namespace kv {

namespace {

// After an attempt: true while a failed operation is to be tried again.
bool TryAgain(Kivo& k, SerialPort& port, int& attempts) {
  if (!CheckPortErrors(k, port)) return false;
  if (++attempts < kRetryLimit) return true;
  // Given up: the routine goes on as after the end of its input.
  k.exec.ErrorCode = err::PastEnd;
  return false;
}

}  // namespace

bool CheckPortErrors(Kivo& k, SerialPort& port) {
  const bool fault = port.TakeFault();
  if (fault) ReportError(k.con, ErrorFieldsOf(k.exec), err::IoGlitch);
  if (port.TakeOverflow()) {
    k.radio.OverflowCount += 1;
    // A GPS on its own port overflows routinely between reads: no note then.
    // The bytes that did arrive have been read, so reading simply goes on.
    ReportError(k.con, ErrorFieldsOf(k.exec), err::CommOverflow, k.cfg.GpsOnAux);
  }
  return fault;
}

// Bytes the port had received before its device failed are still good:
// the question is repeated only while it has nothing to show.
int PortWaiting(Kivo& k, SerialPort& port) {
  int attempts = 0;
  for (;;) {
    const int waiting = port.Waiting();
    if (!TryAgain(k, port, attempts) || waiting > 0) return waiting;
  }
}

std::string PortRead(Kivo& k, SerialPort& port, int n) {
  std::string bytes;
  PortReadAppend(k, port, n, bytes);
  return bytes;
}

void PortReadAppend(Kivo& k, SerialPort& port, int n, std::string& out) {
  int attempts = 0;
  const size_t before = out.size();
  for (;;) {
    const int read = static_cast<int>(out.size() - before);
    port.ReadAppend(out, n - read);
    if (!TryAgain(k, port, attempts) || static_cast<int>(out.size() - before) >= n) return;
  }
}

void PortWrite(Kivo& k, SerialPort& port, std::string_view bytes) {
  int attempts = 0;
  do {
    port.Write(bytes);
  } while (TryAgain(k, port, attempts));
}

void ReportPortNotOpened(Kivo& k, const std::string& comName, const std::string& why) {
  RadioState& r = k.radio;
  if (!r.OpenError.empty()) r.OpenError += "; ";
  r.OpenError += comName + " " + why;
  // The start-up fall-back: the port stays closed and the program runs on.
  // The handler's note names the port; the notice field says what became
  // of it.
  k.exec.FileName = comName;
  ReportStartupError(k.con, ErrorFieldsOf(k.exec), err::IllegalCall);
  NoticeField(k.con, comName + " not opened, running without", kLightRed);
}

}  // namespace kv
