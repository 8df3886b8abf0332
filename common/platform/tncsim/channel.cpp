/*
 * Copies monitor lines between the stations on one channel. Step plays due traffic to all of them,
 * delivers due echoes, then polls each member's list of sent frames and passes the new ones to the
 * others. Outer stations are not polled: Send delivers their lines at once. Both kinds live in a
 * std::list, so the references that Join and JoinOuter return stay valid while other stations come
 * and go.
 */
#include "common/platform/tncsim/channel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/platform/clock.h"

namespace kv {

RadioChannel::RadioChannel(Clock& clock, Traffic traffic, SimOptions options)
    : clock_(clock), options_(options), player_(std::move(traffic), clock.EpochSeconds(), options.startAt) {}

TncSimulator& RadioChannel::Join() {
  // The TNC gets no traffic of its own, since Step plays the channel's traffic to every member.
  members_.push_back({std::make_unique<TncSimulator>(clock_, Traffic{}, options_), 0});
  return *members_.back().tnc;
}

void RadioChannel::Leave(TncSimulator& tnc) {
  members_.remove_if([&](const Member& m) { return m.tnc.get() == &tnc; });
}

OuterStation& RadioChannel::JoinOuter() { return outers_.emplace_back(); }

void RadioChannel::Leave(OuterStation& station) {
  // Echoes hold raw pointers to their station, so they must go before the station is destroyed.
  std::erase_if(echoes_, [&](const Echo& e) { return e.to == &station; });
  outers_.remove_if([&](const OuterStation& o) { return &o == &station; });
}

void RadioChannel::HearOuter(OuterStation& station, const std::string& line) {
  station.heard.push_back(line);
  if (station.heard.size() > OuterStation::kMaxHeard) station.heard.pop_front();
}

void RadioChannel::Send(OuterStation& from, const std::string& line, const std::string& repeated) {
  for (Member& to : members_) to.tnc->Hear(line);
  for (OuterStation& to : outers_) {
    if (&to != &from) HearOuter(to, line);
  }
  ++carried_;
  if (options_.digiEcho && !repeated.empty()) {
    echoes_.push_back({clock_.EpochSeconds() + options_.echoDelay, &from, repeated});
    if (echoes_.size() > TncSimulator::kMaxHeld) echoes_.pop_front();
  }
}

void RadioChannel::Step() {
  const double now = clock_.EpochSeconds();
  player_.CatchUp(now);
  while (player_.NextDue() <= now) {
    const std::string line = player_.Take(now);
    for (Member& m : members_) m.tnc->Hear(line);
    for (OuterStation& o : outers_) HearOuter(o, line);
  }
  while (!echoes_.empty() && echoes_.front().due <= now) {
    HearOuter(*echoes_.front().to, echoes_.front().line);
    echoes_.pop_front();
  }
  for (Member& from : members_) {
    const long sent = from.tnc->Sent();
    const auto& frames = from.tnc->Frames();
    // Frames beyond what the TNC still keeps are lost to the channel too.
    const long first = sent - static_cast<long>(frames.size());
    // With 1005 frames sent and 1000 kept, first is 5. If 3 were delivered, the loop starts at
    // frame 5, which is frames[0], and frames 3 and 4 are skipped.
    for (long n = std::max(from.delivered, first); n < sent; ++n) {
      const std::string line = frames[static_cast<size_t>(n - first)].MonitorLine();
      for (Member& to : members_) {
        if (&to != &from) to.tnc->Hear(line);
      }
      for (OuterStation& to : outers_) HearOuter(to, line);
      ++carried_;
    }
    from.delivered = sent;
  }
}

}  // namespace kv
