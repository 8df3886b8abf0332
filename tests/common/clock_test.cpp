/*
 * Checks the clocks, the reader of date and time text, and the random numbers. A FakeClock is put
 * at a chosen moment, moved by hand and read back as date, time and seconds since midnight, so its
 * results are mostly exact. The system clock runs on by itself and is compared with a tolerance of
 * seconds. Each test builds its own clock, so their order does not matter.
 */
#include "common/platform/clock.h"

#include <cmath>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(FakeClock, TimerWrapsAndDateAdvancesAtMidnight) {
  FakeClock clock(2026, 12, 31, 23, 59, 58);
  EXPECT_EQ(clock.Date(), "12-31-2026");
  EXPECT_EQ(clock.Time(), "23:59:58");
  // 23:59:58 is two seconds short of 86400, so the sleep of 3 below wraps the timer to 1.
  EXPECT_DOUBLE_EQ(clock.Timer(), 86398);
  clock.Sleep(3);
  EXPECT_EQ(clock.Date(), "01-01-2027");
  EXPECT_EQ(clock.Time(), "00:00:01");
  EXPECT_DOUBLE_EQ(clock.Timer(), 1);
}

TEST(FakeClock, LeapDay) {
  FakeClock clock(2028, 2, 28, 23, 0, 0);
  clock.Advance(3600);
  EXPECT_EQ(clock.Date(), "02-29-2028");
  clock.Advance(86400);
  EXPECT_EQ(clock.Date(), "03-01-2028");
}

TEST(FakeClock, SetTimeAndDateKeepTheOtherHalf) {
  FakeClock clock(2026, 5, 6, 7, 8, 9);
  clock.SetTime(22, 33, 44);
  EXPECT_EQ(clock.Date(), "05-06-2026");
  EXPECT_EQ(clock.Time(), "22:33:44");
  clock.SetDate(11, 30, 2025);
  EXPECT_EQ(clock.Date(), "11-30-2025");
  EXPECT_EQ(clock.Time(), "22:33:44");
  // Out-of-range values (a garbled GPS sentence) change nothing.
  clock.SetTime(24, 0, 0);
  clock.SetDate(2, 30, 2025);
  EXPECT_EQ(clock.Date(), "11-30-2025");
  EXPECT_EQ(clock.Time(), "22:33:44");
}

TEST(FakeClock, TinyStepsAreNeverLost) {
  FakeClock clock(2026, 6, 1, 10, 0, 0);
  const double start = clock.Timer();
  // Unix seconds for this date are near 1.78e9, where neighbouring doubles lie about 2.4e-7 apart.
  // A step of 1e-9 added straight to such a value would vanish, and a loop waiting on the clock
  // would never end.
  for (int i = 0; i < 1000; ++i) clock.Sleep(1e-9);
  EXPECT_GT(clock.Timer(), start);
  EXPECT_NEAR(clock.Timer() - start, 1e-6, 1e-8);
  // 10:00:00 is 36000 seconds into the day, so going back 36001 lands one second before midnight.
  clock.Advance(-36001);  // back across midnight
  EXPECT_EQ(clock.Date(), "05-31-2026");
  EXPECT_EQ(clock.Time(), "23:59:59");
}

TEST(FakeClock, AbsurdEpochsStayPrintable) {
  FakeClock clock;
  clock.SetEpoch(1e300);
  EXPECT_EQ(clock.Date(), "12-31-9999");
  clock.SetEpoch(-1e300);
  EXPECT_EQ(clock.Date(), "01-01-0001");
  clock.SetEpoch(std::nan(""));
  // There is no right time for a NaN, but the text must keep the width of HH:MM:SS.
  EXPECT_EQ(clock.Time().size(), 8u);
}

TEST(ClockText, ParsesTheOptionForm) {
  double epoch = 0;
  ASSERT_TRUE(ParseClockText("2026-07-04 13:14:15", epoch));
  FakeClock clock;
  clock.SetEpoch(epoch);
  EXPECT_EQ(clock.Date(), "07-04-2026");
  EXPECT_EQ(clock.Time(), "13:14:15");
  for (const char* bad : {"", "2026-07-04", "2026-13-01 00:00:00", "2026-02-30 00:00:00",
                          "2026-07-04 24:00:00", "2026-07-04 13:14:15x", "today",
                          "2026-07-0413:14:15", "2026- 7- 4 13:14:15", "+026-07-04 13:14:15"})
    EXPECT_FALSE(ParseClockText(bad, epoch)) << bad;
}

TEST(SystemClock, StartsAtTheGivenMomentAndKeepsItsOwnOffset) {
  double epoch = 0;
  ASSERT_TRUE(ParseClockText("2030-01-02 03:04:05", epoch));
  auto clock = MakeSystemClock(epoch, 1);
  EXPECT_EQ(clock->Date(), "01-02-2030");
  EXPECT_NEAR(clock->EpochSeconds(), epoch, 5);
  clock->SetTime(20, 0, 0);
  EXPECT_NEAR(clock->Timer(), 72000, 5);
  EXPECT_EQ(clock->Date(), "01-02-2030");
}

TEST(SystemClock, WithoutRealWaitsASleepMovesTheTimeOnAtOnce) {
  // An hour's sleep that really slept would hold the test past its limit.
  for (const double rate : {1.0, 10.0}) {
    auto clock = MakeSystemClock(-1, rate, false);
    const double before = clock->EpochSeconds();
    clock->Sleep(3600);
    // The sleep counts in the clock's own seconds: at rate 10 an hour is still 3600, neither
    // multiplied nor divided.
    EXPECT_NEAR(clock->EpochSeconds() - before, 3600, 60) << rate;
  }
}

TEST(Random, IsDeterministicAndInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    double v = a.Next();
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
    EXPECT_EQ(v, b.Next());
    // Last must not draw a number itself, or a would run ahead of b and this comparison would fail
    // on the next pass.
    EXPECT_EQ(a.Last(), v);
  }
  Random c(43);
  EXPECT_NE(c.Next(), Random(42).Next());
}

}  // namespace
}  // namespace kv
