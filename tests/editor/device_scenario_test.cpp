// The pointing devices in the running editor: a serial mouse and a
// digitizer tablet played by scripted serial bytes, and the window's own
// mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "common/platform/keyboard.h"
#include "common/text.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/session.h"
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

class DeviceScenario : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Open("small.map");
    tp().serial.MapPort("COM1:", "test:device");
    port_ = &tp().serial.OfferScripted("test:device");
  }
  ScriptedPort& port() { return *port_; }

 private:
  ScriptedPort* port_ = nullptr;
};

TEST_F(DeviceScenario, SerialMouseMovesTheCursorAndItsButtonsAddAndFind) {
  port().Feed(Bytes({200, 130, 190}) + Bytes({224, 128, 128}));
  Run("{F9}1\r");
  ASSERT_TRUE(p().dev.MouseActive());
  // One screen pixel a count at range 32: 32 / 10000 degrees.
  EXPECT_NEAR(p().view.cursorLon, 76.66 - 2 * 0.0032, 1e-5);  // east
  EXPECT_NEAR(p().view.cursorLat, 38.94444 + 2 * 0.0032, 1e-5);  // north
  // The left button added a point at the cursor after the pointer.
  ASSERT_EQ(p().map.Count(), 11);
  EXPECT_EQ(p().map.Rec(3).x, 762);
  EXPECT_EQ(p().map.Rec(3).y, 494);
  // The right button finds the point nearest the cursor.
  Dispatch(p(), "R");
  ASSERT_EQ(p().map.pointer, 2);
  port().Feed(Bytes({192, 138, 128}) + Bytes({208, 128, 128}));  // 10 counts east, then the right button
  Pump();
  EXPECT_EQ(p().map.pointer, 3);
  EXPECT_EQ(CursorMapX(p()), 762);
  EXPECT_EQ(p().map.Count(), 11);
}

TEST_F(DeviceScenario, PoorMansDigitizerCalibration) {
  Run("{F9}1\r{Alt-O}P\r");
  ASSERT_EQ(p().dev.calibrationSteps, 4);
  EXPECT_EQ(Row(6).substr(0, 33), "POOR-MANS-MOUSE-MODE  (Digitizer)");
  const int mapPoints = p().map.Count();
  // Low latitude mark, 10 counts up, upper mark; right mark, 10 counts
  // left, left mark. The answers: 0.5 and 0.2 degrees.
  const int up10 = 128 + 64 - 10, left10 = 128 + 64 - 10;
  port().Feed(Bytes({224, 128, 128}) + Bytes({192, 128, up10}) + Bytes({224, 128, 128}) + Bytes({224, 128, 128}) +
              Bytes({192, left10, 128}) + Bytes({224, 128, 128}));
  Keys("0.5\r0.2\r");
  Pump();
  EXPECT_EQ(p().dev.calibrationSteps, 0);
  EXPECT_NEAR(p().dev.sy, 0.05, 1e-4);  // the cursor is kept in single precision
  EXPECT_NEAR(p().dev.sx, 0.02, 1e-4);
  EXPECT_EQ(p().map.Count(), mapPoints);  // the calibration clicks added nothing
  const float lon = p().view.cursorLon;
  port().Feed(Bytes({192, 129, 128}));
  Pump();
  EXPECT_NEAR(p().view.cursorLon, lon - 0.02, 1e-5);
}

TEST_F(DeviceScenario, CalibrationWithoutMovementIsRefused) {
  Run("{F9}1\r{Alt-O}P\r");
  port().Feed(Bytes({224, 128, 128}) + Bytes({224, 128, 128}));
  Keys("0.5\r");
  Pump();
  EXPECT_EQ(p().dev.calibrationSteps, 4);  // back to the first mark
  EXPECT_NEAR(p().dev.sy, 0.0032, 1e-7);   // the scale unchanged
  EXPECT_NE(Row(43).find("No mouse movement"), std::string::npos);
}

