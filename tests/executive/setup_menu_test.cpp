/*
 * Types keys at the SETUP menu and compares what comes back: the word returned to the caller, the
 * settings changed and the keys left unread. The first test runs a table of short answers on one
 * program, with fresh settings for each. The second builds the program anew for each case, starts
 * it in mode 9 and asks for another screen mode, then checks that console, screen, map projection
 * and cursor sprite all agree on the result.
 */
#include "executive/setup_menu.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "common/text.h"
#include "executive/startup.h"
#include "map/projection.h"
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
    // The own record has to exist at its full width, because the relay answer ww writes its text
    // into it.
    k().st.PList[0] = Pad("N0CALL    011200 @011200/3900.00N/07700.00W-Home", kPRecordWidth);
  }
};

// Each answer and what it changes; the keys are typed at the menus.
TEST_F(SetupMenuTest, AnswersAndTheirSettings) {
  struct Case {
    std::string keys;
    std::string result;
    // Sets up what the defaults do not provide, and is null where they are enough. One answer can
    // depend on it: mv gives -1 from the default settings but 0 when MasterSlave was 1.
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
         // DX mode brings other changes with it: CW identification goes on, the filter for other
         // beacons goes off and the map widens to a range of 8192.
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
         // The alias goes to two places, the setting and 14 columns of the own record, and both
         // have to change together.
         return k.cfg.RelayAlias == "WIDE" && Mid(k.st.PList[0], plist::CourseSpeed.col, 14) == "WIDE (manual) ";
       }},
      {"wr", "", [](Kivo& k) { k.cfg.HfBand = true; }, [](const Kivo& k) { return k.cfg.RelayAlias == "ECHO"; }},
      {"w\r", "", nullptr, [](const Kivo& k) { return k.cfg.RelayAlias == "RELAY"; }},
      {"x", "", nullptr, [](const Kivo&) { return true; }},
  };
  for (const auto& c : cases) {
    k().cfg = Settings{};
    // BeepsOff belongs to the console and not to the settings, so the line above does not reset
    // it.
    k().con.BeepsOff = false;
    if (c.before) c.before(k());
    Keys(c.keys);
    EXPECT_EQ(SetupMenu(k()), c.result) << c.keys;
    EXPECT_TRUE(c.check(k())) << c.keys;
    // A key left over means that the menu asked fewer questions than the case expects. It is
    // drained afterwards so that it cannot answer the next case.
    EXPECT_EQ(tp().keyboard.Pending(), 0u) << c.keys;
    while (tp().keyboard.Pending()) tp().keyboard.ReadKey();
  }
}


// OTHER SETUP E: the display goes into the mode typed, with 25 rows and the
// geometry of that mode; a refused or unknown mode leaves it alone.
TEST_F(SetupMenuTest, AnotherScreenModeLaysTheScreenOutAgain) {
  const struct {
    const char* keys;
    ScreenCaps caps;
    // The geometry expected after the answer. In the refused cases it is that of mode 9, from
    // which each case starts.
    int mode, height, halfHeight, maxRows;
    float rowHeight;
    bool twoPages, refused;
  } cases[] = {
      {"oe8\r", {}, 8, 200, 100, 25, 8, false, false},
      {"oe2\r", {}, 2, 200, 100, 25, 8, false, false},
      {"oe 9 \r", {}, 9, 350, 175, 43, 14, true, false},
      {"oe\r", {}, 9, 350, 175, 43, 14, true, false},  // no answer: nothing changes
      {"oe7\r", {}, 9, 350, 175, 43, 14, true, true},
      {"oeEGA\r", {}, 9, 350, 175, 43, 14, true, true},
      {"oe2\r", {.mode2 = false}, 9, 350, 175, 43, 14, true, true},
  };
  for (const auto& c : cases) {
    // The capabilities are fixed when the program is built, so a case without mode 2 needs a
    // program of its own.
    Build(c.caps);
    CreateTables(k());
    ASSERT_TRUE(SetUpDisplay(k(), 9));
    k().map.ViewLat = 39;
    k().map.ViewLon = 77;
    k().map.ViewRange = 64;
    // 43 rows and a map that is not stale differ from what a switch leaves, so both show whether
    // one took place.
    k().con.Rows = 43;
    k().exec.MapStale = false;
    Keys(c.keys);
    SetupMenu(k());
    EXPECT_EQ(k().con.ScreenMode, c.mode) << c.keys;
    EXPECT_EQ(tp().screen.Mode(), c.mode) << c.keys;
    EXPECT_EQ(tp().screen.Height(), c.height) << c.keys;
    EXPECT_EQ(k().con.HalfHeight, c.halfHeight) << c.keys;
    EXPECT_FLOAT_EQ(k().con.RowHeight, c.rowHeight) << c.keys;
    EXPECT_EQ(k().con.MaxRows, c.maxRows) << c.keys;
    // Only mode 9 has the second page here; modes 8 and 2 must give it up, and with it the 43
    // rows.
    EXPECT_EQ(k().con.TwoPages, c.twoPages) << c.keys;
    // The view centre lies in the middle of the new screen height.
    EXPECT_EQ(Yval(k(), 39), c.halfHeight) << c.keys;
    // Asking for mode 9 while in mode 9 still counts as a switch: the rows go back to 25 and the
    // map becomes stale. Enter alone does neither, and gives no message.
    const bool switched = std::string(c.keys) != "oe\r" && !c.refused;
    EXPECT_EQ(k().con.Rows, switched ? 25 : 43) << c.keys;
    EXPECT_EQ(k().exec.MapStale, switched) << c.keys;
    EXPECT_EQ(Row(1).find("not available") != std::string::npos, c.refused) << c.keys << Row(1);
    if (switched) {
      // The cursor sprite is the circle as the new mode draws it; the
      // corner it was drawn in is left clear.
      EXPECT_EQ(tp().screen.Point(4, 0), kBlack) << c.keys;
      tp().screen.Circle(4, 3, 4, kYellow);
      // The same circle is drawn and read back in the new mode, since its shape depends on the
      // mode's pixel proportions. A sprite kept from mode 9 would not match in mode 8 or 2.
      EXPECT_EQ(k().exec.CursorSprite.pixels, tp().screen.Get(0, 0, 8, 6).pixels) << c.keys;
    }
  }
}

}  // namespace
}  // namespace kv::test
