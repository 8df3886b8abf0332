#include "common/platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace kv {

// All clocks count "local epoch seconds": the local wall time counted as if
// it were UTC. Date, time of day and midnight then follow from plain day
// arithmetic, and the program does its own UTC conversion with the time
// zone of its configuration.
namespace {

constexpr double kDay = 86400;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

bool ValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }
bool ValidTime(int h, int mi, double s) { return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s < 60; }

double EpochOf(int y, int m, int d, int h, int mi, double s) {
  return static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) * kDay +
         h * 3600.0 + mi * 60.0 + s;
}

// Epochs outside years 1..9999 (or not numbers at all) are held at the
// nearest end, so the day arithmetic below stays in range.
double Bounded(double epoch) {
  constexpr double kFirst = -62135596800.0, kLast = 253402300799.0;
  if (!(epoch >= kFirst)) return kFirst;
  return epoch > kLast ? kLast : epoch;
}

double TimerOf(double epoch) {
  epoch = Bounded(epoch);
  double t = std::fmod(epoch, kDay);
  if (t < 0) t += kDay;
  return t;
}

long long DayOf(double epoch) { return static_cast<long long>(std::floor(Bounded(epoch) / kDay)); }

std::string DateOf(double epoch) {
  int y, m, d;
  CivilFromDays(DayOf(epoch), y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, d, y);
  return buf;
}

std::string TimeOf(double epoch) {
  long long s = static_cast<long long>(std::floor(TimerOf(epoch)));
  if (s >= 86400) s = 86399;  // rounding at the last instant of the day
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// The epoch with its time of day replaced.
double WithTime(double epoch, int h, int mi, int s) {
  return static_cast<double>(DayOf(epoch)) * kDay + h * 3600.0 + mi * 60.0 + s +
         (TimerOf(epoch) - std::floor(TimerOf(epoch)));
}

// The epoch with its date replaced, time of day kept.
double WithDate(double epoch, int m, int d, int y) {
  return EpochOf(y, m, d, 0, 0, 0) + TimerOf(epoch);
}

// The real local time as local epoch seconds. The zone's offset from UTC
// can change only from one second to the next, so it is looked up once a
// second (the lookup takes a lock and most of the time a clock reading
// costs); zone.second and zone.offset keep the last lookup.
struct ZoneOffset {
  std::time_t second = -1;
  double offset = 0;
};

// Seconds of a clock of the system. The coarse clocks are read without
// the time-stamp counter, several times cheaper, and step every few
// milliseconds: far finer than the timer the program's timing was made
// for (18.2 ticks a second), and read several times for every line heard.
double SecondsOf(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double RealLocalEpoch(ZoneOffset& zone) {
  const double real = SecondsOf(CLOCK_REALTIME_COARSE);
  std::time_t t = static_cast<std::time_t>(std::floor(real));
  if (t != zone.second) {
    std::tm tm{};
    localtime_r(&t, &tm);
    zone.second = t;
    zone.offset = static_cast<double>(tm.tm_gmtoff);
  }
  return real + zone.offset;
}

class SystemClock : public Clock {
 public:
  SystemClock(double startEpoch, double rate, bool realWaits)
      : realWaits_(realWaits),
        follow_(startEpoch < 0 && rate == 1),
        rate_(rate > 0 ? rate : 1),
        start_(startEpoch < 0 ? RealLocalEpoch(zone_) : startEpoch),
        // A sped-up clock would turn the coarse steps into whole seconds.
        steadyId_(rate_ == 1 ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC),
        steadyStart_(SecondsOf(steadyId_)) {}

  double Timer() override {
    // The coarse clock reads the same for thousands of calls in a row:
    // the seconds since midnight are worked out again only when it moves.
    const double epoch = EpochSeconds();
    if (epoch != timerEpoch_) {
      timerEpoch_ = epoch;
      timer_ = TimerOf(epoch);
    }
    return timer_;
  }
  std::string Date() override { return DateOf(EpochSeconds()); }
  std::string Time() override { return TimeOf(EpochSeconds()); }
  void SetTime(int hour, int minute, int second) override {
    if (!ValidTime(hour, minute, second)) return;
    double now = EpochSeconds();
    offset_ += WithTime(now, hour, minute, second) - now;
  }
  void SetDate(int month, int day, int year) override {
    if (!ValidDate(year, month, day)) return;
    double now = EpochSeconds();
    offset_ += WithDate(now, month, day, year) - now;
  }
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    if (!realWaits_) {
      offset_ += seconds;
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds / rate_));
  }
  double EpochSeconds() override {
    // The plain clock follows the system's local time (and its daylight
    // saving changes); a started or sped-up one runs from its start.
    if (follow_) return RealLocalEpoch(zone_) + offset_;
    const double elapsed = SecondsOf(steadyId_) - steadyStart_;
    return start_ + elapsed * rate_ + offset_;
  }

 private:
  ZoneOffset zone_;  // first: the start time reads it
  bool realWaits_;
  bool follow_;
  double rate_;
  double start_;
  clockid_t steadyId_;
  double steadyStart_;  // the monotonic clock at the start
  double offset_ = 0;  // SetTime/SetDate: the program's own, never the system's
  double timerEpoch_ = -1;  // the epoch Timer last worked out, and its result
  double timer_ = 0;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock(double startEpoch, double rate, bool realWaits) {
  return std::make_unique<SystemClock>(startEpoch, rate, realWaits);
}

FakeClock::FakeClock(int year, int month, int day, int hour, int minute, double second) {
  if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second)) {
    year = 2026, month = 1, day = 1, hour = 12, minute = 0, second = 0;
  }
  day_ = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  second_ = hour * 3600.0 + minute * 60.0 + second;
}

