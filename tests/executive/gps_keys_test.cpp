// The GPS set-up and the track replay from the keyboard, as the main loop
// dispatches the keys.
#include <gtest/gtest.h>

#include "common/platform/screen.h"
#include "common/text.h"
#include "map/projection.h"
#include "tests/executive/keys_fixture.h"

namespace kv::test {
namespace {

class GpsKeysTest : public KeysTest {
 protected:
  std::string DeviceField() { return Mid(Row(k().con.Rows - 2), 6, 6); }
  // The mode line holds this text (the periods field: "|read/report|").
  bool ModeLineHas(const std::string& text) { return Row(k().con.Rows - 2).find(text) != std::string::npos; }
  // One replayable position in the track memory.
  void OneTrackEntry() {
    k().st.HistBuf[1] = Pad("W1AAA     011200 @011200z3915.00N/07710.00W>090/030", 80);
    k().st.HistCount = 1;
  }
  // Yellow pixels along the screen row of a latitude.
  int YellowAlong(float lat) {
    const int y = Yval(k(), lat);
    int n = 0;
    for (int x = 0; x < 640; ++x) n += screen().Point(x, y) == kYellow ? 1 : 0;
    return n;
  }
};

TEST_F(GpsKeysTest, GpsOptionsChangeTheModeLine) {
  k().cfg.GpsOnAux = true;
  Press("{Alt-S}go");
  EXPECT_TRUE(k().cfg.GpsInputOff);
  EXPECT_EQ(DeviceField(), "| OFF ");
  Press("{Alt-S}go");
  EXPECT_EQ(DeviceField(), "| GPS ");
  Press("{Alt-S}gk");
  EXPECT_EQ(DeviceField(), "|STRTS");
  Press("{Alt-S}gh");
  EXPECT_TRUE(ModeLineHas("|30/ 180|"));
}

TEST_F(GpsKeysTest, PositionRateQuestionsFromSetup) {
  Press("{Alt-S}p15\r200\r");
  EXPECT_EQ(k().cfg.GpsReadInterval, 15);
  EXPECT_EQ(k().cfg.OwnReportInterval, 200);
  EXPECT_TRUE(ModeLineHas("|15/ 200|"));
}

TEST_F(GpsKeysTest, ReplayPageKeyFromTheOperationsMenu) {
  OneTrackEntry();
  Press("or\r{PgUp}");
  EXPECT_EQ(k().map.ViewRange, 128);
  EXPECT_NEAR(k().map.ViewLat, 39.25f, 1e-4);
  EXPECT_NEAR(k().map.ViewLon, 77.1667f, 1e-3);
}

TEST_F(GpsKeysTest, ReplayGDrawsTheCapGrid) {
  WriteFile("SYSTEM/CAPGRID.dat", "TEST1  41.00 75.00 08 04\r\n");
  OneTrackEntry();
  Press("or\r");
  const int before = YellowAlong(39.25f);
  Press("or\rG");
  EXPECT_GT(YellowAlong(39.25f), before + 300);  // a quarter-degree line across the map
}

}  // namespace
}  // namespace kv::test
