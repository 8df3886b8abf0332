/*
 * Runs every connection of a shared radio channel in one thread around a single poll loop. A
 * connection on the text port joins the channel as a simulator and is moved by PumpDescriptor, one
 * on the KISS port gets a KissStation and is moved by PumpKiss. Each pass accepts newcomers, steps
 * the channel, then for each client moves bytes, steps the channel again and reports. The loop
 * ends when sigfd becomes readable, and the listeners are left for the caller to close.
 */
#include "tools/tncsim/channel_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/kiss_station.h"
#include "tools/tncsim/host_link.h"

namespace kv {

namespace {

// Bound on the output held for a KISS client that does not read. Text clients come under the
// smaller limit inside PumpDescriptor.
constexpr size_t kMaxPending = 1 << 20;

struct Client {
  int fd;
  int number;
  TncSimulator* tnc;                      // a text-mode station
  std::unique_ptr<KissStation> kiss;      // or a KISS client
  std::string pending;  // output the peer has not taken yet
  // The value of Sent() up to which frames have been reported, counted from the start of the
  // connection.
  long reported = 0;
};

// Frames() may hold fewer frames than were sent, so its index 0 is frame number first. With 10
// sent, 4 held and 3 reported, first is 6 and frames 6 to 9 are printed.
void Report(Client& c, bool report) {
  if (!c.tnc) return;
  const long sent = c.tnc->Sent();
  if (report) {
    const auto& frames = c.tnc->Frames();
    const long first = sent - static_cast<long>(frames.size());
    for (long n = std::max(c.reported, first); n < sent; ++n) {
      std::printf("sent %d: %s\n", c.number, frames[static_cast<size_t>(n - first)].MonitorLine().c_str());
    }
    std::fflush(stdout);
  }
  c.reported = sent;
}

// One step of a KISS client: what came in goes on the channel, what the
// station heard goes out. false when the connection ended.
bool PumpKiss(Client& c, bool report) {
  char buf[4096];
  // Reads until the socket has nothing more, which ends the loop only because the socket was
  // accepted non-blocking.
  for (;;) {
    const ssize_t got = read(c.fd, buf, sizeof buf);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return false;
    }
    for (const std::string& line : c.kiss->FromClient(std::string_view(buf, static_cast<size_t>(got)))) {
      if (report) std::printf("sent %d: %s\n", c.number, line.c_str());
    }
  }
  c.pending += c.kiss->ToClient();
  // When the limit is passed the oldest bytes go, so a slow client loses early output rather than
  // the latest.
  if (c.pending.size() > kMaxPending) c.pending.erase(0, c.pending.size() - kMaxPending);
  while (!c.pending.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return here instead of a
    // SIGPIPE for the whole process. A send may take part of the data, and the rest waits in
    // pending.
    const ssize_t put = send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
      return false;
    }
    c.pending.erase(0, static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

void ServeChannel(int textListener, int kissListener, int sigfd, RadioChannel& channel, bool report) {
  std::list<Client> clients;
  int connections = 0;
  for (;;) {
    std::vector<pollfd> fds = {{sigfd, POLLIN, 0}, {textListener, POLLIN, 0}, {kissListener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    // The wait ends after 50 ms even without input, so the channel goes on being stepped and timed
    // traffic keeps playing. poll ignores a negative descriptor, which is how a listener of -1
    // stays idle.
    if (poll(fds.data(), fds.size(), 50) < 0) continue;
    if (fds[0].revents & POLLIN) break;
    for (int which : {1, 2}) {
      if (!(fds[static_cast<size_t>(which)].revents & POLLIN)) continue;
      const int fd = accept4(fds[static_cast<size_t>(which)].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      Client c{fd, ++connections, nullptr, nullptr, {}, 0};
      if (which == 1) c.tnc = &channel.Join();
      else c.kiss = std::make_unique<KissStation>(channel);
      clients.push_back(std::move(c));
      if (report) {
        std::printf("connected %d%s (%zu on the channel)\n", connections, which == 2 ? " KISS" : "",
                    channel.Size());
      }
    }
    channel.Step();
    for (auto it = clients.begin(); it != clients.end();) {
      // Already polled above: the pump only moves what is there.
      const bool alive = it->tnc ? PumpDescriptor(it->fd, *it->tnc, it->pending, 0) : PumpKiss(*it, report);
      channel.Step();
      // Reporting comes before the connection is taken down, so frames completed by the last bytes
      // of a client are still printed.
      Report(*it, report);
      if (alive) {
        ++it;
        continue;
      }
      close(it->fd);
      if (it->tnc) channel.Leave(*it->tnc);
      if (report && it->kiss && (it->kiss->Corrupt() > 0 || it->kiss->Drops().Total() > 0)) {
        std::printf("dropped %d: %ld corrupt frames, %ld broken KISS frames\n", it->number, it->kiss->Corrupt(),
                    it->kiss->Drops().Total());
      }
      // The station goes after its error counts have been read and before the channel size is
      // printed.
      it->kiss.reset();
      if (report) std::printf("disconnected %d (%zu on the channel)\n", it->number, channel.Size());
      it = clients.erase(it);
    }
    std::fflush(stdout);
  }
  for (Client& c : clients) close(c.fd);
}

}  // namespace kv
