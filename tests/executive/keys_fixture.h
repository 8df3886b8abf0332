// A program on the map page with one small map, and keys pressed the way
// the main loop passes them to the dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "executive/keys.h"
#include "map/maps.h"
#include "tests/map/map_fixture.h"

namespace kv::test {

class KeysTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteMap("MD.MAP", NewMapFile(40, 78, 900, 39, 77, 64));
    WriteList("MAPLIST.TST", " 39 ,lat", {"MD.MAP,39,77,8192,all of it"});
    ASSERT_TRUE(ReadMapList(k()));
    k().cfg.Callsign = "N0CALL-7 ";
    k().st.PList[0] = Pad("N0CALL-7  011200 @011200/3900.00N/07700.00W-Home", 80);
    View(39, 77, 64);
    k().map.CursorLat = 39;
    k().map.CursorLon = 77;
    k().exec.MapStale = false;
  }
  // Queues a key script and dispatches its keys one pass at a time; keys
  // that a menu reads are taken by the menu.
  void Press(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp().keyboard.PushScript(script, &error)) << error;
    for (int pass = 0; pass < 100 && !tp().keyboard.Empty(); ++pass) {
      k().exec.LineBuffer.clear();
      KeyDispatch(k());
    }
    ASSERT_TRUE(tp().keyboard.Empty()) << "keys left over: " << script;
  }
  std::string Row(int row) { return screen().TextRow(row); }
  std::string Screenful() {
    std::string all;
    for (int r = 1; r <= k().con.Rows; ++r) all += Row(r) + "\n";
    return all;
  }
};

}  // namespace kv::test
