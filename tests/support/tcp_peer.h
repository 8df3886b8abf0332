// A TCP server of the test's own on a loopback port: it listens, takes
// one connection and reads what the program sends, waiting on the socket
// for an expected text (a bound on the wait only stops a broken test).
// It can go away and come back on the same port.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace kv::test {

class TcpPeer {
 public:
  explicit TcpPeer(int port) : port_(port) {}
  ~TcpPeer() { Stop(); }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  bool Listen() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    return ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener_, 4) == 0;
  }
  // Takes the connection the program made (it is queued once connect
  // returned there).
  bool Accept() {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, kGiveUpMs) <= 0) return false;
    peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
  }
  // Reads until text has arrived (true) or the peer closed or nothing
  // came for a long while (false). What came stays in Received().
  bool WaitFor(std::string_view text) {
    while (received_.find(text) == std::string::npos) {
      pollfd p{peer_, POLLIN, 0};
      if (peer_ < 0 || ::poll(&p, 1, kGiveUpMs) <= 0) return false;
      char buf[4096];
      const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
      if (n <= 0) return false;
      received_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  bool Send(std::string_view bytes) {
    return ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  const std::string& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  // The connection and the listener closed: the server is gone.
  void Stop() {
    if (peer_ >= 0) ::close(peer_);
    if (listener_ >= 0) ::close(listener_);
    peer_ = listener_ = -1;
  }

 private:
  static constexpr int kGiveUpMs = 20000;
  int port_;
  int listener_ = -1, peer_ = -1;
  std::string received_;
};

}  // namespace kv::test
