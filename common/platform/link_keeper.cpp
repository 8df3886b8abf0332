/*
 * Decides when a network link is dropped and when it is opened again, and wraps such a link as a
 * port. No timer runs here: losses are noticed and retries made only when Watch is called, which
 * the port does through Watched before it reads or writes. One Watch reports at most one change,
 * which the port turns into a notice. Watch may destroy the link, so a pointer from Link() must be
 * fetched again afterwards.
 */
#include "common/platform/link_keeper.h"

#include <algorithm>
#include <utility>

#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

std::string LinkNote(const std::string& label, LinkChange change, bool retrying) {
  switch (change) {
    case LinkChange::None: return {};
    case LinkChange::Missing: return label + " link not up, retrying";
    case LinkChange::Lost: return label + (retrying ? " link lost, reconnecting" : " link lost");
    case LinkChange::Back: return label + " link back";
    case LinkChange::Up: return label + " link up";
  }
  return {};
}

// A constructor cannot return a change, so a failed first attempt is parked in pending_ for the
// first Watch to return. A first attempt that succeeds is not reported, and the next reopening
// then counts as Back.
LinkKeeper::LinkKeeper(Clock& clock, Opener open, std::unique_ptr<SerialPort> first, double lastRetry)
    : clock_(clock), open_(std::move(open)), link_(std::move(first)), lastRetry_(lastRetry) {
  everUp_ = link_ != nullptr;
  if (link_ || !open_) return;
  link_ = open_(&lastError_);
  everUp_ = link_ != nullptr;
  if (link_) return;
  pending_ = LinkChange::Missing;
  retryAt_ = clock_.EpochSeconds() + retryPause_;
}

// An attempt that is due; a failed one doubles the pause before the next.
LinkChange LinkKeeper::Attempt(double now) {
  link_ = open_(&lastError_);
  if (link_) {
    retryPause_ = kFirstRetry;
    // The exchange marks the link as once up and yields the earlier value: a first success is Up
    // and not counted, a later one is Back and raises the count.
    if (!std::exchange(everUp_, true)) return LinkChange::Up;
    ++reconnects_;
    return LinkChange::Back;
  }
  // After a first attempt that failed, the pauses run 1, 2, 4, 8, 16 and then 30 seconds with the
  // default limit, since 32 is capped.
  retryPause_ = std::min(retryPause_ * 2, lastRetry_);
  retryAt_ = now + retryPause_;
  return LinkChange::None;
}

LinkChange LinkKeeper::Watch() {
  if (pending_ != LinkChange::None) return std::exchange(pending_, LinkChange::None);
  const double now = clock_.EpochSeconds();
  // A clock set back must not put the next attempt far away.
  if (retryAt_ - now > retryPause_) retryAt_ = now + retryPause_;
  if (link_) {
    // Looking at what waits is what finds a peer that closed.
    link_->Waiting();
    if (!link_->Lost()) return LinkChange::None;
    link_.reset();
    // A loss starts over at the short pause: lost at 100, the next attempt is due at 101.
    retryPause_ = kFirstRetry;
    retryAt_ = now + retryPause_;
    return LinkChange::Lost;
  }
  if (!open_ || now < retryAt_) return LinkChange::None;
  return Attempt(now);
}

KeptLinkPort::KeptLinkPort(std::string device, std::string label, Clock& clock, LinkKeeper::Opener open)
    : device_(std::move(device)), label_(std::move(label)), keeper_(clock, std::move(open)) {}

SerialPort* KeptLinkPort::Watched() {
  const LinkChange change = keeper_.Watch();
  if (change == LinkChange::Back || change == LinkChange::Up) {
    keeper_.Link()->SetDtr(dtr_);
    keeper_.Link()->SetRts(rts_);
  }
  std::string note = LinkNote(label_, change);
  if (change == LinkChange::Missing && !keeper_.LastError().empty()) note += " (" + keeper_.LastError() + ")";
  if (!note.empty()) notices_.push_back(std::move(note));
  return keeper_.Link();
}

int KeptLinkPort::Waiting() {
  SerialPort* link = Watched();
  return link ? link->Waiting() : 0;
}

std::string KeptLinkPort::Read(int n) {
  SerialPort* link = Watched();
  return link ? link->Read(n) : std::string();
}

void KeptLinkPort::ReadAppend(std::string& out, int n) {
  if (SerialPort* link = Watched()) link->ReadAppend(out, n);
}

void KeptLinkPort::Write(std::string_view bytes) {
  if (SerialPort* link = Watched()) link->Write(bytes);
}

bool KeptLinkPort::TakeOverflow() {
  SerialPort* link = Watched();
  return link && link->TakeOverflow();
}

// Looks at the current link without going through Watched, so this call neither drops a lost link
// nor starts a connection attempt.
bool KeptLinkPort::TakeFault() {
  SerialPort* link = keeper_.Link();
  return link && link->TakeFault();
}

void KeptLinkPort::SetDtr(bool on) {
  dtr_ = on;
  if (SerialPort* link = keeper_.Link()) link->SetDtr(on);
}

void KeptLinkPort::SetRts(bool on) {
  rts_ = on;
  if (SerialPort* link = keeper_.Link()) link->SetRts(on);
}

bool KeptLinkPort::Dsr() {
  SerialPort* link = Watched();
  return link && link->Dsr();
}

std::string KeptLinkPort::TakeNotice() {
  Watched();
  if (notices_.empty()) return {};
  std::string note = std::move(notices_.front());
  notices_.pop_front();
  return note;
}

void RegisterTcpDevice(SerialOpener& opener, Clock& clock) {
  SerialOpener* owner = &opener;
  opener.Register("tcp:", [owner, &clock](const std::string& device, const SerialSettings&,
                                          std::string* error) -> std::unique_ptr<SerialPort> {
    const std::string hostPort = device.substr(4);
    std::string host, port;
    // A malformed address is refused here, while a host that does not answer still yields a port,
    // with its link down and retried.
    if (!SplitHostPort(hostPort, host, port, error)) return nullptr;
    const int size = owner->BufferSize();
    return std::make_unique<KeptLinkPort>("tcp:" + hostPort, "TNC", clock,
                                          [hostPort, size](std::string* why) { return OpenTcpPort(hostPort, size, why); });
  });
}

}  // namespace kv
