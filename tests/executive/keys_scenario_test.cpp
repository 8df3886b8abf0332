// The demo station started headless on the bundled station directory; the
// operator zooms and pans its map with keys and the mouse, through the
// keyboard queue and the real main-loop pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/console.h"
#include "common/platform/platform.h"
#include "common/program.h"
#include "common/station_bootstrap.h"
#include "executive/main_loop.h"
#include "executive/startup.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class KeysScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home_);
    std::string error;
    ASSERT_TRUE(PrepareStationDir(home_, BundledStationDir(), &error)) << error;
    tp_ = std::make_unique<TestPlatform>(home_);
    k_ = std::make_unique<Kivo>(tp_->platform);
    ASSERT_TRUE(StartUp(*k_, "/DMO", &error)) << error;
    ASSERT_FALSE(k_->con.QuitRequested) << "the demo map could not be drawn";
  }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    fs::remove_all(home_);
  }
  // Types a key script and runs main-loop passes until it is used up.
  void Type(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp_->keyboard.PushScript(script, &error)) << error;
    for (int pass = 0; pass < 200 && !tp_->keyboard.Empty(); ++pass) Pass();
    ASSERT_TRUE(tp_->keyboard.Empty());
  }
  void Pass() {
    MainLoopPass(*k_);
    WaitStep(k_->con, 0.01);
  }
  Kivo& k() { return *k_; }
  TestPlatform& tp() { return *tp_; }

  fs::path home_ = fs::temp_directory_path() / ("kivo-keys-scenario-" + std::to_string(getpid()));
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Kivo> k_;
};

TEST_F(KeysScenario, ZoomAndPanTheDemoMapWithKeys) {
  MapState& m = k().map;
  // Start-up leaves the map page shown, so the map keys work at once.
  ASSERT_EQ(k().exec.PageName, page::Map);
  ASSERT_FLOAT_EQ(m.ViewRange, 64);
  const float lat0 = m.ViewLat, lon0 = m.ViewLon;
  EXPECT_NEAR(lat0, 33.75f, 1e-4);
  EXPECT_NEAR(lon0, 84.39f, 1e-4);

  Type("{PgDn}");  // zoom in on the cursor, which a redraw leaves on the centre
  EXPECT_FLOAT_EQ(m.ViewRange, 32);
  EXPECT_FLOAT_EQ(m.ViewLat, lat0);

  // Four keypad steps east (20 pixels each at 312.5 rows a degree), then
  // Home centres the map there at the same range.
  Type("6666{Home}");
  EXPECT_FLOAT_EQ(m.ViewRange, 32);
  EXPECT_NEAR(m.ViewLon, lon0 - 4 * 20 / 312.5f, 1e-4);
  EXPECT_NEAR(m.ViewLat, lat0, 1e-4);

  // Out by 8, two steps north at 39.0625 rows a degree, out by 2 there.
  Type("{Ctrl-PgUp}88{PgUp}");
  EXPECT_FLOAT_EQ(m.ViewRange, 512);
  EXPECT_NEAR(m.ViewLat, lat0 + 2 * 20 / 39.0625f, 1e-3);
  EXPECT_NEAR(m.ViewLon, lon0 - 4 * 20 / 312.5f, 1e-4);

  // Lower-case Ctrl-PgDn from the queue and the view remembered at start.
  tp().keyboard.Push(std::string(1, '\0') + "v");
  Pass();
  EXPECT_FLOAT_EQ(m.ViewRange, 64);
  Type("{End}");
  EXPECT_FLOAT_EQ(m.ViewRange, 64);
  EXPECT_NEAR(m.ViewLat, lat0, 1e-4);
  EXPECT_NEAR(m.ViewLon, lon0, 1e-4);
}

TEST_F(KeysScenario, MouseZoomRecentresAndPutsThePointerBack) {
  MapState& m = k().map;
  const int mid = static_cast<int>(k().con.HalfHeight);
  tp().mouse.Feed({320, mid, 0});
  Pass();
  // The pointer 64 pixels below the centre: the cursor follows it.
  tp().mouse.Feed({320, mid + 64, 0});
  Pass();
  const float cursorLat = m.CursorLat;
  EXPECT_NEAR(cursorLat, m.ViewLat - 64 / 156.25f, 1e-3);
  // Right button: zoom armed; the pointer then moves to the "4" band.
  tp().mouse.Feed({320, mid + 64, 2});
  Pass();
  tp().mouse.Feed({320, mid + 64, 0});
  Pass();
  EXPECT_TRUE(m.ZoomArmed);
  tp().mouse.Feed({370, mid + 64, 0});
  Pass();
  tp().mouse.Feed({370, mid + 64, 1});
  Pass();
  EXPECT_FALSE(m.ZoomArmed);
  EXPECT_FLOAT_EQ(m.ViewRange, 256);
  EXPECT_NEAR(m.ViewLat, cursorLat, 1e-4);  // centred where zoom was armed
  const MouseState at = tp().mouse.Read();
  EXPECT_EQ(at.x, 320);
  EXPECT_EQ(at.y, mid);
  EXPECT_EQ(k().exec.LineBuffer, "");
}

}  // namespace
}  // namespace kv
