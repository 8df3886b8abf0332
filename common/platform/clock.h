// The clock: time of day, date and time texts, and waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight (the classic timer: about 1/18 s steps
  // are enough, finer is fine).
  virtual double Timer() = 0;
  // "MM-DD-YYYY" and "HH:MM:SS" of the local time.
  virtual std::string Date() = 0;
  virtual std::string Time() = 0;
  // Sets the program's time of day (GPS time lock). Kept as an offset of
  // the program's own; the system clock is never set. Values out of range
  // are ignored.
  virtual void SetTime(int hour, int minute, int second) = 0;
  virtual void SetDate(int month, int day, int year) = 0;
  // Waits (the real clock sleeps; the fake one advances).
  virtual void Sleep(double seconds) = 0;
  // The program's local wall time in seconds since 1970-01-01 00:00,
  // counted as if it were UTC (no time zone applied), for the day-of-month
  // stamps and the program's own UTC conversions. It never jumps at
  // midnight, so waits are measured on it.
  virtual double EpochSeconds() = 0;
};

// The system clock, optionally started at a given moment and running at
// rate times real time (--clock, --clock-rate). Without realWaits a
// Sleep returns at once and moves the program's time on by the wait: for
// work that reads no device, where a wait could never see anything new.
std::unique_ptr<Clock> MakeSystemClock(double startEpoch = -1, double rate = 1, bool realWaits = true);

// A clock that only moves when told to; Sleep advances it.
class FakeClock : public Clock {
 public:
  // Starts at the given local date and time.
  FakeClock(int year = 2026, int month = 1, int day = 1, int hour = 12, int minute = 0, double second = 0);
  double Timer() override;
  std::string Date() override;
  std::string Time() override;
  void SetTime(int hour, int minute, int second) override;
  void SetDate(int month, int day, int year) override;
  void Sleep(double seconds) override { Advance(seconds); }
  double EpochSeconds() override;
  // Moves the clock on (or back, for a negative value).
  void Advance(double seconds);
  void SetEpoch(double epoch);

 private:
  // Day number and seconds into the day, as if UTC (the fake clock has no
  // time zone). Kept apart so the time of day stays exact however far
  // the epoch is from 1970: a tiny Advance is never lost in rounding.
  long long day_ = 0;
  double second_ = 0;
};

// Parses "YYYY-MM-DD HH:MM:SS" into epoch seconds of that local time (in
// the EpochSeconds sense), as the --clock option takes it; false when
// malformed or out of range.
bool ParseClockText(const std::string& text, double& epoch);

// Random numbers in [0, 1) from a simple deterministic generator,
// reseeded from the clock as the program does.
class Random {
 public:
  explicit Random(uint32_t seed = 327680) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  double Next();
  double Last() const { return last_; }

 private:
  uint32_t state_;
  double last_ = 0;
};

}  // namespace kv
