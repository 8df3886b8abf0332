#include "tools/tncsim/channel_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "common/platform/tncsim/channel.h"
#include "tools/tncsim/host_link.h"

namespace kv {

namespace {

struct Client {
  int fd;
  int number;
  TncSimulator* tnc;
  std::string pending;  // output the peer has not taken yet
  long reported = 0;
};

void Report(Client& c, bool report) {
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

}  // namespace

void ServeChannel(int listener, int sigfd, RadioChannel& channel, bool report) {
  std::list<Client> clients;
  int connections = 0;
  for (;;) {
    std::vector<pollfd> fds = {{listener, POLLIN, 0}, {sigfd, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 50) < 0) continue;
    if (fds[1].revents & POLLIN) break;
    if (fds[0].revents & POLLIN) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        clients.push_back({fd, ++connections, &channel.Join(), {}, 0});
        if (report) std::printf("connected %d (%zu on the channel)\n", connections, channel.Size());
      }
    }
    channel.Step();
    for (auto it = clients.begin(); it != clients.end();) {
      // Already polled above: the pump only moves what is there.
      const bool alive = PumpDescriptor(it->fd, *it->tnc, it->pending, 0);
      channel.Step();
      Report(*it, report);
      if (alive) {
        ++it;
        continue;
      }
      close(it->fd);
      channel.Leave(*it->tnc);
      if (report) std::printf("disconnected %d (%zu on the channel)\n", it->number, channel.Size());
      it = clients.erase(it);
    }
    std::fflush(stdout);
  }
  for (Client& c : clients) close(c.fd);
}

}  // namespace kv
