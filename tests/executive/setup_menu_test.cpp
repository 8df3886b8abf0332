#include "executive/setup_menu.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "tests/executive/fixture.h"

namespace kv::test {
namespace {

class SetupMenuTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    CreateTables(k());
    k().st.PList[0] = Pad("N0CALL    011200 @011200/3900.00N/07700.00W-Home", kPRecordWidth);
  }
};

// Each answer and what it changes; the keys are typed at the menus.
TEST_F(SetupMenuTest, AnswersAndTheirSettings) {
  struct Case {
    std::string keys;
    std::string result;
    std::function<void(Kivo&)> before;
    std::function<bool(const Kivo&)> check;
  } const cases[] = {
      {"s", "SAVE", nullptr, [](const Kivo&) { return true; }},
      {"ma", "", nullptr, [](const Kivo& k) { return k.cfg.AmtorMode; }},
      {"mn", "", nullptr, [](const Kivo& k) { return k.cfg.AltNetMode; }},
      {"mv", "", nullptr, [](const Kivo& k) { return k.cfg.MasterSlave == -1; }},
      {"mv", "", [](Kivo& k) { k.cfg.MasterSlave = 1; }, [](const Kivo& k) { return k.cfg.MasterSlave == 0; }},
      {"mm", "", nullptr, [](const Kivo& k) { return k.cfg.MasterSlave == 1; }},
      {"md", "", nullptr,
       [](const Kivo& k) {
         return k.cfg.DxMode && k.cfg.CwIdent && !k.cfg.OtherBcnsFilter && k.map.ViewRange == 8192;
       }},
      {"mp", "", [](Kivo& k) { k.cfg.DxMode = true; },
       [](const Kivo& k) { return k.cfg.SpecialMode && !k.cfg.DxMode && k.cfg.OtherBcnsFilter; }},
      {"ms", "", [](Kivo& k) { k.proto.SpaceSuccessTime = 5; },
       [](const Kivo& k) { return k.cfg.SpaceMode && k.cfg.GdInToFilter && k.proto.SpaceSuccessTime == 0; }},
      {"mg", "DoPos", nullptr, [](const Kivo& k) { return k.cfg.GridMode && k.cfg.GdInToFilter; }},
      {"ob", "", nullptr, [](const Kivo& k) { return k.con.BeepsOff; }},
      {"od", "", nullptr, [](const Kivo& k) { return k.cfg.Dfsp; }},
      {"os", "", nullptr, [](const Kivo& k) { return k.cfg.ScreenSaver; }},
      {"og", "", nullptr, [](const Kivo& k) { return k.cfg.GameMode; }},
      {"oa1200\r", "", nullptr, [](const Kivo& k) { return k.cfg.GroundLevel == 1200; }},
      {"om-7\r", "", nullptr, [](const Kivo& k) { return k.cfg.MagVariation == -7; }},
      {"oz-8\r", "", nullptr, [](const Kivo& k) { return k.cfg.TimeZone == -8; }},
      {"oz15\r", "", nullptr, [](const Kivo& k) { return k.cfg.TimeZone == -5; }},  // out of range
      {"ww", "", nullptr,
       [](const Kivo& k) {
         return k.cfg.RelayAlias == "WIDE" && Mid(k.st.PList[0], plist::CourseSpeed.col, 14) == "WIDE (manual) ";
       }},
      {"wr", "", [](Kivo& k) { k.cfg.HfBand = true; }, [](const Kivo& k) { return k.cfg.RelayAlias == "ECHO"; }},
      {"w\r", "", nullptr, [](const Kivo& k) { return k.cfg.RelayAlias == "RELAY"; }},
      {"x", "", nullptr, [](const Kivo&) { return true; }},
  };
  for (const auto& c : cases) {
    k().cfg = Settings{};
    k().con.BeepsOff = false;
    if (c.before) c.before(k());
    Keys(c.keys);
    EXPECT_EQ(SetupMenu(k()), c.result) << c.keys;
    EXPECT_TRUE(c.check(k())) << c.keys;
    EXPECT_EQ(tp().keyboard.Pending(), 0u) << c.keys;
    while (tp().keyboard.Pending()) tp().keyboard.ReadKey();
  }
}

}  // namespace
}  // namespace kv::test
