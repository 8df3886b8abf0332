// The second-port unit player: the lines of a unit file at their times,
// over and over, through a "unit:" port; a missing file is an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/platform/clock.h"
#include "common/platform/files.h"
#include "common/platform/serial.h"
#include "common/platform/tncsim/traffic.h"
#include "common/platform/tncsim/unit_player.h"
#include "tests/support/test_dir.h"

namespace kv {
namespace {

TEST(UnitPlayer, PlaysEachLineAtItsTimeAndLoops) {
  FakeClock clock;
  UnitPlayer player(clock, ParseTraffic("#LOOP 10\n0\tA\n4\tB\n"));
  clock.Advance(0.5);
  EXPECT_EQ(player.ToHost(), "A\r");
  EXPECT_EQ(player.ToHost(), "");
  clock.Advance(4);
  EXPECT_EQ(player.ToHost(), "B\r");
  clock.Advance(6);
  EXPECT_EQ(player.ToHost(), "A\r");
  // A long pause plays only the last two passes.
  clock.Advance(1000);
  EXPECT_EQ(player.ToHost(), "B\rA\rB\rA\r");
}

TEST(UnitPlayer, AnEmptyFileSendsNothing) {
  FakeClock clock;
  UnitPlayer player(clock, ParseTraffic("# nothing\n"));
  clock.Advance(100);
  EXPECT_EQ(player.ToHost(), "");
}

TEST(UnitPlayer, TheUnitDeviceOpensAFileOfTheStationDirectory) {
  const auto dir = test::FreshTestDir("kivo_unit");
  std::filesystem::create_directories(dir / "SYSTEM");
  std::ofstream(dir / "SYSTEM" / "WX.TXT") << "0\t$*40A7C00000012\n";
  FakeClock clock;
  StationDir files(dir);
  SerialOpener opener;
  RegisterUnitDevice(opener, clock, files);
  std::string error;
  auto port = opener.Open("unit:SYSTEM\\WX.TXT", {}, &error);
  ASSERT_TRUE(port) << error;
  clock.Advance(0.1);
  EXPECT_EQ(port->Read(100), "$*40A7C00000012\r");
  port->Write("ignored");
  EXPECT_FALSE(opener.Open("unit:SYSTEM\\NONE.TXT", {}, &error));
  EXPECT_NE(error.find("unit:SYSTEM\\NONE.TXT"), std::string::npos);
  EXPECT_FALSE(opener.Open("unit:", {}, &error));
  test::RemoveTestDir(dir);
}

}  // namespace
}  // namespace kv
