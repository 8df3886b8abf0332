// ARNAV records on the TNC port: the first in the line, the others read
// from the port; a waypoint gives its own report; damaged records change
// nothing.
#include "common/platform/serial.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

class ArnavTest : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    k().cfg.Arnav = true;
    tnc_ = new ScriptedPort("tnc");
    k().radio.Tnc.reset(tnc_);
  }
  ScriptedPort* tnc_ = nullptr;
};

TEST_F(ArnavTest, TheRecordsMakeTheOwnPosition) {
  tnc_->Feed("BW 105 0244\rC123\rD045\r@b 01234\rX ignored\r");
  Decode("\x02" "AN 39 5312\x03");
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@011200z3953.12N/10502.44W-123/045/A=001234/ARNAV data");
  EXPECT_EQ(tnc_->Waiting(), 0);
}

TEST_F(ArnavTest, AWaypointIsAReportOfItsOwn) {
  tnc_->Feed("BW 105 0244\rWHOME1 N 39 5300 W 105 0200 X\r");
  Decode("\x02" "AN 39 5312\x03");
  EXPECT_EQ(Mid(PRecord("HOME1"), plist::Position), "3953.00N/10502.00W");
}

TEST_F(ArnavTest, DamagedRecordsLeaveTheDefaults) {
  tnc_->Feed("BW 1x5 0244\rAN 99 7712\rC-\r");
  Decode("\x02" "AN 3a 5312\x03");
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "0000.00N/00000.00W");
  EXPECT_EQ(Mid(OwnRecord(), plist::CourseSpeed), "000/000");
}

}  // namespace
}  // namespace kv::test
