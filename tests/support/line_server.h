// A small TCP server on the loopback for tests of network devices: it
// listens on a port of its own, takes one connection at a time and reads
// and writes lines on it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace kv::test {

class LineServer {
 public:
  LineServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      Close();
      return;
    }
    port_ = ntohs(addr.sin_port);
  }
  ~LineServer() {
    Hangup();
    Close();
  }
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  int Port() const { return port_; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

  // Takes the next connection, waiting for it at most `seconds`.
  bool Accept(double seconds = 10) {
    Hangup();
    if (!WaitFor(listener_, POLLIN, seconds)) return false;
    peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
  }
  // A connection is waiting to be taken.
  bool Pending() { return WaitFor(listener_, POLLIN, 0); }
  // Ends the connection (the client sees its link lost).
  void Hangup() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  // Stops listening: connection attempts are refused from now on.
  void Close() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // The next line the client sent (up to "\n", without the line end),
  // waiting for it at most `seconds`; empty when none came.
  std::string ReadLine(double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const size_t nl = in_.find('\n');
      if (nl != std::string::npos) {
        std::string line = in_.substr(0, nl);
        in_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !WaitFor(peer_, POLLIN, left)) return {};
      char buf[4096];
      const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
      if (n <= 0) return {};
      in_.append(buf, static_cast<size_t>(n));
    }
  }
  // Everything the client sent that was not read as a line yet.
  std::string Unread() {
    char buf[4096];
    while (WaitFor(peer_, POLLIN, 0)) {
      const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
      if (n <= 0) break;
      in_.append(buf, static_cast<size_t>(n));
    }
    return in_;
  }

 private:
  static bool WaitFor(int fd, short events, double seconds) {
    if (fd < 0) return false;
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && (p.revents & events);
  }

  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
  std::string in_;
};

}  // namespace kv::test
