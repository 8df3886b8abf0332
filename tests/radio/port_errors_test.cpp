// Port failures told to the error handler: device faults with their
// retries, overflows, and ports that cannot be opened at start-up.
#include "radio/port_errors.h"

#include <gtest/gtest.h>

#include <utility>

#include "common/errors.h"
#include "common/platform/kiss_port.h"
#include "executive/main_loop.h"
#include "radio/tnc.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

class PortErrorTest : public TncTest {
 protected:
  std::string Note() { return Mid(Row(1), 52, 29); }
};

// A read the device fails is reported and repeated: a few failures cost
// nothing; a device that keeps failing is given up after kRetryLimit
// attempts, as at the end of the input.
TEST_F(PortErrorTest, AFailedReadIsRetriedAFewTimes) {
  const struct {
    int failing;
    std::string got;
    int errorCode;
    int failingLeft;
  } cases[] = {
      {0, "abc", 0, 0},
      {1, "abc", err::IoGlitch, 0},
      {kRetryLimit - 1, "abc", err::IoGlitch, 0},
      {kRetryLimit, "", err::PastEnd, 0},
      {kRetryLimit + 3, "", err::PastEnd, 3},
  };
  for (const auto& c : cases) {
    k().exec.ErrorCode = 0;
    tp().screen.Cls();
    port().Read(1000);
    port().Feed("abc");
    port().failingReads = c.failing;
    EXPECT_EQ(PortRead(k(), port(), 3), c.got) << c.failing;
    EXPECT_EQ(k().exec.ErrorCode, c.errorCode) << c.failing;
    EXPECT_EQ(port().failingReads, c.failingLeft) << c.failing;
    EXPECT_EQ(StartsWith(Note(), "  I/O-glitch-"), c.failing > 0) << c.failing << Note();
    EXPECT_TRUE(tp().speaker.tones.empty());  // a glitch makes no sound
  }
}

// A port whose device fails on every question (a hung-up tty) still hands
// over what it had received, once, without running into the give-up.
class HungUpPort : public ScriptedPort {
 public:
  int Waiting() override {
    fault = true;
    return ScriptedPort::Waiting();
  }
  bool TakeFault() override { return std::exchange(fault, false); }
  bool fault = false;
};

TEST_F(PortErrorTest, BytesReceivedBeforeAFaultAreStillRead) {
  HungUpPort hung;
  hung.Feed("kept\r");
  EXPECT_EQ(PortWaiting(k(), hung), 5);
  EXPECT_EQ(k().exec.ErrorCode, err::IoGlitch);
  EXPECT_EQ(PortRead(k(), hung, 5), "kept\r");
  EXPECT_EQ(PortWaiting(k(), hung), 0);  // nothing left: asked again, then given up
  EXPECT_EQ(k().exec.ErrorCode, err::PastEnd);
}

TEST_F(PortErrorTest, AFailedWriteIsRepeatedOnceItGoesThrough) {
  port().failingWrites = 2;
  EXPECT_TRUE(TncWrite(k(), "MYCALL N0CALL\r"));
  EXPECT_EQ(Written(), "MYCALL N0CALL\r");
  EXPECT_EQ(k().exec.ErrorCode, err::IoGlitch);

  port().failingWrites = kRetryLimit + 1;
  TncWrite(k(), "lost\r");
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(port().failingWrites, 1);
  EXPECT_EQ(k().exec.ErrorCode, err::PastEnd);
}

// The TNC line reader rides over a glitch and still keeps to its second
// when the device fails for good.
TEST_F(PortErrorTest, TheLineReaderRidesOverGlitches) {
  port().Feed("W1AW>BEACON:text\r");
  port().failingReads = 2;
  EXPECT_EQ(ReadTncLine(k()), "W1AW>BEACON:text");
  EXPECT_EQ(k().exec.ErrorCode, err::IoGlitch);

  port().Feed("K1ABC>BEACON:never read\r");
  port().failingReads = 1000000;
  const double start = tp().clock.Timer();
  EXPECT_EQ(ReadTncLine(k()), "");
  EXPECT_LT(tp().clock.Timer() - start, 1.5);
  EXPECT_TRUE(StartsWith(Note(), "  I/O-glitch-")) << Note();
}

TEST_F(PortErrorTest, TheSecondPortsLineReaderRidesOverGlitches) {
  auto aux = std::make_unique<ScriptedPort>("aux");
  ScriptedPort& port2 = *aux;
  k().radio.Aux = std::move(aux);
  port2.Feed("\n$GPGGA,1\r");
  port2.failingReads = 3;
  EXPECT_EQ(ReadAuxLine(k()), "$GPGGA,1");
  EXPECT_EQ(k().exec.ErrorCode, err::IoGlitch);
  EXPECT_TRUE(StartsWith(Note(), "  I/O-glitch-")) << Note();
}

