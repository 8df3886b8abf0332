/*
 * Makes a frame-based KISS link look like a text-mode TNC to the host. Host bytes go to the
 * command interpreter, which calls back into Send with a line to transmit; Send only encodes and
 * queues, and the queue drains while a link is up. Link bytes pass the KISS decoder and AX.25
 * decoding to become monitor lines, which the interpreter hands back for the receive buffer. Pump
 * runs both directions in a fixed order and checks the link before and after the traffic, so a
 * loss found on the way is noted in the same round.
 */
#include "common/platform/kiss_port.h"

#include <algorithm>
#include <utility>

#include "common/platform/ax25.h"
#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

namespace {

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

constexpr int kLinkRead = 4096;

// A success leaves bad untouched, so a caller can pass one string through several calls: it stays
// empty if all of them parse, and otherwise names the last call that failed.
std::optional<Ax25Address> Address(const std::string& text, std::string& bad) {
  auto a = ParseAx25Address(text);
  if (!a) bad = text;
  return a;
}

}  // namespace

// As an example, "kiss:localhost:8001/2" loses its prefix, gives KISS port 2 from the text after
// the last slash, and leaves link as "localhost:8001" with tcp set. After a failure out may be
// partly filled.
bool ParseKissDevice(const std::string& device, KissDevice& out, std::string* error) {
  out = KissDevice{};
  std::string rest = Trim(device);
  if (StartsWith(Lower(rest), "kiss:")) rest = rest.substr(5);
  if (rest.empty()) return Fail(error, device + ": expected kiss:HOST:PORT or kiss:PATH");
  if (rest[0] == '/') {
    out.link = rest;
    return true;
  }
  out.tcp = true;
  const size_t slash = rest.rfind('/');
  if (slash != std::string::npos) {
    const std::string n = rest.substr(slash + 1);
    // Length and digits are checked before std::stoi runs, so it cannot throw: "100" fails on its
    // length, "16" on its value, and "15" passes.
    if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > 15)
      return Fail(error, device + ": the KISS port after \"/\" is 0 to 15");
    out.port = std::stoi(n);
    rest.resize(slash);
  }
  if (rest.find(':') == std::string::npos) return Fail(error, device + ": expected kiss:HOST:PORT or kiss:PATH");
  out.link = rest;
  return true;
}

void RegisterKissDevice(SerialOpener& opener, Clock& clock) {
  SerialOpener* owner = &opener;
  opener.Register("kiss:", [owner, &clock](const std::string& device, const SerialSettings& settings,
                                           std::string* error) -> std::unique_ptr<SerialPort> {
    KissDevice target;
    if (!ParseKissDevice(device, target, error)) return nullptr;
    const int size = owner->BufferSize();
    KissPort::LinkOpener open;
    if (target.tcp) {
      open = [target, size](std::string* why) { return OpenTcpPort(target.link, size, why); };
    } else {
      open = [target, settings, size](std::string* why) { return OpenTtyPort(target.link, settings, size, why); };
    }
    // A network link not there yet is tried again, as one that goes away
    // later; a tty stays open or is refused at once.
    if (target.tcp) return std::make_unique<KissPort>(device, clock, nullptr, std::move(open), target.port, size);
    std::string why;
    auto link = open(&why);
    if (!link) {
      if (error) *error = "kiss:" + why;
      return nullptr;
    }
    // Without an opener the keeper has nothing to retry with, so once the tty goes Lost() is true;
    // a TCP port in that state is only LinkDown().
    return std::make_unique<KissPort>(device, clock, std::move(link), nullptr, target.port, size);
  });
}

KissPort::KissPort(std::string device, Clock& clock, std::unique_ptr<SerialPort> link, LinkOpener reopen,
                   int kissPort, int bufferSize)
    : PumpedPort(bufferSize),
      device_(std::move(device)),
      clock_(clock),
      keeper_(clock, std::move(reopen), std::move(link)),
      kissPort_(kissPort),
      decoder_(kissPort),
      tnc_([this](const std::string& source, const UnprotoPath& path,
                  const std::string& info) { Send(source, path, info); },
           "?bad"),
      lastNow_(clock.EpochSeconds()) {}

std::string KissPort::Limits() const {
  return "KISS TNC: monitor and unproto only, no connected mode";
}

std::string KissPort::TakeNotice() {
  Pump();
  if (notices_.empty()) return {};
  std::string note = std::move(notices_.front());
  notices_.pop_front();
  return note;
}

