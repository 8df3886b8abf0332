// The GPS on a port of its own: read once a GPS read interval, stale
// input dropped, one complete fix per read.
#include "common/pages.h"
#include "common/platform/serial.h"
#include "common/status_lines.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

class GpsPortTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    k().cfg.SinglePortGps = false;
    k().cfg.GpsOnAux = true;
    port_ = new ScriptedPort("gps");
    k().radio.Aux.reset(port_);
  }
  void Feed(const std::string& sentence) { port_->Feed(sentence + "\r\n"); }
  ScriptedPort* port_ = nullptr;
};

const std::string kGga = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kVtg = Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");

TEST_F(GpsPortTest, AFixIsReadOnceTheIntervalHasPassed) {
  k().radio.LastGpsReadTime = tp().clock.Timer();
  Feed(kGga);
  Feed(kVtg);
  GpsPortStep(k());
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4000.00N/10500.00W");  // the interval has not passed
  tp().clock.Advance(31);
  GpsPortStep(k());
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@011235z4807.03N/01131.00E-054/005/KIVO/good GGA FIX/A=001789");
}

TEST_F(GpsPortTest, StaleInputIsDroppedAndAPartialSentenceIgnored) {
  // 600 bytes of old sentences: all but the last 500 go unread, and the
  // sentence cut by that goes the way of any damaged one.
  const std::string old = Nmea("GPGGA,010101,1111.11,N,02222.22,E,1,08,0.9,10,M,,M,,");
  while (port_->Waiting() < 700) Feed(old);
  Feed(kGga);
  Feed(kVtg);
  tp().clock.Advance(31);
  GpsPortStep(k());
  Wait(3);
  // Reads end at the first complete fix: an old sentence pair or the new one.
  const std::string pos = Mid(OwnRecord(), plist::Position);
  EXPECT_TRUE(pos == "1111.11N/02222.22E" || pos == "4807.03N/01131.00E") << pos;
  EXPECT_LE(port_->Waiting(), 500);
}

TEST_F(GpsPortTest, ALostNetworkGpsIsMarkedUntilItIsBackAndEachChangeIsLogged) {
  k().exec.PageName = page::Map;
  const int modeRow = k().con.Rows - 2;
  port_->lost = true;
  GpsPortStep(k());
  EXPECT_EQ(Mid(tp().screen.TextRow(modeRow), kDeviceFieldColumn, 6), "|NOGPS");
  // The status field is the countdowns' again soon: the mark stays.
  StatusField(k().con, " ToGo:B2 P1", kLightRed);
  GpsPortStep(k());
  EXPECT_EQ(Mid(tp().screen.TextRow(modeRow), kDeviceFieldColumn, 6), "|NOGPS");
  port_->lost = false;
  GpsPortStep(k());
  EXPECT_EQ(Mid(tp().screen.TextRow(modeRow), kDeviceFieldColumn, 6), "| GPS ");
  EXPECT_EQ(tp().notes.notes, (std::vector<std::string>{"GPS link lost, reconnecting", "GPS link back"}));
}

TEST_F(GpsPortTest, NothingIsReadWhileGpsInputIsOff) {
  k().cfg.GpsInputOff = true;
  Feed(kGga);
  Feed(kVtg);
  tp().clock.Advance(31);
  GpsPortStep(k());
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4000.00N/10500.00W");
  EXPECT_GT(port_->Waiting(), 40);
}

}  // namespace
}  // namespace kv::test