double FakeClock::EpochSeconds() { return static_cast<double>(day_) * kDay + second_; }

void FakeClock::Advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  double s = second_ + seconds;
  double days = std::floor(s / kDay);
  s -= days * kDay;
  if (s >= kDay) {  // rounding of a tiny negative step
    s = 0;
    days += 1;
  }
  double day = static_cast<double>(day_) + days;
  const double kFirstDay = -719162, kLastDay = 2932896;  // years 1 and 9999
  if (day < kFirstDay) {
    day_ = static_cast<long long>(kFirstDay);
    second_ = 0;
  } else if (day > kLastDay) {
    day_ = static_cast<long long>(kLastDay);
    second_ = kDay - 1;
  } else {
    day_ = static_cast<long long>(day);
    second_ = s;
  }
}

void FakeClock::SetEpoch(double epoch) {
  epoch = Bounded(epoch);
  day_ = DayOf(epoch);
  second_ = 0;
  Advance(epoch - static_cast<double>(day_) * kDay);
}

double FakeClock::Timer() { return second_; }
std::string FakeClock::Date() { return DateOf(EpochSeconds()); }
std::string FakeClock::Time() { return TimeOf(EpochSeconds()); }

void FakeClock::SetTime(int hour, int minute, int second) {
  if (ValidTime(hour, minute, second)) second_ = hour * 3600.0 + minute * 60.0 + second + (second_ - std::floor(second_));
}

void FakeClock::SetDate(int month, int day, int year) {
  if (ValidDate(year, month, day)) day_ = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

bool ParseClockText(const std::string& text, double& epoch) {
  // Exactly "YYYY-MM-DD HH:MM:SS".
  static const char kForm[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
  }
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
  if (!ValidDate(y, mo, d) || !ValidTime(h, mi, s)) return false;
  epoch = EpochOf(y, mo, d, h, mi, s);
  return true;
}

double Random::Next() {
  // A 32-bit linear congruential step; the top 24 bits make the fraction,
  // so the value is exact in a float and always below 1.
  state_ = state_ * 1664525u + 1013904223u;
  last_ = static_cast<double>(state_ >> 8) / 16777216.0;
  return last_;
}

}  // namespace kv
