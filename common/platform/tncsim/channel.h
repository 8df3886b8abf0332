// A shared radio channel of simulated TNCs: every TNC on it hears, as a
// monitor line, what each other one sends in converse mode, and a traffic
// file can play to all of them. Two programs on one channel are two
// stations that hear each other.
#pragma once

#include <list>
#include <memory>

#include "common/platform/tncsim/simulator.h"
#include "common/platform/tncsim/traffic.h"

namespace kv {

class Clock;

class RadioChannel {
 public:
  // options are those of every TNC that joins (the digipeater echo of a
  // station's own frames among them).
  RadioChannel(Clock& clock, Traffic traffic, SimOptions options = {});
  RadioChannel(const RadioChannel&) = delete;
  RadioChannel& operator=(const RadioChannel&) = delete;

  // A new TNC on the channel, valid until it leaves.
  TncSimulator& Join();
  void Leave(TncSimulator& tnc);
  // Carries the frames sent since the last step to the other TNCs and
  // plays the traffic that is due.
  void Step();
  size_t Size() const { return members_.size(); }
  // Frames carried from one TNC to the others so far.
  long Carried() const { return carried_; }

 private:
  struct Member {
    std::unique_ptr<TncSimulator> tnc;
    long delivered = 0;  // frames of this TNC already carried
  };
  Clock& clock_;
  SimOptions options_;
  TrafficPlayer player_;
  std::list<Member> members_;
  long carried_ = 0;
};

}  // namespace kv