void KissPort::WatchLink() {
  // A link already marked lost is drained here because Watch destroys it, and its unread bytes
  // with it.
  if (SerialPort* link = keeper_.Link(); link && link->Lost()) {
    TakeFrames();  // what came before the loss
    decoder_.Reset();  // a frame cut off by the loss is not finished by the next link
  }
  const LinkChange change = keeper_.Watch();
  // Both changes come from an attempt that succeeded, so Link() is not null here. The new link has
  // not seen the line states set earlier, so they are applied again.
  if (change == LinkChange::Back || change == LinkChange::Up) {
    counts_.reconnects = keeper_.Reconnects();
    keeper_.Link()->SetDtr(dtr_);
    keeper_.Link()->SetRts(rts_);
  }
  if (std::string note = LinkNote("KISS", change, keeper_.Retrying()); !note.empty()) Note(std::move(note));
}

void KissPort::TakeFrames() {
  SerialPort* link = keeper_.Link();
  if (!link) return;
  while (link->Waiting() > 0) decoder_.Feed(link->Read(kLinkRead));
  // Bytes lost to a full link buffer cut a frame short.
  if (link->TakeOverflow()) decoder_.Reset();
  std::string bytes;
  while (decoder_.Next(bytes)) {
    auto frame = DecodeAx25(bytes);
    if (!frame) {
      ++counts_.corrupt;
    } else if (!frame->IsUi()) {
      ++counts_.notUi;
    } else {
      ++counts_.heard;
      tnc_.Monitor(Ax25MonitorLine(*frame));
    }
  }
}

// A frame leaves the queue only after a write that left the link up, so one interrupted by a loss
// goes out whole on the next link.
void KissPort::SendQueued() {
  SerialPort* link = keeper_.Link();
  while (link && !queue_.empty()) {
    link->Write(queue_.front());
    // A link found gone while writing keeps the frame for the next one.
    if (link->Lost()) return;
    queue_.pop_front();
    ++counts_.sent;
  }
}

void KissPort::Send(const std::string& source, const UnprotoPath& path, const std::string& info) {
  Ax25Frame frame;
  std::string bad;
  auto from = Address(source, bad);
  auto to = Address(path.dest, bad);
  if (from) frame.source = *from;
  if (to) frame.dest = *to;
  for (const std::string& d : path.digis) {
    if (auto digi = Address(d, bad)) frame.digis.push_back(*digi);
  }
  frame.info = info;
  std::string bytes, why;
  if (!bad.empty() || !EncodeAx25(frame, bytes, &why)) {
    ++counts_.refused;
    Note(Left(bad.empty() ? "Not sent: " + why : "Not sent, bad call " + bad, 34));
    return;
  }
  queue_.push_back(KissFrame(bytes, kissPort_));
  // The 257th waiting frame pushes out the oldest, so a long outage costs old frames, not memory.
  if (queue_.size() > kMaxQueued) {
    queue_.pop_front();
    ++counts_.unsent;
  }
}

void KissPort::Pump() {
  const double now = clock_.EpochSeconds();
  // Only a clock set back is passed on: going from 1000 to 940 shifts the interpreter by -60.
  if (now < lastNow_) tnc_.ShiftClock(now - lastNow_);
  lastNow_ = now;
  WatchLink();
  // The TNC keeps its old address then, as a text-mode TNC would; the
  // operator learns why.
  if (const std::string refused = tnc_.TakeRefused(); !refused.empty()) Note(Left("Bad AX.25 call " + refused, 34));
  // Nothing goes out under another call than the one asked for; each line
  // held back is told.
  for (int unsent = tnc_.TakeUnsent(); unsent > 0; --unsent) {
    ++counts_.refused;
    Note("Not sent, bad call " + tnc_.RefusedCall());
  }
  TakeFrames();
  SendQueued();
  WatchLink();
  rx_.Add(tnc_.ToHost(now));
}

// The first Pump brings the interpreter up to date before it sees the new bytes; the second sends
// the frames they produced and collects the replies.
void KissPort::Write(std::string_view bytes) {
  Pump();
  tnc_.FromHost(bytes, clock_.EpochSeconds());
  Pump();
}

void KissPort::SetDtr(bool on) {
  dtr_ = on;
  if (SerialPort* link = keeper_.Link()) link->SetDtr(on);
}

void KissPort::SetRts(bool on) {
  rts_ = on;
  if (SerialPort* link = keeper_.Link()) link->SetRts(on);
}

bool KissPort::Dsr() {
  Pump();
  SerialPort* link = keeper_.Link();
  return link && link->Dsr();
}

}  // namespace kv
