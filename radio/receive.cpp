#include "radio/receive.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/errors.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "radio/port_errors.h"
#include "radio/tnc.h"

namespace kv {

namespace {

constexpr int kViewRingUsed = 13;  // slots 0..12
// Room reserved in a ring slot: the decoder takes no longer line ("Long").
constexpr size_t kViewSlotRoom = 128;

std::string ComName(const std::string& configured) {
  std::string n = Upper(Trim(configured));
  if (StartsWith(n, "COM") && n.size() == 4) n += ":";
  return n;
}

std::unique_ptr<SerialPort> OpenNamed(Kivo& k, const std::string& name, const std::string& rate) {
  SerialSettings settings;  // ",N,8,1": no parity, 8 data bits, 1 stop bit, no modem-line waits
  settings.baud = static_cast<int>(Val(rate));
  if (settings.baud <= 0) settings.baud = 4800;
  std::string error;
  std::unique_ptr<SerialPort> port = k.io.serial.Open(name, settings, &error);
  if (!port) ReportPortNotOpened(k, name, error);
  return port;
}

}  // namespace

void OpenPorts(Kivo& k) {
  RadioState& r = k.radio;
  const Settings& cfg = k.cfg;
  k.map.StartView = MapView{k.map.ViewLat, k.map.ViewLon, k.map.ViewRange};

  const std::string tncName = ComName(cfg.TncPortName);
  if (cfg.TncPortInUse && tncName != "NONE" && !tncName.empty()) {
    r.Tnc = OpenNamed(k, tncName, cfg.TncBaud);
    if (r.Tnc && r.TncLog) r.Tnc = std::make_unique<LoggedPort>(std::move(r.Tnc), std::move(r.TncLog), k.io.clock);
    if (r.Tnc) {
      r.Tnc->SetLoginLine(cfg.FeedLogin);
      // Opening a port raises DTR and RTS, as the classic driver did.
      r.Tnc->SetDtr(true);
      r.Tnc->SetRts(true);
      r.TncDtr = true;
    }
    // A network TNC not there yet gets its set-up when its link comes up.
    k.con.TncLinkDown = r.Tnc && r.Tnc->LinkDown();
    if (!k.con.TncLinkDown) InitTnc(k);
  }

  const std::string auxRate = cfg.Unit600Baud ? "600" : cfg.AuxBaud;
  const bool auxUnit = cfg.GpsOnAux || cfg.WxOnAux || cfg.DfUnit != 0 || cfg.Unit600Baud || cfg.DeLormeUnit;
  const std::string auxName = ComName(cfg.AuxPortName);
  if (auxUnit && auxName != "NONE" && !auxName.empty()) {
    r.Aux = OpenNamed(k, auxName, auxRate);
  }

  const double now = k.io.clock.Timer();
  k.radio.NextBeaconTime = now + 2;
  k.proto.NextPositionTime = now + 2;
  // The first digipeat check waits for the first reports to come back.
  k.proto.DigipeatCheckTime = now;
  k.radio.ChannelLoadStart = now;
  if (k.con.ScreenMode != 2) k.io.screen.Color(kWhite, kBlack);
  if (k.map.ListIsDefault || cfg.MapListDefaultHint) {
    InputRow(k.con);
    k.io.screen.Print("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");
    FrameRow(k.con, k.con.Rows - 2, kLightRed);
    BottomLine(k.con, "** Non-US stations should use text editor to center this map on your country **", kLightRed);
  } else {
    ModeLine(k.con, k.cfg);
  }
}

void StripLeadingControls(std::string& line) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) < 32 && line[i] != 2) ++i;
  line.erase(0, i);
}

std::string ReadTncLine(Kivo& k) {
  std::string line;
  ReadTncLineInto(k, line);
  return line;
}

void ReadTncLineInto(Kivo& k, std::string& line) {
  RadioState& r = k.radio;
  Clock& clock = k.io.clock;
  const double start = clock.Timer();
  for (;;) {
    if (r.PartialLine.TakeLine(line)) break;
    if (std::fabs(clock.Timer() - start) >= 1.0 || !r.Tnc) {
      r.PartialLine.TakeAll(line);
      break;
    }
    // Nothing came (nothing waits, or the device failed the read): the
    // clock moves on towards the time-out.
    const int waiting = PortWaiting(k, *r.Tnc);
    std::string& bytes = r.ReadBytes;
    bytes.clear();
    if (waiting > 0) PortReadAppend(k, *r.Tnc, waiting, bytes);
    if (bytes.empty()) WaitStep(k.con, 0.01);
    r.PartialLine.Append(bytes);
  }
  StripLeadingControls(line);
  k.exec.LineBuffer = line;
}

void AddToViewRing(Kivo& k, const std::string& line) {
  StationTables& t = k.st;
  if (t.ViewPos < 0 || t.ViewPos >= kViewRingUsed) t.ViewPos = 0;
  if (static_cast<int>(t.ViewRing.size()) < kViewRingSlots) t.ViewRing.resize(kViewRingSlots);
  std::string& slot = t.ViewRing[t.ViewPos];
  // A slot is given room for any line the decoder takes at its first use,
  // so that the ring stops allocating once every slot has been filled.
  if (slot.capacity() < line.size()) slot.reserve(std::max(line.size(), kViewSlotRoom));
  slot.assign(line);
  t.ViewPos = (t.ViewPos + 1) % kViewRingUsed;
}

bool TncInputDue(Kivo& k) {
  RadioState& r = k.radio;
  if (!k.cfg.TncPortInUse || !r.Tnc || k.cfg.Port1Device != "TNC") return false;
  // Lines kept back during a command exchange count as waiting input.
  return PortWaiting(k, *r.Tnc) > 9 || r.PartialLine.FindCr() != std::string::npos;
}

std::string ReadAuxLine(Kivo& k) {
  std::string line;
  if (SerialPort* port = k.radio.Aux.get()) {
    // A read the device fails is repeated, a few times at most.
    bool complete = false;
    for (int attempt = 1; !complete; ++attempt) {
      line += ReadPortLine(*port, k.io.clock, 1.0, &complete);
      if (!CheckPortErrors(k, *port)) break;
      if (attempt >= kRetryLimit) {
        k.exec.ErrorCode = err::PastEnd;
        break;
      }
    }
  }
  if (!line.empty() && static_cast<unsigned char>(line[0]) < 32) line.erase(0, 1);
  k.exec.LineBuffer = line;
  return line;
}

}  // namespace kv
