#include "common/platform/feed_port.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/platform/clock.h"
#include "common/text.h"

namespace kv {

namespace {

// The link's own buffer holds a few seconds of a world feed, so that the
// program can spend a while in a menu without losing lines.
constexpr int kLinkBuffer = 1 << 20;
constexpr int kMaxRounds = 16;
// The notice field's width.
constexpr int kNoteWidth = 34;

}  // namespace

void RegisterFeedDevice(SerialOpener& opener, Clock& clock) {
  SerialOpener* owner = &opener;
  opener.Register("feed:", [owner, &clock](const std::string& device, const SerialSettings&,
                                           std::string* error) -> std::unique_ptr<SerialPort> {
    const std::string server = Trim(device.substr(5));
    const size_t colon = server.rfind(':');
    if (server.empty() || colon == std::string::npos || colon == 0 || colon + 1 == server.size()) {
      if (error) *error = device + ": expected feed:HOST:PORT";
      return nullptr;
    }
    auto open = [server](std::string* why) { return OpenTcpPort(server, kLinkBuffer, why); };
    return std::make_unique<FeedPort>(device, clock, std::move(open), owner->BufferSize());
  });
}

FeedPort::FeedPort(std::string device, Clock& clock, LinkKeeper::Opener open, int bufferSize)
    : PumpedPort(bufferSize), device_(std::move(device)), clock_(clock), open_(std::move(open)) {}

std::string FeedPort::Limits() const { return "Network feed: receive only, nothing is sent"; }

std::string FeedPort::TakeNotice() {
  Pump();
  return std::exchange(notice_, {});
}

void FeedPort::Write(std::string_view bytes) {
  Pump();
  if (!bytes.empty()) ++counts_.refused;
}

bool FeedPort::TakeOverflow() {
  Pump();
  const bool lost = std::exchange(dropped_, false);
  return rx_.TakeOverflow() || lost;
}

bool FeedPort::Dsr() {
  Pump();
  return Connected();
}

void FeedPort::SendLogin(SerialPort& link) {
  ++counts_.connects;
  // The login goes first, before anything else, as the server expects.
  if (!login_.empty()) link.Write(login_ + "\r\n");
}

void FeedPort::TakeBytes() {
  SerialPort* link = keeper_ ? keeper_->Link() : nullptr;
  if (!link) return;
  // A flooding server cannot hold the program here for long.
  for (int round = 0; round < kMaxRounds; ++round) {
    // The link drops the newest bytes when its buffer is full, and is
    // read whole each time, so a gap can only follow the end of a read.
    // An overflow reported before this read means a gap after the last
    // read or after this one: the lines either side of both ends are
    // dropped, and lines start again after the next line end.
    const bool cut = link->TakeOverflow();
    const std::string bytes = link->Read(std::numeric_limits<int>::max());
    if (cut) {
      partial_.clear();
      skipping_ = true;
      dropped_ = true;
      ++counts_.dropped;
    }
    for (const char c : bytes) {
      if (c == '\n' || c == '\r') {
        if (skipping_) {
          skipping_ = false;
          partial_.clear();
        } else {
          TakeLine();
        }
        continue;
      }
      if (skipping_) continue;
      if (partial_.size() >= kMaxLine) {
        partial_.clear();
        skipping_ = true;
        ++counts_.dropped;
        continue;
      }
      partial_ += c;
    }
    if (cut) {
      partial_.clear();
      skipping_ = true;
    }
    if (bytes.empty()) return;
  }
}

void FeedPort::TakeLine() {
  std::string line = std::exchange(partial_, {});
  if (line.empty()) return;
  if (line[0] == '#') {
    ++counts_.comments;
    Note(Left(RTrim(line), kNoteWidth));
    return;
  }
  line += '\r';
  const size_t before = rx_.size();
  rx_.AddWhole(line);
  if (rx_.size() == before) {
    ++counts_.dropped;
    return;
  }
  ++counts_.lines;
}

void FeedPort::Pump() {
  if (!keeper_) {
    keeper_.emplace(clock_, std::move(open_), nullptr, kLastRetry);
    if (SerialPort* link = keeper_->Link()) SendLogin(*link);
  }
  TakeBytes();  // what came before a loss the keeper is about to find
  const LinkChange change = keeper_->Watch();
  if (change == LinkChange::Lost) {
    // A line cut off by the loss is not finished by the next connection.
    partial_.clear();
    skipping_ = false;
  }
  if ((change == LinkChange::Back || change == LinkChange::Up) && keeper_->Link()) SendLogin(*keeper_->Link());
  if (change != LinkChange::None) Note(LinkNote("Feed", change));
  TakeBytes();
}

}  // namespace kv
