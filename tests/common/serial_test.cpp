/*
 * Checks the serial port code from scripted ports up to real devices. A ScriptedPort with a
 * FakeClock pins down the buffer and the line reader, a SerialOpener turns names into ports, and a
 * pty pair and a loopback socket then carry real bytes. With real devices the bytes arrive late,
 * so those tests wait in real time for them and hand the reader a FakeClock for its timeout.
 * Overflow and fault reports are cleared by the call that returns them, so a test that asks twice
 * expects true, then false.
 */
#include "common/platform/serial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/platform/clock.h"

namespace kv {
namespace {

// Polls until the port reports an overflow (bytes cross a pty or socket
// with a short delay); false when none came within a long while (a
// busy machine is slow, a broken port never answers).
bool WaitForOverflow(SerialPort& port) {
  // 4000 rounds of 5 ms give about 20 seconds. The successful call uses up the report, so a caller
  // that asks again right afterwards expects false.
  for (int i = 0; i < 4000; ++i) {
    if (port.TakeOverflow()) return true;
    usleep(5000);
  }
  return false;
}

// --- ScriptedPort and ReadPortLine -----------------------------------------

TEST(ScriptedPort, OverflowDropsTheNewestBytesAndReportsOnce) {
  // Room for 8 bytes: the first feed takes 5, the second fits only "678", and "90" is lost. What
  // was already waiting is never pushed out.
  ScriptedPort port("test", 8);
  port.Feed("12345");
  port.Feed("67890");
  EXPECT_EQ(port.Waiting(), 8);
  EXPECT_TRUE(port.TakeOverflow());
  EXPECT_FALSE(port.TakeOverflow());
  EXPECT_EQ(port.Read(100), "12345678");
  EXPECT_EQ(port.Read(1), "");
}

// The line feed before "next" is still waiting when the first line ends at its carriage return.
// The second read drops it, so a CR LF pair does not produce an empty line in between.
TEST(ReadPortLine, EndsAtCarriageReturnAndDropsLineFeeds) {
  FakeClock clock;
  ScriptedPort port;
  port.Feed("\nN0CALL>KIVO:hi\r\nnext\r");
  bool complete = false;
  EXPECT_EQ(ReadPortLine(port, clock, 1, &complete), "N0CALL>KIVO:hi");
  EXPECT_TRUE(complete);
  EXPECT_EQ(ReadPortLine(port, clock, 1, &complete), "next");
  EXPECT_TRUE(complete);
}

// The comma and the carriage return both end an item. After "A" only the line feed is left: the
// fourth read drops it, finds nothing more and times out, which is why it is empty and not
// complete.
TEST(ReadPortLine, ItemsEndAtCommasToo) {
  FakeClock clock;
  ScriptedPort port;
  port.Feed("$GPRMC,123519,A\r\n");
  bool complete = false;
  for (const char* want : {"$GPRMC", "123519", "A"}) {
    EXPECT_EQ(ReadPortItem(port, clock, 1, &complete), want);
    EXPECT_TRUE(complete);
  }
  EXPECT_EQ(ReadPortItem(port, clock, 1, &complete), "");
  EXPECT_FALSE(complete);
}

// The port holds twice the line limit, so the cut comes from the reader and not from an overflow.
// The 10 bytes past the limit stay in the port for the next read. The flag starts out true so that
// the call has to clear it.
TEST(ReadPortLine, AnEndlessLineIsCut) {
  FakeClock clock;
  ScriptedPort port("test", 2 * kMaxPortLine);
  port.Feed(std::string(kMaxPortLine + 10, 'x'));
  bool complete = true;
  EXPECT_EQ(ReadPortLine(port, clock, 1, &complete).size(), static_cast<size_t>(kMaxPortLine));
  EXPECT_FALSE(complete);
  EXPECT_EQ(port.Waiting(), 10);
}

// The one second is measured on the clock passed in, and may be overrun by less than a tenth. The
// bytes read so far are returned with the flag cleared, so the caller can tell a fragment from a
// line.
TEST(ReadPortLine, APartialLineTimesOutOnTheGivenClock) {
  FakeClock clock;
  ScriptedPort port;
  port.Feed("half a li");
  double start = clock.EpochSeconds();
  bool complete = true;
  EXPECT_EQ(ReadPortLine(port, clock, 1, &complete), "half a li");
  EXPECT_FALSE(complete);
  EXPECT_GE(clock.EpochSeconds() - start, 1);
  EXPECT_LT(clock.EpochSeconds() - start, 1.1);
}

// --- SerialOpener ------------------------------------------------------------

TEST(SerialOpener, ComNamesMapCaseInsensitivelyWithOrWithoutColon) {
  // The factory is found by the prefix up to the colon, whatever its case, but it receives the
  // device name as written: "TEST:direct" reaches it with its capitals. A COM name is first
  // replaced by its mapped device.
  SerialOpener opener;
  std::string opened;
  opener.Register("test:", [&](const std::string& device, const SerialSettings&, std::string*) {
    opened = device;
    return std::make_unique<ScriptedPort>(device);
  });
  opener.MapPort("com2", "test:tnc");
  EXPECT_EQ(opener.DeviceFor("COM2:"), "test:tnc");
  EXPECT_EQ(opener.DeviceFor("Com2"), "test:tnc");
  std::string error;
  auto port = opener.Open("COM2:", {}, &error);
  ASSERT_TRUE(port) << error;
  EXPECT_EQ(opened, "test:tnc");
  EXPECT_EQ(port->Device(), "test:tnc");
  ASSERT_TRUE(opener.Open("TEST:direct", {}, &error));
  EXPECT_EQ(opened, "TEST:direct");
}

// The reference stays with the test while ownership goes to whoever opens the port. It is
// therefore good only as long as the opened port lives, and feeding it acts on the very object the
// opener returned.
TEST(SerialOpener, OfferedPortsAreHandedOutOnce) {
  SerialOpener opener;
  opener.MapPort("COM1:", "test:tnc");
  ScriptedPort& tnc = opener.OfferScripted("test:tnc");
  std::string error;
  auto port = opener.Open("COM1:", {}, &error);
  ASSERT_EQ(port.get(), &tnc) << error;
  tnc.Feed("cmd:\r");
  EXPECT_EQ(port->Read(5), "cmd:\r");
  // Nothing offered any more and no "test:" factory: a clear error.
  EXPECT_EQ(opener.Open("COM1:", {}, &error), nullptr);
  EXPECT_NE(error.find("test:tnc"), std::string::npos);
}

// Each failure must give null and an error that mentions the name asked for or the form expected,
// so the user can see which setting to change.
TEST(SerialOpener, ClearErrors) {
  SerialOpener opener;
  struct Case {
    const char* name;
    const char* mentions;
  };
  const Case cases[] = {{"COM3:", "COM3:"},
                        {"bogus:thing", "bogus:thing"},
                        {"/nonexistent/tty", "/nonexistent/tty"},
                        {"tcp:nohostport", "HOST:PORT"},
                        {"", "no serial device"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(opener.Open(c.name, {}, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << " -> " << error;
  }
}

// --- A real pty pair ---------------------------------------------------------

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. The slave side can be
    // opened only after grantpt and unlockpt, and its name is copied because ptsname returns a
    // buffer that a later call may overwrite.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slave = ptsname(master);
    // The master side must not translate anything either.
    termios tio{};
    ASSERT_EQ(tcgetattr(master, &tio), 0);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
  }
  // A test that closes the master itself must set it to -1, or this would close the descriptor a
  // second time.
  void TearDown() override {
    if (master >= 0) close(master);
  }
  // A failed assertion here leaves only this helper. The test that called it carries on and is
  // still marked as failed.
  void MasterWrite(std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the port wrote, as the device sees it.
  std::string MasterRead(size_t want) {
    // The bytes may come in several pieces, so reading goes on until enough are there. Two seconds
    // of silence, an error or the end of the stream gives back what has come so far, and the
    // caller's comparison then shows what is missing.
    std::string got;
    while (got.size() < want) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      char buf[256];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // Polls the port until n bytes wait (the pty hands bytes over with a
  // short delay).
  int WaitFor(SerialPort& port, int n) {
    // Gives up after about 20 seconds and returns the real count, which may be below n or above
    // it.
    for (int i = 0; i < 4000 && port.Waiting() < n; ++i) usleep(5000);
    return port.Waiting();
  }
  int master = -1;
  std::string slave;
};

// The refusal lasts as long as the first port object lives. Destroying it releases the device, and
// the third open must then succeed.
TEST_F(PtyPort, ASecondProgramOnTheSameDeviceIsRefused) {
  std::string error;
  auto first = OpenTtyPort(slave, {9600, 'N', 8, 1}, 64, &error);
  ASSERT_TRUE(first) << error;
  // The lock holds for root too, which TIOCEXCL lets through.
  EXPECT_EQ(OpenTtyPort(slave, {9600, 'N', 8, 1}, 64, &error), nullptr);
  EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
  first.reset();
  auto again = OpenTtyPort(slave, {9600, 'N', 8, 1}, 64, &error);
  EXPECT_TRUE(again) << "closed, the device is free again: " << error;
}

// The text is built from the arguments alone, so no such device needs to exist. A permission error
// names the device and the group to join, a busy device is reported as in use, and ENOENT gives
// just the system's own message.
TEST(TtyOpenFailure, SaysWhatToDo) {
  const std::string denied = TtyOpenFailure("/dev/ttyUSB0", EACCES, "dialout");
  EXPECT_NE(denied.find("Permission denied"), std::string::npos) << denied;
  EXPECT_NE(denied.find("ls -l /dev/ttyUSB0"), std::string::npos) << denied;
  EXPECT_NE(denied.find("sudo adduser $USER dialout"), std::string::npos) << denied;
  EXPECT_NE(TtyOpenFailure("/dev/ttyS0", EACCES, "uucp").find("adduser $USER uucp"), std::string::npos);
  EXPECT_NE(TtyOpenFailure("/dev/ttyS0", EBUSY, "").find("in use by another program"), std::string::npos);
  EXPECT_EQ(TtyOpenFailure("/dev/nope", ENOENT, ""), std::strerror(ENOENT));
}

TEST_F(PtyPort, BytesBothWays) {
  std::string error;
  auto port = OpenTtyPort(slave, {9600, 'N', 8, 1}, 8192, &error);
  ASSERT_TRUE(port) << error;
  port->Write("MYCALL N0CALL\r");
  EXPECT_EQ(MasterRead(14), "MYCALL N0CALL\r");
  MasterWrite("cmd:\r\nN0TEST>KIVO:!4200.00N/07100.00W-\r");
  // 6 bytes of "cmd:" with CR LF and 33 of the second line make 39. Waiting for them all first
  // matters because the reads below run on a fake clock, which gives the pty no real time to
  // deliver.
  EXPECT_EQ(WaitFor(*port, 39), 39);
  EXPECT_EQ(port->Read(4), "cmd:");
  EXPECT_EQ(port->Waiting(), 35);
  FakeClock clock;
  bool complete = false;
  EXPECT_EQ(ReadPortLine(*port, clock, 1, &complete), "");  // the CR after "cmd:"
  EXPECT_TRUE(complete);
  // The line feed left over from "cmd:" comes first in the port and is dropped here.
  EXPECT_EQ(ReadPortLine(*port, clock, 1, &complete), "N0TEST>KIVO:!4200.00N/07100.00W-");
  EXPECT_TRUE(complete);
  EXPECT_FALSE(port->TakeOverflow());
}

// 26 bytes meet a buffer of 16, so the last 10 are lost and the first 16 stay readable.
TEST_F(PtyPort, ASmallBufferOverflowsOnce) {
  std::string error;
  auto port = OpenTtyPort(slave, {}, 16, &error);
  ASSERT_TRUE(port) << error;
  MasterWrite("0123456789abcdefGHIJKLMNOP");
  EXPECT_TRUE(WaitForOverflow(*port));
  EXPECT_EQ(port->Waiting(), 16);
  EXPECT_FALSE(port->TakeOverflow());
  EXPECT_EQ(port->Read(100), "0123456789abcdef");
}

// A pty has no DTR or RTS to set, so the port has to remember the values itself. The two lines are
// changed in opposite directions to show that neither setter touches the other, and DSR reads as
// on although DTR is now off.
TEST_F(PtyPort, ModemLinesAreKeptWhereThePtyHasNone) {
  std::string error;
  auto port = OpenTtyPort(slave, {}, 64, &error);
  ASSERT_TRUE(port) << error;
  EXPECT_TRUE(port->Dtr());  // raised on opening
  EXPECT_TRUE(port->Rts());
  port->SetDtr(true);
  port->SetRts(false);
  EXPECT_TRUE(port->Dtr());
  EXPECT_FALSE(port->Rts());
  port->SetDtr(false);
  port->SetRts(true);
  EXPECT_FALSE(port->Dtr());
  EXPECT_TRUE(port->Rts());
  EXPECT_TRUE(port->Dsr());
}

TEST_F(PtyPort, PartialLineTimesOutOnAFakeClock) {
  std::string error;
  auto port = OpenTtyPort(slave, {}, 64, &error);
  ASSERT_TRUE(port) << error;
  MasterWrite("$GPGGA,12");
  // Real time passes here until the fragment has arrived; the timeout below then runs on the fake
  // clock.
  WaitFor(*port, 9);
  FakeClock clock;
  bool complete = true;
  EXPECT_EQ(ReadPortLine(*port, clock, 2, &complete), "$GPGGA,12");
  EXPECT_FALSE(complete);
  MasterWrite("34\r");
  WaitFor(*port, 3);
  // The fragment was handed out by the read that timed out and is not put back, so this read
  // returns only the rest. A caller that wants the whole line must join the pieces.
  EXPECT_EQ(ReadPortLine(*port, clock, 2, &complete), "34");
  EXPECT_TRUE(complete);
}

// A device that goes away (here the pty's master closes) fails its reads:
// the port tells the fault once, and keeps what it had received.
TEST_F(PtyPort, ADeviceThatGoesAwayIsAFault) {
  std::string error;
  auto port = OpenTtyPort(slave, {}, 64, &error);
  ASSERT_TRUE(port) << error;
  MasterWrite("kept\r");
  WaitFor(*port, 5);
  EXPECT_FALSE(port->TakeFault());
  close(master);
  // Tells TearDown that the master is already closed.
  master = -1;
  EXPECT_EQ(port->Waiting(), 5);  // asking tries the device
  EXPECT_TRUE(port->TakeFault());
  EXPECT_FALSE(port->TakeFault());
  EXPECT_EQ(port->Read(10), "kept\r");
  port->Write("lost\r");  // no crash, no signal
}

// Each counter makes one call fail. The failed read leaves "abc" in the port for the next one,
// while the failed write loses its "x", so only "y" is recorded.
TEST(ScriptedPort, FailingReadsAndWritesAreFaults) {
  ScriptedPort port;
  port.Feed("abc");
  port.failingReads = 1;
  port.failingWrites = 1;
  EXPECT_EQ(port.Read(3), "");
  EXPECT_TRUE(port.TakeFault());
  EXPECT_FALSE(port.TakeFault());
  EXPECT_EQ(port.Read(3), "abc");
  port.Write("x");
  EXPECT_TRUE(port.TakeFault());
  port.Write("y");
  EXPECT_EQ(port.written, "y");
  EXPECT_FALSE(port.TakeFault());
}

// The port reports the mapped device path and not the COM name it was opened by.
TEST_F(PtyPort, OpensThroughTheOpener) {
  SerialOpener opener;
  opener.MapPort("COM1:", slave);
  std::string error;
  auto port = opener.Open("com1", {4800, 'N', 8, 1}, &error);
  ASSERT_TRUE(port) << error;
  EXPECT_EQ(port->Device(), slave);
}

// /dev/null can be opened but is no terminal, so the first call fails on the device. With a bad
// speed or parity the error must name that setting, even though the device would be refused as
// well.
TEST(TtyPort, RefusesBadSettingsAndNonTtys) {
  std::string error;
  EXPECT_EQ(OpenTtyPort("/dev/null", {4800, 'N', 8, 1}, 64, &error), nullptr);
  EXPECT_NE(error.find("/dev/null"), std::string::npos);
  EXPECT_EQ(OpenTtyPort("/dev/null", {4801, 'N', 8, 1}, 64, &error), nullptr);
  EXPECT_NE(error.find("4801"), std::string::npos);
  EXPECT_EQ(OpenTtyPort("/dev/null", {4800, 'X', 8, 1}, 64, &error), nullptr);
  EXPECT_NE(error.find("parity"), std::string::npos);
}

// --- TCP on a loopback listener ------------------------------------------------

TEST(TcpPort, RoundTripOnLoopback) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port number is still zero here, so the system picks a free one and getsockname reads it
  // back. That avoids a clash with whatever else is using ports on the machine.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::string hostPort = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  SerialOpener opener;
  // The size must be set before Open, and the overflow check below counts on these 32 bytes.
  opener.SetBufferSize(32);
  std::string error;
  // This connects before accept is called: the system completes the connection and keeps it in the
  // listener's queue.
  auto port = opener.Open("tcp:" + hostPort, {}, &error);
  ASSERT_TRUE(port) << error;
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  port->Write("hello\r");
  char buf[16] = {};
  // MSG_WAITALL waits for all six bytes, since TCP may deliver them in pieces.
  ASSERT_EQ(recv(peer, buf, 6, MSG_WAITALL), 6);
  EXPECT_EQ(std::string(buf, 6), "hello\r");

  ASSERT_EQ(send(peer, "line one\r", 9, 0), 9);
  FakeClock clock;
  bool complete = false;
  std::string line;
  for (int i = 0; i < 4000 && !complete; ++i) {
    // A read that times out returns the bytes it took, so the pieces are joined until one read
    // sees the carriage return. The fake clock ends each read quickly, and the usleep gives the
    // socket real time.
    line += ReadPortLine(*port, clock, 0.01, &complete);
    if (!complete) usleep(5000);
  }
  EXPECT_TRUE(complete);
  EXPECT_EQ(line, "line one");
  EXPECT_TRUE(port->Dsr());

  // More than the buffer holds: the newest bytes are lost, once reported.
  std::string big(64, 'x');
  ASSERT_EQ(send(peer, big.data(), big.size(), 0), 64);
  // The line before was read to its end, so the buffer starts empty: 32 of the 64 bytes fit and
  // the rest are dropped.
  EXPECT_TRUE(WaitForOverflow(*port));
  EXPECT_EQ(port->Waiting(), 32);
  EXPECT_FALSE(port->TakeOverflow());

  close(peer);
  // The close takes a moment to arrive, and DSR drops once the port has noticed it.
  for (int i = 0; i < 4000 && port->Dsr(); ++i) usleep(5000);
  EXPECT_FALSE(port->Dsr());
  port->Write("after close\r");  // must not raise SIGPIPE
  close(listener);
}

TEST(TcpPort, RefusedConnectionIsAnError) {
  // A port nobody listens on: bind one, note it, close it.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  // The number stays in addr after the close and is used for the attempt below.
  close(s);
  std::string error;
  EXPECT_EQ(OpenTcpPort("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), 64, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kv
