// Networked serial devices: a TCP client connection treated as a port.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/serial.h"
#include "common/platform/serial_fd.h"

namespace kv {

namespace {

// Lets a TCP connection stand in for a serial line. OpenTcpPort splits the address, resolves it
// and tries the results in order through ConnectOne; the connected socket goes into a TcpPort. The
// shared FdPort code does the buffering, and TcpPort supplies what differs for a socket. A failed
// open gives a null port and, if the caller passed an error string, the reason.
constexpr int kConnectTimeoutMs = 3000;

class TcpPort : public FdPort {
 public:
  TcpPort(int fd, std::string device, int bufferSize) : FdPort(fd, std::move(device), bufferSize) {
    // Tells the shared read code that a read of 0 bytes is the end of the connection; on a tty it
    // only means that nothing has arrived.
    socket_ = true;
  }
  // A socket has no modem lines: DTR and RTS are remembered, DSR tells
  // whether the peer is still there.
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override {
    // A peer's close shows up when reading, so drain before looking at closed_.
    Drain();
    return !closed_;
  }

 protected:
  long WriteSome(const char* data, size_t n) override {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
    // by default ends the program.
    return static_cast<long>(::send(fd_, data, n, MSG_NOSIGNAL));
  }
};

// Connects without blocking longer than the time-out; the socket or -1.
int ConnectOne(const addrinfo* ai, std::string& why) {
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      why = std::strerror(errno);
      ::close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, kConnectTimeoutMs);
    while (r < 0 && errno == EINTR);
    if (r == 0) {
      why = "connection timed out";
      ::close(fd);
      return -1;
    }
    // A refused connection also wakes poll, so SO_ERROR decides. If poll or getsockopt itself
    // failed, err is still 0 and errno gives the reason.
    int err = 0;
    socklen_t len = sizeof err;
    if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      why = std::strerror(err ? err : errno);
      ::close(fd);
      return -1;
    }
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

bool SplitHostPort(const std::string& hostPort, std::string& host, std::string& port, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "tcp:" + hostPort + ": " + why;
    return false;
  };
  // The last colon separates the port, so "[::1]:8001" gives "[::1]" and "8001"; the brackets are
  // then dropped, leaving "::1".
  size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= hostPort.size()) return fail("expected HOST:PORT");
  host = hostPort.substr(0, colon);
  port = hostPort.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
    return fail("bad port number \"" + port + "\"");
  return true;
}

std::unique_ptr<SerialPort> OpenTcpPort(const std::string& hostPort, int bufferSize, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SerialPort> {
    if (error) *error = "tcp:" + hostPort + ": " + why;
    return nullptr;
  };
  std::string host, port;
  if (!SplitHostPort(hostPort, host, port, error)) return nullptr;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
  if (rc != 0) return fail(gai_strerror(rc));
  std::string why = "no address";
  int fd = -1;
  // Stops at the first address that connects; each attempt has its own time-out, and why keeps the
  // latest failure.
  for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) fd = ConnectOne(ai, why);
  ::freeaddrinfo(list);
  if (fd < 0) return fail(why);
  return std::make_unique<TcpPort>(fd, "tcp:" + hostPort, bufferSize);
}

}  // namespace kv
