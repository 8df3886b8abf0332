// DeLorme output: GGA and VTG of a station to the unit on the second port,
// F8 forcing a GPS read.
#include "common/platform/serial.h"
#include "navigation/gps.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

// Checks the NMEA sentences that NmeaOut sends to a DeLorme unit for one station, and that
// ForceGpsRead clears the last read time. SetUp adds W1AW and attaches a scripted port; Set then
// replaces the station's record, and the tests compare the text the port received.
class DeLormeTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    k().cfg.DeLormeUnit = true;
    unit_ = new ScriptedPort("delorme");
    // Aux takes ownership; unit_ just lets the tests look at the output.
    k().radio.Aux.reset(unit_);
    AddP(k(), Pad("W1AW", 10));
    index_ = k().st.PM;
  }
  void Set(const std::string& tail) { k().st.PList[index_] = Pad(Pad("W1AW", 10) + "011200 @011200z" + tail, 80); }
  ScriptedPort* unit_ = nullptr;
  int index_ = -1;
};

TEST_F(DeLormeTest, AStationWithCourseAndAltitudeGivesGgaAndVtg) {
  Set("3953.12N/10502.44W>045/012/KIVO/good GGA FIX/A=005288");
  NmeaOut(k(), index_);
  EXPECT_EQ(unit_->written, "$GPGGA,120000,3953.12,N,10502.44,W,1,,,005288,F,,,,\n$GPVTG,045,T,,M,012,N,,K\n");
}

TEST_F(DeLormeTest, LocalTimeIsTurnedIntoUtcAndTheHemispheresKept) {
  k().cfg.ClockOnUtc = false;
  k().cfg.TimeZone = -5;
  // From 12:00 this reaches 23:59; with zone -5 that is 04:59 UTC, the 045900 expected below.
  tp().clock.Advance(12 * 3600 - 60);  // 23:59 local
  Set("3352.00S/15112.00E>PHG5130");
  NmeaOut(k(), index_);
  // Without course and altitude there is no VTG, and the altitude field stays empty.
  EXPECT_EQ(unit_->written, "$GPGGA,045900,3352.00,S,15112.00,E,1,,,,F,,,,\n");
}

TEST_F(DeLormeTest, NothingWithoutTheUnit) {
  k().cfg.DeLormeUnit = false;
  Set("3953.12N/10502.44W>045/012");
  NmeaOut(k(), index_);
  NmeaOut(k(), 99);
  EXPECT_EQ(unit_->written, "");
}

TEST_F(DeLormeTest, F8ForcesTheNextGpsRead) {
  k().radio.LastGpsReadTime = tp().clock.Timer();
  ForceGpsRead(k());
  EXPECT_EQ(k().radio.LastGpsReadTime, 0);
}

}  // namespace
}  // namespace kv::test
