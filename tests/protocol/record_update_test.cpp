// The record update on the map: the show-just filter and the tracked
// station's auto-track.
#include "protocol/record_update.h"
#include "stations/tables.h"

#include "map/projection.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Sends reports through the receive path with the map page open, then looks at the result on the
// test screen or in the view settings. SetUp centres a 64 range view near 33.75 north, 84.39 west,
// with west longitudes positive, and the scale is set last because it follows from the range.
// InkAround then tells whether a station was drawn.
class RecordUpdateOnMapTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    k().exec.PageName = page::Map;
    k().map.ViewLat = 33.75f;
    k().map.ViewLon = 84.39f;
    k().map.ViewRange = 64;
    SetViewScale(k());
  }
  // Pixels of colours other than black in a small box around (lat, lon).
  int InkAround(float lat, float lon) {
    const int x = Xval(k(), lon), y = Yval(k(), lat);
    int ink = 0;
    // A box of 9 by 9 pixels allows for a symbol drawn slightly off the computed point.
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) ink += tp().screen.Point(x + dx, y + dy) > 0;
    return ink;
  }
};

TEST_F(RecordUpdateOnMapTest, UpdatedStationFollowsTheShowJustFilter) {
  auto& plot = k().map.plot;
  plot.ShowAll = false;
  plot.ShowJust = "DoW";
  Decode("N0WXAA>KIVO:!3345.00N/08423.00W_Weather station");
  EXPECT_GT(InkAround(33.75f, 84.3833f), 0) << "a weather station passes the weather filter";
  Decode("N0CARA>KIVO:!3350.00N/08430.00W>Car");
  EXPECT_EQ(InkAround(33.8333f, 84.5f), 0) << "a car does not";
}

TEST_F(RecordUpdateOnMapTest, TrackedStationLeavingTheMiddleMovesTheView) {
  Decode("N0TRAK>KIVO:!3345.00N/08423.00W>Tracked car");
  FindP(k(), Pad("N0TRAK", 10));
  ASSERT_GT(k().st.PM, 0);
  k().st.TrackedIndex = k().st.PM;

  Decode("N0TRAK>KIVO:!3345.00N/08223.00W>Tracked car");  // two degrees east
  EXPECT_LT(k().map.ViewLon, 84.0f) << "the view followed the station east";
  // The station is now at 82 deg 23 min, or 82.3833; west is positive, so following it east lowers
  // ViewLon.
  EXPECT_GT(k().map.ViewLon, 82.38f) << "the station stays inside the view";
  EXPECT_FLOAT_EQ(k().map.ViewLat, 33.75f);

  const float lon = k().map.ViewLon;
  Decode("N0OTHR>KIVO:!3345.00N/08023.00W>Someone else");
  EXPECT_FLOAT_EQ(k().map.ViewLon, lon) << "other stations do not move the view";
}

}  // namespace
}  // namespace kv::test
