// Traffic files: the monitor lines a simulated TNC plays, with their timing.
//
// One line of the file is "SECONDS<TAB>monitor line": the seconds from the
// start of the file (a decimal number, not negative) and the line as the
// TNC would deliver it. Blank lines and lines starting with "#" are
// comments; "#LOOP SECONDS" sets the length of one pass of the file (by
// default the last line's time plus one second). "#RESTAMP ZONE" asks for
// the time stamps of the reports to be renewed as they are played (ZONE:
// the hours the clock's local time is ahead of UTC, -5 for EST), so a
// recorded channel looks live. Lines that do not follow the form are
// counted and skipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TrafficLine {
  double at = 0;     // seconds from the start of the file
  std::string text;  // the monitor line, without its line end
};

struct Traffic {
  std::vector<TrafficLine> lines;  // in time order
  double loop = 0;                 // seconds of one pass; > 0 when lines exist
  int skipped = 0;                 // malformed lines that were left out
  bool restamp = false;            // renew the report time stamps on playing
  double zone = 0;                 // local time minus UTC, in hours
};

// Longest monitor line kept; a longer one is skipped as malformed.
constexpr size_t kMaxTrafficLine = 1024;

Traffic ParseTraffic(std::string_view text);

// The monitor line with its report time stamps set to the given moment
// (epoch seconds of UTC and of local time): the DDHHMM of time-stamped
// reports and objects ("z" UTC, "/" local), of the plain-text HF form, and
// the time of day of GGA and RMC sentences (their checksum renewed).
// Anything else is returned unchanged.
std::string Restamp(std::string_view line, double utcEpoch, double localEpoch);
// false with error set when the file cannot be read (or is too large).
bool LoadTraffic(const std::filesystem::path& path, Traffic& traffic, std::string* error);

// Plays a traffic file against a clock (epoch seconds), pass after pass.
class TrafficPlayer {
 public:
  // Playback starts at epoch start, startAt seconds into the file.
  TrafficPlayer(Traffic traffic, double start, double startAt = 0);
  // Moves the playback with a clock that was set back by seconds.
  void Shift(double seconds) { start_ += seconds; }
  // More than a whole pass behind (a clock set forward, a long pause):
  // goes on from the present pass rather than replaying the lost ones.
  void CatchUp(double now);
  // When the next line is due (HUGE_VAL for an empty file).
  double NextDue();
  // The next line, its time stamps renewed for now when the file asks.
  std::string Take(double now);
  long Played() const { return played_; }

 private:
  Traffic traffic_;
  double start_ = 0;
  size_t next_ = 0;  // next line of the current pass
  long pass_ = 0;
  long played_ = 0;
};

}  // namespace kv
