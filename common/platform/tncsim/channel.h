// A shared radio channel of simulated TNCs: every TNC on it hears, as a
// monitor line, what each other one sends in converse mode, and a traffic
// file can play to all of them. Two programs on one channel are two
// stations that hear each other. Stations whose TNC is not simulated here
// (KISS clients, kiss_station.h) join as outer stations that hear the
// channel's monitor lines and put their own on it.
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>

#include "common/platform/tncsim/simulator.h"
#include "common/platform/tncsim/traffic.h"

namespace kv {

class Clock;

// What an outer station has heard and not yet taken, oldest first.
struct OuterStation {
  std::deque<std::string> heard;
  static constexpr size_t kMaxHeard = 1000;
};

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
  // A new outer station, valid until it leaves.
  OuterStation& JoinOuter();
  void Leave(OuterStation& station);
  // A frame an outer station sends, as its monitor line: every other
  // station hears it. repeated is the line as the first digipeater
  // repeats it ("" when the path has none); with the digipeater echo on
  // the sender hears that after the echo delay, as a simulated TNC does.
  void Send(OuterStation& from, const std::string& line, const std::string& repeated);
  // Carries the frames sent since the last step to the other TNCs and
  // plays the traffic that is due.
  void Step();
  size_t Size() const { return members_.size() + outers_.size(); }
  // Frames carried from one TNC to the others so far.
  long Carried() const { return carried_; }

 private:
  struct Member {
    std::unique_ptr<TncSimulator> tnc;
    long delivered = 0;  // frames of this TNC already carried
  };
  struct Echo {
    double due;
    OuterStation* to;
    std::string line;
  };
  void HearOuter(OuterStation& station, const std::string& line);
  Clock& clock_;
  SimOptions options_;
  TrafficPlayer player_;
  std::list<Member> members_;
  std::list<OuterStation> outers_;
  std::deque<Echo> echoes_;  // in the order they are due
  long carried_ = 0;
};

}  // namespace kv
