// tncsim: the TNC simulator as a program of its own, on a pseudo-terminal
// or a TCP port (text mode or KISS), so KIVO's tty, network and KISS
// serial backends can be run against it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/gps_switch.h"
#include "common/platform/tncsim/simulator.h"
#include "common/platform/tncsim/traffic.h"
#include "tools/tncsim/channel_server.h"
#include "tools/tncsim/feed_server.h"
#include "tools/tncsim/host_link.h"

namespace {

constexpr const char* kUsage =
    "Usage: tncsim [options] --pty TRAFFIC\n"
    "       tncsim [options] --tcp PORT TRAFFIC\n"
    "       tncsim [options] --channel PORT [--channel-kiss PORT] [TRAFFIC]\n"
    "       tncsim [options] --kiss PORT TRAFFIC\n"
    "       tncsim [options] --feed PORT TRAFFIC\n"
    "       tncsim [options] --tty DEVICE [--gps NMEAFILE] TRAFFIC\n"
    "\n"
    "A simulated text-mode TNC. It answers commands (Ctrl-C gives the cmd:\n"
    "prompt, CONV or K enters converse mode), records what is sent in converse\n"
    "mode, repeats the station's own frames as a digipeater would, and plays\n"
    "the monitor lines of TRAFFIC with their timing, over and over.\n"
    "\n"
    "TRAFFIC lines are SECONDS<TAB>monitor line; '#' starts a comment,\n"
    "'#LOOP SECONDS' sets the length of one pass and '#RESTAMP ZONE' renews\n"
    "the report time stamps as they are played (ZONE: local time minus UTC).\n"
    "\n"
    "  --pty             create a pseudo-terminal and print the path of its\n"
    "                    device (give it to kivo as --com1 PATH)\n"
    "  --tcp PORT        listen on a TCP port (kivo --com1 tcp:127.0.0.1:PORT);\n"
    "                    each connection starts a fresh TNC\n"
    "  --channel PORT    a shared radio channel on a TCP port: every connection\n"
    "                    is one station's TNC, and each hears what the others\n"
    "                    send; TRAFFIC, when given, plays to all of them\n"
    "  --channel-kiss PORT  KISS clients join the channel on this port too\n"
    "                    (kivo --com1 kiss:127.0.0.1:PORT, or a KISS program)\n"
    "  --kiss PORT       a KISS TCP port (as a software TNC has): TRAFFIC plays\n"
    "                    as UI frames, the frames received are printed; every\n"
    "                    connection is a station on one channel\n"
    "  --feed PORT       a network feed on a TCP port (kivo --com1\n"
    "                    feed:127.0.0.1:PORT): each connection's first line is its\n"
    "                    login (printed), then TRAFFIC plays to it as CR LF lines\n"
    "                    with a '#' comment line every 20 seconds. As a feed\n"
    "                    server, it plays nothing before that line comes: a\n"
    "                    client that sends none (kivo without --feed-login)\n"
    "                    hears the banner comment alone\n"
    "  --tty DEVICE      serve on a serial device, wired to the host's port by a\n"
    "                    null-modem cable (kivo --com1 /dev/ttyUSB0 on the host)\n"
    "  --baud N          bit rate of the --tty device (default 4800)\n"
    "  --gps NMEAFILE    with --tty: a switched single port (HSP), as\n"
    "                    kivo's sim:TRAFFIC;GPSFILE is: while the host's DTR\n"
    "                    (this end's DSR) is low the port is a GPS playing the\n"
    "                    NMEA lines of NMEAFILE (SECONDS<TAB>sentence), while it\n"
    "                    is high the TNC. A pty or TCP link carries no DTR line\n"
    "  --bind ADDRESS    address to listen on (default 127.0.0.1)\n"
    "  --no-echo         do not repeat the station's own frames\n"
    "  --echo-delay S    seconds before a frame is repeated (default 2)\n"
    "  --start S         start S seconds into the traffic file\n"
    "  --clock-rate N    run N times real time\n"
    "  --quiet           do not print the frames the station sends\n"
    "  --help            this text\n"
    "  --version         the program version\n";

// Filled by ParseArgs, which lets main go on only when exactly one mode is chosen. A port of 0
// means the option was not given, as does an empty tty, gps or traffic.
struct Options {
  bool pty = false;
  int tcpPort = 0;
  int channelPort = 0;
  int kissPort = 0;  // --kiss, or --channel-kiss beside --channel
  int feedPort = 0;
  std::string bind = "127.0.0.1";
  std::string traffic;
  std::string tty;   // --tty DEVICE
  int baud = 4800;
  std::string gps;   // --gps NMEAFILE
  kv::SimOptions sim;
  double rate = 1;
  bool quiet = false;
  bool kissOnly = false;  // --kiss: a channel of KISS clients alone
};

// The whole text has to be a number: "12x" fails because end stops at the x, and an empty text
// because end never moves. Forms such as "1e3" pass as 1000.
bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Returns the exit status when the program should end at once, -1 to go on.
int ParseArgs(int argc, char** argv, Options& o) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Reads the argument after the current option and steps i over it only on success, so the main
    // loop does not see the number again. A negative number is consumed here too and is left to
    // the range check of each option.
    auto value = [&](double& v) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], v)) {
        std::fprintf(stderr, "tncsim: %s needs a number\n", a.c_str());
        return false;
      }
      ++i;
      return true;
    };
    double v = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("tncsim " KIVO_VERSION);
      return 0;
    } else if (a == "--pty") {
      o.pty = true;
    } else if (a == "--tcp" || a == "--channel" || a == "--kiss" || a == "--channel-kiss" || a == "--feed") {
      if (!value(v)) return 2;
      // The range is tested before the cast, so the conversion to int stays within bounds; the
      // last test turns away fractions such as 80.5.
      if (v < 1 || v > 65535 || v != static_cast<int>(v)) {
        std::fprintf(stderr, "tncsim: no such TCP port: %g\n", v);
        return 2;
      }
      // --kiss and --channel-kiss both land in kissPort, so giving the two together is caught
      // below as a repeated option. Only kissOnly tells them apart afterwards.
      int& port = a == "--tcp" ? o.tcpPort : a == "--channel" ? o.channelPort : a == "--feed" ? o.feedPort : o.kissPort;
      if (port != 0) {
        std::fprintf(stderr, "tncsim: %s given twice (--kiss and --channel-kiss are one port)\n", a.c_str());
        return 2;
      }
      port = static_cast<int>(v);
      if (a == "--kiss") o.kissOnly = true;
    } else if (a == "--tty" && i + 1 < argc) {
      o.tty = argv[++i];
    } else if (a == "--gps" && i + 1 < argc) {
      o.gps = argv[++i];
    } else if (a == "--baud") {
      if (!value(v) || v != static_cast<int>(v) || v <= 0) return 2;
      o.baud = static_cast<int>(v);
    } else if (a == "--bind" && i + 1 < argc) {
      o.bind = argv[++i];
    } else if (a == "--no-echo") {
      o.sim.digiEcho = false;
    } else if (a == "--echo-delay") {
      if (!value(v) || v < 0) return 2;
      o.sim.echoDelay = v;
    } else if (a == "--start") {
      if (!value(v) || v < 0) return 2;
      o.sim.startAt = v;
    } else if (a == "--clock-rate") {
      if (!value(v) || v <= 0) return 2;
      o.rate = v;
    } else if (a == "--quiet") {
      // Has to stay behind the known options, since it takes whatever else starts with a dash;
      // what is left over counts as the traffic file.
      o.quiet = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "tncsim: unknown option %s (try --help)\n", a.c_str());
      return 2;
    } else {
      rest.push_back(a);
    }
  }
  // kissPort is not counted itself, so --channel with --channel-kiss is one mode, while --channel
  // with --kiss makes two and is refused.
  const int modes = (o.pty ? 1 : 0) + (o.tcpPort != 0 ? 1 : 0) + (o.channelPort != 0 ? 1 : 0) + (o.kissOnly ? 1 : 0) +
                    (o.feedPort != 0 ? 1 : 0) + (o.tty.empty() ? 0 : 1);
  if (!o.gps.empty() && o.tty.empty()) {
    std::fputs("tncsim: --gps needs --tty: the switch follows the host's DTR line, which a pty or TCP link "
               "does not carry\n",
               stderr);
    return 2;
  }
  const bool trafficOptional = o.channelPort != 0;
  // The mode count alone would miss this case: --tcp with --channel-kiss counts as one mode, yet
  // there is no channel for the KISS clients to join.
  const bool kissAlone = o.kissPort != 0 && !o.kissOnly && o.channelPort == 0;  // --channel-kiss alone
  if (modes != 1 || kissAlone || rest.size() > 1 || (rest.empty() && !trafficOptional)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!rest.empty()) o.traffic = rest[0];
  return -1;
}

