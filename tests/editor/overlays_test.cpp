// The new-map dialogue, the PPD box and the track overlay of a history file.
#include "editor/overlays.h"

#include <fstream>
#include <gtest/gtest.h>

#include <cmath>

#include "common/text.h"
#include "editor/draw.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/memory_limit.h"

namespace kv::test {
namespace {

// The origin is the north-west corner, and the centre lies 500 pixels below and 756 to the right
// of it: 39.5 - 500/900 = 38.94444 and 77.5 - 756/900 = 76.66. The range is those 500 pixels in
// minutes of latitude, 500/900 * 60 = 33.33.
TEST(NewMap, OriginAndScaleGiveCentreAndRange) {
  const MapFile f = NewMapFor(39.5, 77.5, 900);
  EXPECT_NEAR(f.header[kCentreLat], 38.94444, 1e-5);
  EXPECT_NEAR(f.header[kCentreLon], 76.66, 1e-5);
  EXPECT_NEAR(f.header[kMapRange], 33.33333, 1e-5);
  EXPECT_EQ(f.header[kReserved], 1);
  // An empty map still holds its end record, with the name that goes with it.
  ASSERT_EQ(f.points.size(), 1u);
  EXPECT_EQ(f.names.front(), kEndRecordName);
}

// Minutes extend the degrees away from zero, so -77, 30 is -77.5 and not -76.5. The sign has to
// survive degrees of zero: -0, 30 is -0.5. A blank separates as well as a comma, and 15.6 minutes
// are 0.26 degrees.
TEST(NewMap, DegreesAndMinutes) {
  const struct {
    const char* typed;
    double degrees;
  } cases[] = {{"39, 30", 39.5}, {"39,30", 39.5}, {"-77, 30", -77.5}, {"77", 77},
               {"0, 30", 0.5},   {"-0, 30", -0.5}, {"", 0},          {"39 15.6", 39.26}};
  for (const auto& c : cases) EXPECT_NEAR(OriginDegrees(c.typed), c.degrees, 1e-9) << c.typed;
}

// Positions are degrees and minutes run together: 3912.00N is 39 + 12/60 = 39.2. North and west
// are positive, so 15112.00E becomes -151.2.
TEST(TrackFile, PositionColumnsAndHemispheres) {
  const struct {
    const char* line;
    bool ok;
    double lat, lon;
  } cases[] = {
      {"W3XYZ-9   221230 @221230z3912.00N/07636.00W>090/045Mobile", true, 39.2, 76.6},
      {"VK2XYZ    221230 @221230z3351.00S/15112.00E>090/045Mobile", true, -33.85, -151.2},
      {"W3XYZ-9   221230 @221230z3913.50N/07635.40W>,a comment", true, 39.225, 76.59},
      {"W3XYZ-9   221230 @221230z3912.00N/076,36.00W>", false, 0, 0},  // cut short by its comma
      {"N3ABC     221230 @221230z39  .00N/07636.00W>", false, 0, 0},
      {"N3ABC     221230 @221230z3975.00N/07636.00W>", false, 0, 0},  // 75 minutes
      {"N3ABC     221230 @221230z3912.00X/07636.00W>", false, 0, 0},
      {"W3XYZ-9   221230 @221230z3914", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto pt = ParseTrackLine(c.line);
    ASSERT_EQ(pt.has_value(), c.ok);
    // A refused line has no position to compare.
    if (!pt) continue;
    EXPECT_NEAR(pt->lat, c.lat, 1e-9);
    EXPECT_NEAR(pt->lon, c.lon, 1e-9);
  }
}

TEST(TrackFile, GarbageIsCountedAndTheTableHasALimit) {
  const TrackRead r = ParseTrack(ReadAll(EditorData() / "track.hst"));
  EXPECT_EQ(r.points.size(), 3u);
  EXPECT_EQ(r.badLines, 3);
  std::string many;
  for (int i = 0; i < 5; ++i) many += "W3XYZ-9   221230 @221230z3912.00N/07636.00W>\r\n";
  // With a limit of 3 the first three of the five good lines are kept, and the other two are
  // counted apart from bad lines.
  const TrackRead cut = ParseTrack(many, 3);
  EXPECT_EQ(cut.points.size(), 3u);
  EXPECT_EQ(cut.overLimit, 2);
}

class OverlayScenario : public EditorTest {};

TEST_F(OverlayScenario, ANewMapFromTheLoadDialogue) {
  // The intro and help screens, then the load dialogue; 0 PPD asks again.
  Run(" NEW\r39, 30\r77, 30\r0\r39, 30\r77, 30\r900\r\r{Ctrl-S}\r");
  EXPECT_EQ(p().fileName, "NEW.MAP");
  // The second set of answers is the origin and scale of new.map. The zero scale before it must
  // leave nothing behind in the file.
  EXPECT_EQ(Saved("NEW.MAP"), ReadAll(EditorData() / "new.map"));
  EXPECT_FLOAT_EQ(p().view.cursorLat, 38.94444f);
  // The display range is 32, not the 33.33 of the map's header.
  EXPECT_EQ(p().view.range, 32);
}

TEST_F(OverlayScenario, TheTrackOfAHistoryFileIsDrawnAfterEveryRedraw) {
  std::filesystem::create_directories(dir() / "HSTS");
  WriteFile("HSTS/TK221230.HST", ReadAll(EditorData() / "track.hst"));
  Open("small.map");
  // The name is typed in lower case without folder or extension, and still finds
  // HSTS/TK221230.HST.
  Run("{Alt-G}tk221230\r");
  ASSERT_EQ(p().tools.track.size(), 3u);
  EXPECT_NEAR(p().tools.track[0].lat, 39.2, 1e-9);
  EXPECT_NE(Row(43).find("File loading is complete.  GPS data is plotted. 3 bad lines skipped."), std::string::npos);
  // The circle is looked for three pixels to either side of its centre, and one hit is enough, as
  // something drawn later may cover the other. The scale is taken anew on each call because a
  // range key changes it.
  auto circleAt = [&](const TrackPoint& t) {
    const Scale s = CurrentScale(p());
    const int x = Pixel(ScreenXOfLon(p().view, s, t.lon)), y = Pixel(ScreenYOfLat(p().view, s, t.lat));
    return tp().screen.Point(x + 3, y) == kLightMagenta || tp().screen.Point(x - 3, y) == kLightMagenta;
  };
  EXPECT_TRUE(circleAt(p().tools.track[0]));
  Pump("{PgUp}");  // a redraw at another range
  EXPECT_TRUE(circleAt(p().tools.track[0]));
  EXPECT_TRUE(circleAt(p().tools.track[1]));
}

// A history file whose first line is 100 MB (sparse, so cheap to make) is
// read a line at a time: the track comes in within little memory.
TEST_F(OverlayScenario, AHugeLineInAHistoryFileCostsLittleMemory) {
  std::filesystem::create_directories(dir() / "HSTS");
  {
    std::ofstream out(dir() / "HSTS" / "TK221231.HST", std::ios::binary);
    // Seeking past the end leaves a hole that reads as zeros, so the first line is 104857600 bytes
    // long. The enclosing block closes the file before the editor opens it.
    out.seekp(100 << 20);
    out << "\r\n" << ReadAll(EditorData() / "track.hst");
  }
  Open("small.map");
  // The limit of 32 MB is under a third of that line, so holding the line whole would exceed it.
  EXPECT_TRUE(test::WithinMemory(32 << 20, [&] {
    Run("{Alt-G}tk221231\r");
    return p().tools.track.size() == 3u;
  }));
}

TEST_F(OverlayScenario, AMissingOrEmptyTrackFileChangesNothing) {
  WriteFile("EMPTY.HST", "");
  Open("small.map");
  Run("{Alt-G}NONE\r");
  EXPECT_NE(Row(43).find("file-NONE.HST-not-found"), std::string::npos);
  Pump("{Alt-G}EMPTY\r");
  EXPECT_NE(Row(43).find("file-EMPTY.HST-not-found or empty"), std::string::npos);
  // Q in place of a name gives the question up: no track is loaded and the message row is left
  // blank.
  Pump("{Alt-G}Q\r");
  EXPECT_TRUE(p().tools.track.empty());
  EXPECT_EQ(Trim(Row(43)), "");
}

TEST_F(OverlayScenario, ThePpdBoxAroundTheCursor) {
  Open("small.map");
  Run("B900\r");
  EXPECT_EQ(p().tools.boxPpd, 900);
  EXPECT_EQ(Trim(Row(43)), "Purple box shows the largest KIVO map that can be made with that scale.");
  // 500 / 900 degrees up from the cursor at the centre.
  const Scale s = CurrentScale(p());
  // With the cursor at the centre, the middle column crosses the box's top edge. The height is
  // 30000 / 54000 = 0.556 degrees, turned into pixels at the current scale.
  const int top = Pixel(kCentreY - 30000 / (900.0 * 60) * s.k);
  EXPECT_EQ(tp().screen.Point(kCentreX, top), kLightMagenta);
  // A scale of 0 takes the box away, and the pixel that was purple must be redrawn.
  Pump("B0\r");
  EXPECT_EQ(p().tools.boxPpd, 0);
  EXPECT_NE(tp().screen.Point(kCentreX, top), kLightMagenta);
}

}  // namespace
}  // namespace kv::test
