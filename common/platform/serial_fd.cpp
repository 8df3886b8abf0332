#include "common/platform/serial_fd.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kv {

FdPort::FdPort(int fd, std::string device, int bufferSize)
    : fd_(fd), device_(std::move(device)), rx_(static_cast<size_t>(std::max(bufferSize, 1))) {}

FdPort::~FdPort() {
  if (fd_ >= 0) ::close(fd_);
}

void FdPort::Drain() {
  if (fd_ < 0 || closed_) return;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      rx_.Add(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n == 0) {
      // End of stream: a closed socket. A tty in raw mode with VMIN 0 also
      // reads 0 when empty, so only sockets treat it as closed; a tty whose
      // device hung up (an adapter pulled out, a pty's far end closed) is
      // a device fault.
      if (socket_) {
        closed_ = true;
      } else {
        pollfd p{fd_, 0, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) fault_ = true;
      }
      return;
    }
    if (errno == EINTR) continue;
    // A peer that went away with a reset is as gone as one that closed.
    if (socket_ && errno == ECONNRESET) {
      closed_ = true;
      return;
    }
    // EAGAIN: nothing more. Anything else is a device fault (EIO: an
    // adapter pulled out, a pty without its master) for the program to report.
    if (errno != EAGAIN && errno != EWOULDBLOCK) fault_ = true;
    return;
  }
}

int FdPort::Waiting() {
  Drain();
  return rx_.Waiting();
}

std::string FdPort::Read(int n) {
  Drain();
  return rx_.Take(n);
}

void FdPort::ReadAppend(std::string& out, int n) {
  Drain();
  rx_.TakeAppend(out, n);
}

long FdPort::WriteSome(const char* data, size_t n) { return static_cast<long>(::write(fd_, data, n)); }

void FdPort::Write(std::string_view bytes) {
  Drain();
  if (fd_ < 0 || closed_) return;
  // The device may be slower than the program: wait for room in short
  // steps, giving up after about two seconds without progress.
  int idle = 0;
  while (!bytes.empty() && idle < 20) {
    long n = WriteSome(bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      idle = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && socket_ && (errno == EPIPE || errno == ECONNRESET)) {
      closed_ = true;
      return;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      fault_ = true;
      return;
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 100);
    ++idle;
    Drain();
  }
}

// The fault of an earlier read or write: asking does not touch the device.
bool FdPort::TakeFault() { return std::exchange(fault_, false); }

bool FdPort::TakeOverflow() {
  Drain();
  return rx_.TakeOverflow();
}

}  // namespace kv
