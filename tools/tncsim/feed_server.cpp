/*
 * Plays one traffic recording to several TCP clients from a single thread. A poll loop waits at
 * most 50 ms, accepts at most one connection per pass, then takes each client through input and
 * output in turn. A client has no player until its login is settled, so until then only the banner
 * can go out; afterwards lines and comments collect in its pending text and leave as the socket
 * accepts them. When either step returns false the client is closed and removed. The traffic is
 * shared, the playing position is per client.
 */
#include "tools/tncsim/feed_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/tncsim/traffic.h"

namespace kv {

namespace {

// Output a slow client has not taken is cut to this, oldest lines first.
constexpr size_t kMaxPending = 1 << 20;
constexpr size_t kMaxLogin = 512;

struct FeedClient {
  int fd;
  int number;
  std::string in;     // bytes of the login line so far
  bool loggedIn = false;
  std::optional<TrafficPlayer> player;
  double nextComment = 0;
  std::string pending;
};

// Reads what the client sent; the first line is its login. false when the
// connection ended.
bool TakeInput(FeedClient& c, Clock& clock, const Traffic& traffic, double startAt, bool report) {
  char buf[1024];
  for (;;) {
    const ssize_t got = read(c.fd, buf, sizeof buf);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (c.loggedIn) continue;  // a feed takes nothing after the login
    c.in.append(buf, static_cast<size_t>(got));
    // Either line-end character completes the login. Without one, 512 bytes count as the whole
    // login: npos is larger than kMaxLogin, so std::min picks the limit.
    const size_t end = c.in.find_first_of("\r\n");
    if (end == std::string::npos && c.in.size() < kMaxLogin) continue;
    const std::string login = c.in.substr(0, std::min(end, kMaxLogin));
    c.loggedIn = true;
    const bool understood = login.rfind("user ", 0) == 0 && login.size() > 5;
    if (report) std::printf("%slogin %d: %s\n", understood ? "" : "bad ", c.number, login.c_str());
    if (understood) {
      // In "user CALL filter" the next blank is at 9, so 9 - 5 = 4 characters from position 5 give
      // "CALL"; with no further blank the rest of the line is the call.
      const std::string call = login.substr(5, login.find(' ', 5) == std::string::npos ? std::string::npos
                                                                                        : login.find(' ', 5) - 5);
      c.pending += "# logresp " + call + " unverified, server TNCSIM\r\n";
    } else {
      c.pending += "# login not understood, expected: user CALL [filter ...]\r\n";
    }
    // Playing starts after a login that was not understood too, and counts from this moment, not
    // from the connect.
    const double now = clock.EpochSeconds();
    c.player.emplace(traffic, now, startAt);
    c.nextComment = now + kFeedCommentSeconds;
  }
}

// Moves due lines and comments into the client's output and writes what
// it takes. false when the connection ended.
bool Feed(FeedClient& c, Clock& clock) {
  const double now = clock.EpochSeconds();
  if (c.player) {
    c.player->CatchUp(now);
    while (c.player->NextDue() <= now) c.pending += c.player->Take(now) + "\r\n";
    if (now >= c.nextComment) {
      c.pending += "# tncsim feed " + clock.Time() + "\r\n";
      c.nextComment = now + kFeedCommentSeconds;
    }
  }
  if (c.pending.size() > kMaxPending) {
    // With 100 bytes too many the search starts at offset 100; a newline at 130 removes bytes 0 to
    // 130, so what remains begins with a whole line.
    const size_t cut = c.pending.find('\n', c.pending.size() - kMaxPending);
    c.pending.erase(0, cut == std::string::npos ? c.pending.size() : cut + 1);
  }
  while (!c.pending.empty()) {
    const ssize_t put = send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full socket buffer is not a failure: the rest stays in pending for the next pass.
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    c.pending.erase(0, static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

void ServeFeed(int listener, int sigfd, Clock& clock, const Traffic& traffic, double startAt, bool report) {
  std::list<FeedClient> clients;
  int connections = 0;
  for (;;) {
    std::vector<pollfd> fds = {{sigfd, POLLIN, 0}, {listener, POLLIN, 0}};
    for (const FeedClient& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 50) < 0) continue;
    if (fds[0].revents & POLLIN) break;
    if (fds[1].revents & POLLIN) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        clients.push_back(FeedClient{fd, ++connections, {}, false, std::nullopt, 0, "# tncsim feed server\r\n"});
        if (report) std::printf("connected %d\n", connections);
      }
    }
    // Clients are served whatever poll reported, since output falls due by the clock; their
    // sockets are non-blocking, so an idle one does not hold up the others.
    for (auto it = clients.begin(); it != clients.end();) {
      if (TakeInput(*it, clock, traffic, startAt, report) && Feed(*it, clock)) {
        ++it;
        continue;
      }
      close(it->fd);
      if (report) std::printf("disconnected %d\n", it->number);
      it = clients.erase(it);
    }
    std::fflush(stdout);
  }
  for (FeedClient& c : clients) close(c.fd);
}

}  // namespace kv
