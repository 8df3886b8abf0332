/*
 * Opens the descriptors a simulator can be served on and moves bytes across them. A
 * pseudo-terminal and a serial device are set raw and non-blocking here, while a listening socket
 * is returned for the caller to accept from. PumpDescriptor then does one step of traffic on such
 * a descriptor, and the caller repeats it, handing back the same pending string each time. Open
 * functions close what they had opened before they report a failure.
 */
#include "tools/tncsim/host_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/platform/tncsim/gps_switch.h"
#include "common/platform/tncsim/simulator.h"

namespace kv {

namespace {

// Reads errno, so it has to run before close or any other call that could change it. It returns
// false so that a caller can return its result directly.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

constexpr size_t kMaxPending = 1 << 16;

}  // namespace

bool OpenPtyPair(PtyPair& pty, std::string* error) {
  // Resetting first means a failed open leaves both descriptors at -1, and ClosePtyPair can be
  // called on the pair regardless.
  pty = PtyPair{};
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return Fail(error, "posix_openpt");
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    Fail(error, "grantpt/unlockpt");
    close(master);
    return false;
  }
  char name[256];
  if (ptsname_r(master, name, sizeof name) != 0) {
    Fail(error, "ptsname");
    close(master);
    return false;
  }
  int slave = open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) {
    Fail(error, std::string("open ") + name);
    close(master);
    return false;
  }
  termios tio{};
  // Raw mode turns off echo, line editing and signal characters. Without it the terminal would act
  // on a Ctrl-C itself instead of passing the byte to the simulator.
  if (tcgetattr(slave, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
  }
  // The pump writes until the other side takes no more, so a blocking master would hang it as soon
  // as no program reads the slave.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  pty.master = master;
  pty.slave = slave;
  pty.slavePath = name;
  return true;
}

void ClosePtyPair(PtyPair& pty) {
  if (pty.master >= 0) close(pty.master);
  if (pty.slave >= 0) close(pty.slave);
  pty = PtyPair{};
}

int ListenTcp(const std::string& bindAddress, int port, std::string* error) {
  if (port < 1 || port > 65535) {
    if (error) *error = "port out of range: " + std::to_string(port);
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1) {
    if (error) *error = "not an IPv4 address: " + bindAddress;
    return -1;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(error, "socket");
    return -1;
  }
  int on = 1;
  // Lets the port be bound again straight after a restart, while old connections on it are still
  // in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    Fail(error, "bind " + bindAddress + ":" + std::to_string(port));
    close(fd);
    return -1;
  }
  return fd;
}

int OpenSerialDevice(const std::string& path, int baud, std::string* error) {
  static const struct {
    int rate;
    speed_t speed;
  } kRates[] = {{300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  // 0 stands for a rate not found; none of the speeds in the table has that value.
  speed_t speed = 0;
  for (const auto& r : kRates)
    if (r.rate == baud) speed = r.speed;
  if (speed == 0) {
    if (error) *error = "no such bit rate: " + std::to_string(baud);
    return -1;
  }
  // With O_NONBLOCK the open does not wait for a carrier signal, and the flag stays set for the
  // pump's reads and writes.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fail(error, "open " + path);
    return -1;
  }
  termios tio{};
  // This call also serves as the test that path is a terminal, since it fails on an ordinary file.
  if (tcgetattr(fd, &tio) != 0) {
    Fail(error, path + " is not a terminal");
    close(fd);
    return -1;
  }
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;  // the modem lines are read, not waited for
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

bool HostDtr(int fd) {
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_DSR) != 0;
}

bool PumpDescriptor(int fd, TncSimulator& sim, std::string& pending, int timeoutMs, GpsSwitch* gps) {
  pollfd p{fd, POLLIN, 0};
  // A poll cut short by a signal counts as no input, and the step goes on to the output.
  int n = poll(&p, 1, timeoutMs);
  if (n < 0 && errno != EINTR) return false;
  // Input is looked at before a hang-up, so bytes sent just before the peer closed still reach the
  // simulator. At most 4096 are taken per step, and the rest is found by the next call.
  if (n > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    ssize_t got = read(fd, buf, sizeof buf);
    if (got == 0) return false;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (got > 0) sim.FromHost(std::string_view(buf, static_cast<size_t>(got)));
  } else if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    return false;
  }
  pending += gps ? gps->ToHost(sim, HostDtr(fd)) : sim.ToHost();
  if (pending.size() > kMaxPending) pending.erase(0, pending.size() - kMaxPending);
  while (!pending.empty()) {
    // fd must be non-blocking for this loop to end on a slow peer. On a socket closed by the peer,
    // write raises SIGPIPE, so the process has to ignore that signal.
    ssize_t put = write(fd, pending.data(), pending.size());
    if (put < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
      return false;
    }
    pending.erase(0, static_cast<size_t>(put));
  }
  return true;
}

}  // namespace kv
