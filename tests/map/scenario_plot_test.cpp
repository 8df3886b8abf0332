// Packets heard on the TNC port end up as stations on the map: monitor
// lines on a scripted port run through the real receive loop, and each
// station's symbol and label appear where the projection puts it.
#include <cmath>
#include <memory>
#include <string>

#include "executive/main_loop.h"
#include "executive/receive_loop.h"
#include "map/plot.h"
#include "map/position_text.h"
#include "plot_fixture.h"
#include "radio/receive.h"

namespace kv::test {
namespace {

class ScenarioPlotTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    k().cfg.Callsign = "N0CALL   ";
    k().st.PList[0] = Pad("N0CALL    011200 @011200/4237.50N/07106.00W-000/000Own station", 80);
    k().st.LList[0] = Pad("N0CALL    011200 Own status text", 120);
    TimeStamp(k());
    SetView(42.625f, 71.1f, 16);
    k().cfg.Fading = false;
    k().cfg.DeadReckoning = false;
    auto port = std::make_unique<ScriptedPort>("test:tnc");
    tnc_ = port.get();
    k().radio.Tnc = std::move(port);
  }
  // The lit pixels of colour c around (x, y).
  int Near(int x, int y, int c) { return Count(x - 8, y - 8, x + 8, y + 8, c); }
  ScriptedPort* tnc_ = nullptr;
};

TEST_F(ScenarioPlotTest, HeardStationsAppearWithSymbolAndLabel) {
  struct Heard {
    const char* line;
    const char* call;
    float lat, lon;
  } heard[] = {
      {"W1AW-3>KIVO:!4237.50N/07104.20W-Home station", "W1AW-3", 42.625f, 71.07f},
      {"K1ABC>KIVO:!4240.00N/07112.00W>mobile", "K1ABC", 42.6667f, 71.2f},
      {"W2XYZ>KIVO,RELAY*:!4234.00N/07100.00W#digi", "W2XYZ", 42.5667f, 71.0f},
  };
  for (const auto& h : heard) tnc_->Feed(std::string(h.line) + "\r");
  ASSERT_TRUE(TncInputDue(k()));
  ReceiveTnc(k());
  EXPECT_EQ(tnc_->Waiting(), 0);
  for (const auto& h : heard) {
    FindP(k(), Pad(h.call, 10));
    ASSERT_GT(k().st.PM, 0) << h.call;
    const int x = Xval(k(), h.lat == 0 ? 0 : h.lon), y = Yval(k(), h.lat);
    ASSERT_GT(x, 8);
    ASSERT_LT(x, 600);
    // A position report ("!" type) is drawn white: its symbol is there,
    // the label beside it.
    EXPECT_EQ(Mid(k().st.PList[k().st.PM], 18, 1), "!");
    EXPECT_GT(Near(x, y, 15), 5) << h.call << " at " << x << "," << y;
    const int row = static_cast<int>(std::lround((y + 1) / k().con.RowHeight));
    const int col = static_cast<int>(std::lround(x / 8.0 + 3));
    EXPECT_EQ(screen().TextRow(row).substr(col - 1, std::string(h.call).size()), h.call) << h.call;
  }
}

TEST_F(ScenarioPlotTest, AMovedStationLeavesItsOldPositionInBlue) {
  tnc_->Feed("K1ABC>KIVO:!4240.00N/07112.00W>first\r");
  ReceiveTnc(k());
  const int x1 = Xval(k(), 71.2f), y1 = Yval(k(), 42.6667f);
  EXPECT_GT(Near(x1, y1, 15), 5);
  tnc_->Feed("K1ABC>KIVO:!4236.00N/07108.00W>moved\r");
  ReceiveTnc(k());
  const int x2 = Xval(k(), 71.1333f), y2 = Yval(k(), 42.6f);
  EXPECT_GT(Near(x2, y2, 15), 5);  // the new position
  EXPECT_GT(Near(x1, y1, 1), 5);   // the old one redrawn blue
  EXPECT_EQ(Near(x1, y1, 15), 0);
}

TEST_F(ScenarioPlotTest, NothingIsPlottedOffTheMapPage) {
  k().exec.PageName = page::Positions;
  tnc_->Feed("K1ABC>KIVO:!4240.00N/07112.00W>mobile\r");
  ReceiveTnc(k());
  FindP(k(), Pad("K1ABC", 10));
  EXPECT_GT(k().st.PM, 0);
  // The station's line on the list page and the notice of its beacon on
  // the bottom line are all that changed: no symbol anywhere else.
  const int row = k().st.PM - k().st.PStart + 6;
  EXPECT_EQ(screen().TextRow(row).substr(0, 5), "K1ABC");
  EXPECT_EQ(Lit(0, 0, kScreenWidth - 1, RowTop(k().con, row) - 1), 0);
  EXPECT_EQ(Lit(0, RowTop(k().con, row + 1), kScreenWidth - 1, RowTop(k().con, k().con.Rows - 1) - 2), 0);
  EXPECT_EQ(Trim(screen().TextRow(k().con.Rows - 1)).substr(0, 4), "Bcn:");
}

TEST_F(ScenarioPlotTest, ReplotAfterRedrawShowsEveryStation) {
  tnc_->Feed("W1AW-3>KIVO:!4237.50N/07104.20W-Home station\r");
  tnc_->Feed("K1ABC>KIVO:!4240.00N/07112.00W>mobile\r");
  ReceiveTnc(k());
  screen().Cls();
  PlotAllStations(k());
  EXPECT_GT(Near(Xval(k(), 71.07f), Yval(k(), 42.625f), 15), 5);
  EXPECT_GT(Near(Xval(k(), 71.2f), Yval(k(), 42.6667f), 15), 5);
  // The own station, from its record at PList entry 0.
  EXPECT_GT(Lit(Xval(k(), 71.1f) - 8, Yval(k(), 42.625f) - 10, Xval(k(), 71.1f) + 8, Yval(k(), 42.625f) + 4), 5);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(ScenarioPlotTest, OnePassOfTheMainLoopPlotsWhatWasHeard) {
  tnc_->Feed("K1ABC>KIVO:!4240.00N/07112.00W>mobile\r");
  MainLoopPass(k());
  const int x = Xval(k(), 71.2f), y = Yval(k(), 42.6667f);
  EXPECT_GT(Near(x, y, 15), 5);
}

}  // namespace
}  // namespace kv::test