// A fault found while the main loop asks what waits is reported there too,
// so a device that fails between reads is not passed over in silence.
TEST_F(PortErrorTest, TheMainLoopReportsAFaultOfAQuietPort) {
  k().cfg.TncPortInUse = true;
  k().cfg.Port1Device = "TNC";
  port().failingReads = 1;
  port().Feed("x");
  port().Read(1);  // fails, as a drain of the device would
  EXPECT_FALSE(TncInputDue(k()));
  EXPECT_EQ(k().exec.ErrorCode, err::IoGlitch);
  EXPECT_TRUE(StartsWith(Note(), "  I/O-glitch-")) << Note();
}

// A receive-buffer overflow goes through the handler: noted (unless a GPS
// has its own port), counted, and inside a TNC exchange the site cleared.
TEST_F(PortErrorTest, OverflowsAreReportedByTheHandler) {
  const struct {
    bool gpsOwnPort;
    const char* site;
    bool noted;
    const char* siteAfter;
  } cases[] = {
      {false, "", true, ""},
      {true, "", false, ""},
      {false, "TNCcomms", true, ""},
      {false, "In DoRcvPkt", true, "In DoRcvPkt"},
  };
  for (const auto& c : cases) {
    tp().screen.Cls();
    k().cfg.GpsOnAux = c.gpsOwnPort;
    k().exec.ErrorSite.Assign(c.site);
    const int before = k().radio.OverflowCount;
    auto small = std::make_unique<ScriptedPort>("small", 4);
    small->Feed("0123456789");
    EXPECT_FALSE(CheckPortErrors(k(), *small));  // not a fault: nothing to repeat
    EXPECT_EQ(k().exec.ErrorCode, err::CommOverflow);
    EXPECT_EQ(k().radio.OverflowCount, before + 1);
    EXPECT_EQ(Note().find(" Comm-buffer-overflow") == 0, c.noted) << c.site << Note();
    EXPECT_EQ(k().exec.ErrorSite, c.siteAfter);
  }
}

// A serial device that is not there: the handler's start-up fall-back
// notes the port, the program runs on without it, and a pass of the main
// loop finds nothing to do on it.
TEST_F(PortErrorTest, AMissingDeviceLeavesItsPortOutAndTheProgramRunsOn) {
  const struct {
    const char* what;
    const char* mapping;
  } cases[] = {{"a tty path that does not exist", "/nonexistent/ttyKIVO0"},
               {"an unmapped COM name", ""},
               {"an unknown device text", "nothing:at-all"},
               {"a KISS TNC on a missing tty", "kiss:/nonexistent/ttyKIVO1"},
               {"a simulator without its traffic file", "sim:NOSUCH.TXT"}};
  RegisterKissDevice(tp().serial, tp().clock);
  RegisterSimulatorDevice(tp().serial, tp().clock, tp().files);
  for (const auto& c : cases) {
    tp().screen.Cls();
    k().radio.Tnc.reset();
    k().radio.Aux.reset();
    k().radio.OpenError.clear();
    k().exec.ErrorCode = 0;
    tp().serial.MapPort("COM1:", c.mapping);
    tp().serial.MapPort("COM2:", c.mapping);
    k().cfg.TncPortInUse = true;
    k().cfg.TncPortName = "COM1:";
    k().cfg.GpsOnAux = true;
    k().cfg.AuxPortName = "COM2:";
    OpenPorts(k());
    EXPECT_FALSE(k().radio.Tnc) << c.what;
    EXPECT_FALSE(k().radio.Aux) << c.what;
    EXPECT_EQ(k().exec.ErrorCode, err::IllegalCall) << c.what;
    EXPECT_NE(k().radio.OpenError.find("COM1:"), std::string::npos) << k().radio.OpenError;
    EXPECT_NE(k().radio.OpenError.find("; COM2:"), std::string::npos) << k().radio.OpenError;
    EXPECT_NE(Row(1).find("COM2:-NotOpened"), std::string::npos) << c.what << Row(1);
    EXPECT_EQ(Mid(Row(1), 17, 34), " COM2: not opened, running without") << c.what;
    k().exec.ErrorCode = 0;
    MainLoopPass(k());
    EXPECT_EQ(k().exec.ErrorCode, 0) << c.what;
  }
}

TEST_F(PortErrorTest, TheStartUpHandlerPassesOtherErrorsOn) {
  ErrorFields e = ErrorFieldsOf(k().exec);
  e.fileName = "COM1:";
  EXPECT_EQ(ReportStartupError(k().con, e, err::IllegalCall), ErrorAction::Continue);
  EXPECT_EQ(k().exec.ErrorCode, err::IllegalCall);
  EXPECT_EQ(ReportStartupError(k().con, e, err::IoGlitch), ErrorAction::Retry);
  EXPECT_EQ(ReportStartupError(k().con, e, err::DiskFull), ErrorAction::Continue);
  EXPECT_EQ(ReportStartupError(k().con, e, err::Internal), ErrorAction::Fatal);
}

}  // namespace
}  // namespace kv::test
