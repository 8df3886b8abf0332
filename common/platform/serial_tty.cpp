// Serial ports on tty devices (USB adapters, on-board UARTs, ptys).
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/serial.h"
#include "common/platform/serial_fd.h"

namespace kv {

namespace {

// Opens a tty as a raw, non-blocking serial port. OpenTtyPort checks the settings before it
// touches the device, then opens it, confirms that it is a terminal, claims it for this program
// and sets the line. The descriptor then passes to a TtyPort, which raises DTR and RTS and leaves
// the reading and buffering to FdPort. TtyOpenFailure turns the errno of a refused open or lock
// into advice for the user.
bool BaudConstant(int baud, speed_t& speed) {
  struct Rate {
    int baud;
    speed_t speed;
  };
  // termios takes speed codes, not plain numbers: 9600 must become B9600. A rate not listed, such
  // as 14400, returns false and leaves speed unset.
  static const Rate kRates[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
                                {150, B150},       {200, B200},       {300, B300},       {600, B600},
                                {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
                                {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                                {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& r : kRates)
    if (r.baud == baud) {
      speed = r.speed;
      return true;
    }
  return false;
}

class TtyPort : public FdPort {
 public:
  TtyPort(int fd, std::string device, int bufferSize) : FdPort(fd, std::move(device), bufferSize) {
    // An opened port has DTR and RTS raised (a single-port switch reads
    // DTR high as "TNC connected").
    SetDtr(true);
    SetRts(true);
  }
  void SetDtr(bool on) override { SetLine(TIOCM_DTR, on, dtr_); }
  void SetRts(bool on) override { SetLine(TIOCM_RTS, on, rts_); }
  bool Dsr() override {
    Drain();
    int bits = 0;
    // A pty has no modem lines: report the data set as ready.
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) return true;
    return (bits & TIOCM_DSR) != 0;
  }

 private:
  void SetLine(int line, bool on, bool& state) {
    // Takes in what arrived under the old line state before the line changes, since a switch on
    // DTR may connect another device.
    Drain();
    // On a pty the ioctl fails; the state is then kept in software only.
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
    state = on;
  }
};

}  // namespace

std::string TtyOpenFailure(const std::string& path, int error, const std::string& group) {
  std::string why = std::strerror(error);
  if (error == EACCES || error == EPERM) {
    why += "; your user needs to be in the device's group";
    if (!group.empty()) why += " (" + group + ")";
    why += ": see 'ls -l " + path + "', then 'sudo adduser $USER " + (group.empty() ? "dialout" : group) +
           "' and log in again";
  } else if (error == EBUSY || error == EWOULDBLOCK) {
    // Replaces the system's text instead of adding to it, keeping it in brackets. A refused flock
    // reports EWOULDBLOCK and so ends up here too.
    why = "in use by another program (" + why + "); close it, or give this one another device";
  }
  return why;
}

std::unique_ptr<SerialPort> OpenTtyPort(const std::string& path, const SerialSettings& settings,
                                        int bufferSize, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SerialPort> {
    if (error) *error = path + ": " + why;
    return nullptr;
  };
  speed_t speed;
  if (!BaudConstant(settings.baud, speed)) return fail("unsupported bit rate " + std::to_string(settings.baud));
  if (settings.dataBits < 5 || settings.dataBits > 8)
    return fail("unsupported data bits " + std::to_string(settings.dataBits));
  char parity = settings.parity;
  if (parity >= 'a' && parity <= 'z') parity = static_cast<char>(parity - 'a' + 'A');
  if (parity != 'N' && parity != 'E' && parity != 'O') return fail(std::string("unsupported parity ") + parity);
  if (settings.stopBits != 1 && settings.stopBits != 2)
    return fail("unsupported stop bits " + std::to_string(settings.stopBits));

  // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the tty from becoming the
  // controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started later.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, because stat and getgrgid may overwrite errno.
    const int e = errno;
    std::string groupName;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      if (const struct group* g = ::getgrgid(st.st_gid)) groupName = g->gr_name;
    }
    return fail(TtyOpenFailure(path, e, groupName));
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    int e = errno;
    ::close(fd);
    return fail(std::string("not a serial device (") + std::strerror(e) + ")");
  }
  // One program a port: TIOCEXCL refuses further opens (root passes it),
  // the advisory lock is seen by every program that asks, root included.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(TtyOpenFailure(path, e, ""));
  }
  ::ioctl(fd, TIOCEXCL);
  ::cfmakeraw(&tio);
  // The size is a field of several bits, and cfmakeraw has just set it to CS8, so it is cleared
  // before another size is ORed in.
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The range check above keeps the index within 0 to 3: 7 data bits pick kSizes[2], CS7.
  tio.c_cflag |= kSizes[settings.dataBits - 5] | CREAD | CLOCAL;  // CLOCAL: never wait for modem lines
  if (parity != 'N') tio.c_cflag |= PARENB | (parity == 'O' ? PARODD : 0);
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // Set after cfmakeraw, which may put its own values here. With both at 0 a read returns at once
  // with whatever has arrived, possibly nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    int e = errno;
    ::close(fd);
    return fail(std::string("cannot set the line (") + std::strerror(e) + ")");
  }
  // Up to here no port owns the descriptor, which is why each failure after the open closes it by
  // hand.
  return std::make_unique<TtyPort>(fd, path, bufferSize);
}

}  // namespace kv
