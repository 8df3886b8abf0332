// The pointing devices' formats and arithmetic: the digitizer's click
// lines and two-point calibration, the serial mouse's packets.
#include "editor/devices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/platform/keyboard.h"

namespace kv {
namespace {

TEST(DigitizerLine, Fields) {
  struct Case {
    const char* line;
    bool click;
    double x, y;
    int button;
  };
  const Case cases[] = {
      {"01234,05678,1", true, 3766, 5678, 1},
      {"01234,05678,3", true, 3766, 5678, 3},  // the fourth button: the cursor only
      {"1234,5678", true, 3766, 5678, 8},      // no button field: the last character
      {" 4999 , 12 ,AP0", true, 1, 12, 0},
      {"0123405678", false, 0, 0, 0},          // no comma: ignored
      {"", false, 0, 0, 0},
      {"abc,def,1", false, 0, 0, 0},           // garbage is not a click
      {"12x4,5678,1", false, 0, 0, 0},
      {",5678,1", false, 0, 0, 0},
      {"\x01\xff,\x80,1", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<DigitizerClick> click = ParseDigitizerLine(c.line);
    ASSERT_EQ(click.has_value(), c.click) << c.line;
    if (!click) continue;
    EXPECT_DOUBLE_EQ(click->x, c.x) << c.line;
    EXPECT_DOUBLE_EQ(click->y, c.y) << c.line;
    EXPECT_EQ(click->button, c.button) << c.line;
  }
  const DigitizerClick ref = ParseReferenceLine("01234,05678,1");
  EXPECT_DOUBLE_EQ(ref.x, 3766);
  EXPECT_DOUBLE_EQ(ref.y, 5678);
}

TEST(DigitizerCalibration, TwoPointsGiveTheScale) {
  struct Case {
    DigitizerCalibration cal;
    bool ok;
    double x, y;       // a click
    double lat, lon;   // where it is
  };
  // Upper left (x1, y1) = (1000, 4000) at 40N 78W; lower right (3000, 2000) at 39N 76W.
  const Case cases[] = {
      {{1000, 4000, 40, 78, 3000, 2000, 39, 76}, true, 2000, 3000, 39.5, 77},
      {{1000, 4000, 40, 78, 3000, 2000, 39, 76}, true, 3000, 2000, 39, 76},
      {{1000, 4000, 40, 78, 3000, 2000, 39, 76}, true, 1000, 4000, 40, 78},
      {{1000, 4000, 40, 78, 3000, 2000, 39, 76}, true, 0, 5000, 40.5, 79},
      // South and east: negative degrees.
      {{100, 900, -33, -151, 900, 100, -34, -150}, true, 500, 500, -33.5, -150.5},
      // Points on one vertical or one horizontal line give no scale.
      {{1000, 4000, 40, 78, 1000, 2000, 39, 76}, false, 0, 0, 0, 0},
      {{1000, 4000, 40, 78, 3000, 4000, 39, 76}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DigitizerCalibration cal = c.cal;
    ASSERT_EQ(Calibrate(cal), c.ok);
    if (!c.ok) {
      EXPECT_EQ(cal.fx, 0);
      continue;
    }
    EXPECT_DOUBLE_EQ(cal.fx, (c.cal.lon1 - c.cal.lon2) / (c.cal.x1 - c.cal.x2));
    EXPECT_DOUBLE_EQ(cal.fy, (c.cal.lat1 - c.cal.lat2) / (c.cal.y1 - c.cal.y2));
    double lat = 0, lon = 0;
    DigitizerDegrees(cal, c.x, c.y, lat, lon);
    EXPECT_NEAR(lat, c.lat, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(lon, c.lon, 1e-9) << c.x << "," << c.y;
  }
}

TEST(DigitizerCalibration, DegreesAndMinutes) {
  struct Case {
    const char* answer;
    double degrees;
  };
  const Case cases[] = {{"39,17", 39 + 17 / 60.0}, {"-33,30", -33.5}, {"76", 76},      {"0,30", 0.5},
                        {"-0,30", -0.5},           {"", 0},            {"abc", 0},     {"39.5,0", 39.5}};
  for (const Case& c : cases) EXPECT_NEAR(DegreesMinutes(c.answer), c.degrees, 1e-12) << c.answer;
}

TEST(MouseProtocol, Packets) {
  struct Case {
    int b0, b1, b2;
    int buttons, dx, dy;
    std::string key;
  };
  const Case cases[] = {
      {200, 130, 190, 8, 2, -2, ""},          // no button
      {192, 128, 128, 0, 0, 0, ""},
      {192, 159, 160, 0, 31, -32, ""},        // the six-bit limits
      {224, 191, 129, 32, -1, 1, key::Alt('A')},  // left
      {208, 128, 128, 16, 0, 0, "F"},         // right
      {240, 128, 128, 48, 0, 0, "F"},         // both: find
      {192, 5, 200, 0, 0, 8, ""},             // a byte below 128 counts 0
  };
  for (const Case& c : cases) {
    const MousePacket p = DecodeMousePacket(c.b0, c.b1, c.b2);
    EXPECT_EQ(p.buttons, c.buttons) << c.b0;
    EXPECT_EQ(p.dx, c.dx) << c.b0 << " " << c.b1;
    EXPECT_EQ(p.dy, c.dy) << c.b0 << " " << c.b2;
    EXPECT_EQ(MouseButtonKey(p), c.key) << c.b0;
  }
}

TEST(MouseProtocol, StrayBytesAreSkippedOneByOne) {
  ScriptedPort port;
  port.Feed(std::string("\x05\x80\xbf", 3) + std::string("\xc8\x82\xbe", 3) + std::string("\xe0", 1));
  EXPECT_FALSE(ReadMousePacket(port).has_value());
  EXPECT_FALSE(ReadMousePacket(port).has_value());
  EXPECT_FALSE(ReadMousePacket(port).has_value());
  const std::optional<MousePacket> p = ReadMousePacket(port);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->dx, 2);
  EXPECT_EQ(p->dy, -2);
  // A packet cut short: the missing values count 0.
  const std::optional<MousePacket> cut = ReadMousePacket(port);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->buttons, 32);
  EXPECT_EQ(cut->dx, 0);
  EXPECT_EQ(cut->dy, 0);
  EXPECT_FALSE(ReadMousePacket(port).has_value());
}

}  // namespace
}  // namespace kv