TEST_F(DeviceScenario, DigitizerSetUpAndClicks) {
  // Upper left: 39 17' N 76 36' W at raw (3000, 2000); lower right: 39 3' N
  // 76 W at raw (1000, 4000). Raw x is mirrored: 5000 - x.
  port().Feed("03000,02000,0\r01000,04000,0\r");
  Run("{Alt-O}D\r1\r8\r\r39,17\r76,36\r{wait 1}39,3\r76,0\r{wait 1}\r");
  ASSERT_TRUE(p().dev.DigitizerActive());
  EXPECT_DOUBLE_EQ(p().dev.cal.x1, 2000);
  EXPECT_DOUBLE_EQ(p().dev.cal.y2, 4000);
  EXPECT_NEAR(p().dev.cal.fx, -0.0003, 1e-12);
  EXPECT_NEAR(p().dev.cal.fy, (39 + 17 / 60.0 - 39.05) / -2000, 1e-12);

  const auto click = [&](const std::string& line) {
    port().Feed(line);
    Pump();
  };
  click("02000,03000,1\r");  // (3000, 3000): 39.16667 N 76.3 W, a point added
  ASSERT_EQ(p().map.Count(), 11);
  EXPECT_EQ(p().map.Rec(3).x, 1080);
  EXPECT_EQ(p().map.Rec(3).y, 300);
  click("02000,02000,3\r");  // the fourth button: the cursor only
  EXPECT_EQ(p().map.Count(), 11);
  EXPECT_NEAR(p().view.cursorLat, 39 + 17 / 60.0, 1e-4);
  Dispatch(p(), key::F1);   // the next click only moves the cursor
  click("02500,03000,1\r");
  EXPECT_EQ(p().map.Count(), 11);
  EXPECT_FALSE(p().dev.cursorMoveMode);
  click("02500,03000,1\r");  // and the one after adds again
  ASSERT_EQ(p().map.Count(), 12);
  EXPECT_EQ(p().map.Rec(4).x, 945);
  // Garbage from the tablet moves nothing and adds nothing.
  const float lat = p().view.cursorLat, lon = p().view.cursorLon;
  for (const char* junk : {"garbage line here\r", "abc,defgh,1\r", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\r",
                           "99999999999999999999,1,1\r"}) {
    click(junk);
    EXPECT_EQ(p().map.Count(), 12) << junk;
    EXPECT_EQ(p().view.cursorLat, lat) << junk;
    EXPECT_EQ(p().view.cursorLon, lon) << junk;
  }
  // A hot key begins a feature at the next click: F3 is "Stream", colour 3.
  port().Feed("03000,03000,1\r");
  Dispatch(p(), key::F3);
  const EditMap& m = p().map;
  ASSERT_EQ(m.Count(), 14);
  EXPECT_EQ(m.Rec(12).x, 0);
  EXPECT_EQ(m.Rec(12).y, 3);
  EXPECT_EQ(m.Rec(13).x, 810);  // raw 3000 -> 2000 -> 76.6 W
  EXPECT_EQ(m.file.names[3], "Stream");
}

TEST_F(DeviceScenario, OpeningTheDigitizerEndsTheAllMapsView) {
  p().tools.allMapsView = true;  // O was on
  p().tools.smallestRange = 16;
  port().Feed("03000,02000,0\r01000,04000,0\r");
  Run("{Alt-O}D\r1\r8\r\r39,17\r76,36\r{wait 1}39,3\r76,0\r{wait 1}\r");
  ASSERT_TRUE(p().dev.DigitizerActive());
  EXPECT_FALSE(p().tools.allMapsView);
  // F3 is the Stream hot key again, not the all-maps view's range.
  Pump();  // the run above ended at its time limit
  port().Feed("03000,03000,1\r");
  Dispatch(p(), key::F3);
  EXPECT_EQ(p().tools.smallestRange, 16);
  ASSERT_EQ(p().map.Count(), 12);
  EXPECT_EQ(p().map.Rec(10).y, 3);
  EXPECT_EQ(p().map.file.names[3], "Stream");
}

TEST_F(DeviceScenario, DeviceErrorsAndADroppedLinkAreTold) {
  struct Case {
    const char* what;
    int failingReads;
    bool lost;
    const char* says;    // on the prompt row at the end
    bool moved;          // the packet was read in the end (the read retried)
  };
  const Case cases[] = {
      {"a read that fails once", 1, false, "  I/O-error-User-logoff", true},
      {"reads that keep failing", 1000, false, " Mouse link dropped (test:device): still retrying", false},
      {"a network link gone", 0, true, " Mouse link dropped (test:device): F9 opens it again", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Run("{F9}1\r");
    ASSERT_TRUE(p().dev.MouseActive());
    const float lon = p().view.cursorLon;
    port().failingReads = c.failingReads;
    port().lost = c.lost;
    port().Feed(Bytes({192, 138, 128}));  // 10 counts east
    for (int pass = 0; pass < 60; ++pass) EditorPass(p());
    EXPECT_EQ(Row(43), Pad(c.says, 80));
    EXPECT_EQ(p().view.cursorLon != lon, c.moved);
  }
}

TEST_F(DeviceScenario, HotKeysNeedTheDigitizer) {
  Redraw(p());
  Dispatch(p(), key::F3);
  Dispatch(p(), key::ShiftF(1));
  EXPECT_EQ(p().map.Count(), 10);
}

TEST_F(DeviceScenario, TheWindowMouseAddsAndFinds) {
  Redraw(p());
  const Scale s = CurrentScale(p());
  tp().mouse.Feed({330, 165, 1});  // left press
  Pump();
  ASSERT_EQ(p().map.Count(), 11);
  const long x = MapXOfLon(LonAtScreenX(p().view, s, 330), 900, 77.5f);
  const long y = MapYOfLat(LatAtScreenY(p().view, s, 165), 900, 39.5f);
  EXPECT_EQ(p().map.Rec(3).x, x);
  EXPECT_EQ(p().map.Rec(3).y, y);
  Pump();  // held down: no second point
  EXPECT_EQ(p().map.Count(), 11);
  tp().mouse.Feed({330, 165, 0});
  Pump();
  Dispatch(p(), "R");
  tp().mouse.Feed({331, 166, 2});  // right press near the new point: find
  Pump();
  EXPECT_EQ(p().map.pointer, 3);
  EXPECT_EQ(p().map.Count(), 11);
}

}  // namespace
}  // namespace kv::test
