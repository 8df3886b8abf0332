// A large table fetched by many clients at once is sent from the one copy
// the server holds, not copied into each connection.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform/web_server.h"
#include "tests/allocations/counting_allocator.h"

namespace kv {
namespace {

// A client that asks for a path and reads only the answer's head, leaving
// the body in the server's hands. The receive time-out only keeps a broken
// server from hanging the test.
class HeadOnlyClient {
 public:
  HeadOnlyClient(int port, const std::string& path) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small window: the server cannot hand the body to the kernel and be
    // done with it.
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval limit{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    sent_ = ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  }
  ~HeadOnlyClient() { ::close(fd_); }
  HeadOnlyClient(const HeadOnlyClient&) = delete;
  HeadOnlyClient& operator=(const HeadOnlyClient&) = delete;
  bool Sent() const { return sent_; }
  // The answer's head, once it is whole ("" when the connection ends first).
  std::string Head() {
    std::string in;
    char buf[1024];
    while (in.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return {};
      in.append(buf, static_cast<size_t>(n));
    }
    return in.substr(0, in.find("\r\n\r\n"));
  }

 private:
  int fd_ = -1;
  bool sent_ = false;
};

TEST(WebBodyAllocations, ManyClientsOfALargeTableShareItsOneCopy) {
  WebServer server(WebOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  constexpr size_t kBody = 8 << 20;
  constexpr int kClients = 6;
  std::string table(kBody, 'x');
  table.front() = '[';
  table.back() = ']';
  server.PublishTable("/stations.json", std::move(table));
  server.PublishScreen(std::string(kBody, 'p'));

  const size_t before = test::AllocatedBytes();
  std::vector<std::unique_ptr<HeadOnlyClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<HeadOnlyClient>(server.Port(), i % 2 ? "/screen.png" : "/stations.json"));
    ASSERT_TRUE(clients.back()->Sent());
  }
  // Every answer is on its way, its body not yet taken by the client.
  for (auto& c : clients) {
    const std::string head = c->Head();
    EXPECT_NE(head.find("Content-Length: " + std::to_string(kBody)), std::string::npos) << head;
  }
  const size_t allocated = test::AllocatedBytes() - before;
  EXPECT_LT(allocated, kBody) << kClients << " answers of " << kBody << " bytes allocated " << allocated << " bytes";
}

}  // namespace
}  // namespace kv