// SIGINT and SIGTERM arrive on a descriptor, so the loops can end cleanly.
int SignalDescriptor() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The signals must be blocked before the descriptor is of use; otherwise their default action
  // would end the process and no loop would get to close its descriptors.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

// Only looks at the descriptor and never reads it, so a signal that has arrived stays visible to
// later calls. A poll that fails counts as not stopped, and the caller's loop simply asks again.
bool Stopped(int sigfd, int timeoutMs) {
  pollfd p{sigfd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// Prints the frames sent since the last call; reported is the caller's running count and starts at
// 0 for each new simulator. It advances when quiet as well.
void ReportFrames(const kv::TncSimulator& sim, long& reported, bool quiet) {
  long total = sim.Sent();
  if (!quiet) {
    const auto& frames = sim.Frames();
    // Frame numbers run over all frames sent, while the container may hold only the latest. With
    // 120 sent, 100 held and 15 reported, first is 20: printing starts at number 20, index 0, and
    // numbers 15 to 19 are passed over.
    long first = total - static_cast<long>(frames.size());
    for (long n = std::max(reported, first); n < total; ++n) {
      std::printf("sent: %s\n", frames[static_cast<size_t>(n - first)].MonitorLine().c_str());
    }
    // Without the flush, output to a pipe or file would sit in the stdio buffer while the
    // simulator keeps running.
    std::fflush(stdout);
  }
  reported = total;
}

}  // namespace

// Each mode below runs its own loop and returns; plain TCP needs no test at the end because
// ParseArgs has made sure that exactly one mode is set. The exit status is 2 for a wrong command
// line, 1 when a file, device or port cannot be opened, and 0 after serving.
int main(int argc, char** argv) {
  Options o;
  int status = ParseArgs(argc, argv, o);
  if (status >= 0) return status;
  kv::Traffic traffic;
  std::string error;
  // Only --channel can get here without a file; the traffic then stays as default-constructed.
  if (!o.traffic.empty() && !kv::LoadTraffic(o.traffic, traffic, &error)) {
    std::fprintf(stderr, "tncsim: %s\n", error.c_str());
    return 1;
  }
  if (traffic.skipped > 0) std::fprintf(stderr, "tncsim: %d malformed lines skipped\n", traffic.skipped);
  // Writing to a peer that has gone then fails with an error instead of ending the whole program.
  signal(SIGPIPE, SIG_IGN);
  int sigfd = SignalDescriptor();
  auto clock = kv::MakeSystemClock(-1, o.rate);

  if (!o.tty.empty()) {
    // Stays null without --gps, and PumpDescriptor then treats the port as a plain TNC port.
    std::unique_ptr<kv::GpsSwitch> gps;
    if (!o.gps.empty()) {
      kv::Traffic sentences;
      if (!kv::LoadTraffic(o.gps, sentences, &error)) {
        std::fprintf(stderr, "tncsim: %s\n", error.c_str());
        return 1;
      }
      if (sentences.skipped > 0) std::fprintf(stderr, "tncsim: %d malformed GPS lines skipped\n", sentences.skipped);
      gps = std::make_unique<kv::GpsSwitch>(*clock, std::move(sentences));
    }
    const int fd = kv::OpenSerialDevice(o.tty, o.baud, &error);
    if (fd < 0) {
      std::fprintf(stderr, "tncsim: %s\n", error.c_str());
      return 1;
    }
    std::printf("serving on %s%s\n", o.tty.c_str(), gps ? " (switched: GPS while DTR is low)" : "");
    std::fflush(stdout);
    kv::TncSimulator sim(*clock, traffic, o.sim);
    // Keeps output the host has not taken yet from one pump call to the next, so it has to live
    // outside the loop.
    std::string pending;
    long reported = 0;
    // The signal check does not wait; the pump's 50 ms wait paces the loop, so a signal is noticed
    // soon after it arrives even on a silent line.
    while (!Stopped(sigfd, 0)) {
      if (!kv::PumpDescriptor(fd, sim, pending, 50, gps.get())) break;
      ReportFrames(sim, reported, o.quiet);
    }
    close(fd);
    return 0;
  }

  if (o.pty) {
    kv::PtyPair pty;
    if (!kv::OpenPtyPair(pty, &error)) {
      std::fprintf(stderr, "tncsim: %s\n", error.c_str());
      return 1;
    }
    // The path stands alone on its line and is flushed before serving starts, so a script reading
    // the output can open the device at once.
    std::printf("%s\n", pty.slavePath.c_str());
    std::fflush(stdout);
    kv::TncSimulator sim(*clock, traffic, o.sim);
    std::string pending;
    long reported = 0;
    while (!Stopped(sigfd, 0)) {
      // The simulator works the master side; the program under test opens the slave path printed
      // above.
      if (!kv::PumpDescriptor(pty.master, sim, pending, 50)) break;
      ReportFrames(sim, reported, o.quiet);
    }
    kv::ClosePtyPair(pty);
    return 0;
  }

  if (o.channelPort != 0 || o.kissOnly) {
    // The listening lines come in the order of the ports: text, then KISS.
    int listeners[2] = {-1, -1};
    for (int n : {0, 1}) {
      // With --kiss the text port is 0, so listeners[0] stays -1, which ServeChannel takes as no
      // text listener.
      const int port = n == 0 ? o.channelPort : o.kissPort;
      if (port == 0) continue;
      listeners[n] = kv::ListenTcp(o.bind, port, &error);
      if (listeners[n] < 0) {
        std::fprintf(stderr, "tncsim: %s\n", error.c_str());
        return 1;
      }
      std::printf("listening on %s:%d%s\n", o.bind.c_str(), port, n == 1 ? " (KISS)" : "");
    }
    std::fflush(stdout);
    // One channel serves both listeners, which is what lets text-mode and KISS stations hear each
    // other. It is made only once every requested port is open.
    kv::RadioChannel channel(*clock, traffic, o.sim);
    kv::ServeChannel(listeners[0], listeners[1], sigfd, channel, !o.quiet);
    for (int fd : listeners) {
      if (fd >= 0) close(fd);
    }
    return 0;
  }
  if (o.feedPort != 0) {
    const int listener = kv::ListenTcp(o.bind, o.feedPort, &error);
    if (listener < 0) {
      std::fprintf(stderr, "tncsim: %s\n", error.c_str());
      return 1;
    }
    std::printf("listening on %s:%d (feed)\n", o.bind.c_str(), o.feedPort);
    std::fflush(stdout);
    // Of the simulator options only the start offset applies to a feed; the echo settings have no
    // effect here.
    kv::ServeFeed(listener, sigfd, *clock, traffic, o.sim.startAt, !o.quiet);
    close(listener);
    return 0;
  }
  const int port = o.tcpPort;
  int listener = kv::ListenTcp(o.bind, port, &error);
  if (listener < 0) {
    std::fprintf(stderr, "tncsim: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s:%d\n", o.bind.c_str(), port);
  std::fflush(stdout);
  // Serves one client at a time: the inner loop runs until that client leaves, and further
  // connections wait in the listener's queue meanwhile.
  while (true) {
    pollfd p[2] = {{listener, POLLIN, 0}, {sigfd, POLLIN, 0}};
    // Waits without limit, as no simulator exists between connections and so nothing falls due. An
    // interrupted poll is just repeated.
    if (poll(p, 2, -1) < 0) continue;
    // Tested before the listener, so a signal wins over a connection that arrives at the same
    // moment.
    if (p[1].revents & POLLIN) break;
    if (!(p[0].revents & POLLIN)) continue;
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // The client may have given up between poll and accept; that is no reason to stop listening.
    if (client < 0) continue;
    if (!o.quiet) std::printf("connected\n");
    // Made anew for each connection, so nothing of the previous client's TNC state, unsent output
    // or frame count carries over.
    kv::TncSimulator sim(*clock, traffic, o.sim);
    std::string pending;
    long reported = 0;
    bool stop = false;
    // stop records why the loop ended: true for a signal, false when the pump reported the client
    // gone. Only a signal ends the outer loop as well, after the client has been closed.
    while (!(stop = Stopped(sigfd, 0))) {
      if (!kv::PumpDescriptor(client, sim, pending, 50)) break;
      ReportFrames(sim, reported, o.quiet);
    }
    close(client);
    if (!o.quiet) std::printf("disconnected\n");
    std::fflush(stdout);
    if (stop) break;
  }
  close(listener);
  return 0;
}
