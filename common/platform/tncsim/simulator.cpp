/*
 * Drives the command interpreter by clock time. FromHost, Hear and ToHost first call Advance,
 * which feeds due traffic lines and echoes to the interpreter in time order. In the other
 * direction, the interpreter calls SendFrame for a line typed in converse mode, which records the
 * frame and schedules its digipeater echo.
 */
#include "common/platform/tncsim/simulator.h"

#include <cmath>
#include <utility>

#include "common/platform/clock.h"

namespace kv {

// Source NOCALL, path CQ with RELAY and WIDE, and info "hi" give "NOCALL>CQ,RELAY,WIDE:hi", or
// "NOCALL>CQ,RELAY*,WIDE:hi" when repeated.
std::string SentFrame::MonitorLine(bool repeated) const {
  std::string line = source + ">" + path.dest;
  for (size_t i = 0; i < path.digis.size(); ++i) {
    line += "," + path.digis[i];
    if (repeated && i == 0) line += "*";
  }
  return line + ":" + info;
}

TncSimulator::TncSimulator(Clock& clock, Traffic traffic, SimOptions options)
    : clock_(clock),
      options_(options),
      lastNow_(clock.EpochSeconds()),
      player_(std::move(traffic), lastNow_, options.startAt),
      tnc_([this](const std::string& source, const UnprotoPath& path,
                  const std::string& info) { SendFrame(source, path, info); },
           "?not simulated") {}

void TncSimulator::FromHost(std::string_view bytes) {
  const double now = clock_.EpochSeconds();
  Advance(now);
  tnc_.FromHost(bytes, now);
}

void TncSimulator::SendFrame(const std::string& source, const UnprotoPath& path, const std::string& info) {
  SentFrame frame;
  frame.at = clock_.EpochSeconds();
  frame.source = source;
  frame.path = path;
  frame.info = info;
  if (options_.digiEcho && !frame.path.digis.empty()) {
    echoes_.push_back({frame.at + options_.echoDelay, frame.MonitorLine(true)});
    if (echoes_.size() > kMaxHeld) echoes_.pop_front();
  }
  frames_.push_back(std::move(frame));
  // Counts dropped frames too, so RadioChannel can work out the number of the oldest kept frame
  // from Sent() and the size of Frames().
  ++sent_;
  if (frames_.size() > kMaxFrames) frames_.pop_front();
}

void TncSimulator::Hear(const std::string& line) {
  Advance(clock_.EpochSeconds());
  tnc_.Monitor(line);
}

void TncSimulator::Advance(double now) {
  // A clock set back (a GPS time lock) moves the playback with it instead
  // of stalling it until the clock catches up.
  if (now < lastNow_) {
    // Negative: a clock going from 1000 to 940 gives -60, and an echo due at 1002 moves to 942,
    // still 2 seconds ahead.
    double back = now - lastNow_;
    player_.Shift(back);
    tnc_.ShiftClock(back);
    for (auto& e : echoes_) e.due += back;
  }
  lastNow_ = now;

  player_.CatchUp(now);
  for (;;) {
    double trafficDue = player_.NextDue();
    double echoDue = echoes_.empty() ? HUGE_VAL : echoes_.front().due;
    if (trafficDue > now && echoDue > now) break;
    // A tie goes to the echo. The list cannot be empty here, because HUGE_VAL is chosen only when
    // traffic is also infinitely far off, and then the loop has ended.
    if (echoDue <= trafficDue) {
      tnc_.Monitor(echoes_.front().line);
      echoes_.pop_front();
    } else {
      tnc_.Monitor(player_.Take(now));
    }
  }
  tnc_.Release(now);
}

std::string TncSimulator::ToHost() {
  const double now = clock_.EpochSeconds();
  Advance(now);
  return tnc_.ToHost(now);
}

}  // namespace kv
