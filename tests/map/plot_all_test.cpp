// A full replot leaves out the stations later ones cover: whatever the
// stations, settings and picture under them, it must leave the screen
// exactly as drawing every station in order does.
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "map/plot.h"
#include "map/position_text.h"
#include "plot_fixture.h"

namespace kv::test {
namespace {

// Builds random station tables and pictures and compares two ways of drawing them. Each Scene is
// one set of parameters, run with 40 seeds. A run fills the table, paints a picture and keeps a
// copy of the screen; it then calls DrwUnit for each record in table order and takes an Outcome,
// puts the copy back, calls PlotAllStations and takes a second one. The two must agree in pixels,
// text and the state left behind, so both passes have to start from equal screens, leader lines
// and error sites.
struct Scene {
  const char* name;
  int mode;
  int rows;
  float range;
  int stations;
  float spread;  // degrees around the centre
  // -1 draws range circles, 2 the DF signal plot, 0 neither of them.
  int phgMode;
  bool tint;
  const char* codes = nullptr;  // the symbols drawn; every code when null
  bool moving = false;          // every station with a course and speed
  friend void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }
};

class PlotAllTest : public PlotTest, public ::testing::WithParamInterface<Scene> {
 protected:
  // Room for the scenes of 1500 stations; SetUp asks for this when it builds the program, and
  // FillTables clamps to the size PList really has.
  TableSizes Sizes() const override { return {1600, 100}; }
  // Stations of every symbol, type and extension, many on top of each other.
  void FillTables(const Scene& sc, std::mt19937& rng) {
    auto& t = k().st;
    const char* types[] = {"@", "!", "=", "*", "+", "_", "[", "/", "z", "-"};
    std::uniform_real_distribution<float> off(-sc.spread, sc.spread);
    // Not negative, so the remainders taken below stay in range: 33 + any % 93 is a character code
    // from 33 to 125.
    std::uniform_int_distribution<int> any(0, 1 << 30);
    const int n = std::min<int>(sc.stations, static_cast<int>(t.PList.size()) - 1);
    // Runs up to and including n, because PCount is the index of the last record: a scene of 200
    // fills 201.
    for (int i = 0; i <= n; ++i) {
      const std::string_view codes = sc.codes ? sc.codes : "";
      const char code = codes.empty() ? static_cast<char>(33 + any(rng) % 93) : codes[static_cast<size_t>(any(rng)) % codes.size()];
      std::string ext, comment;
      switch (sc.moving ? 0 : any(rng) % 6) {
        // Moving stations keep to speeds 1 to 5, so the reckoned symbol lands close to the
        // reported point and can overlap it.
        case 0: ext = NumText3(1 + any(rng) % 360) + "/" + NumText3(1 + any(rng) % (sc.moving ? 5 : 120)); break;
        case 1: ext = "PHG" + std::to_string(any(rng) % 10) + std::to_string(any(rng) % 10) + "3" + std::to_string(any(rng) % 9); break;
        case 2: ext = "DFS" + std::to_string(any(rng) % 10) + "3" + std::to_string(any(rng) % 10) + "0"; comment = "/" + NumText3(any(rng) % 360) + "/" + NumText3(any(rng) % 999); break;
        case 3: comment = ">0" + std::to_string(any(rng) % 90) + "&0" + std::to_string(any(rng) % 40) + " {0" + std::to_string(any(rng) % 90); break;
        // Values from 100 to 999 also try the plotter with courses beyond 360.
        case 4: ext = std::to_string(100 + any(rng) % 900) + "/" + std::to_string(100 + any(rng) % 900); break;
        default: break;
      }
      const int minute = any(rng) % 300;
      // Goes back at most 4 hours 59 minutes from 12:00, so ages fall on both sides of the
      // two-hour fading limit. The last term keeps full hours right: minute 0 gives 12 - 0 - 1 + 1
      // = 12:00, minute 90 gives 12 - 1 - 1 + 0 = 10:30, minute 241 gives 07:01.
      const std::string stamp = "22" + Two(12 - minute / 60 - 1 + (minute % 60 == 0)) + Two(minute % 60);
      // Now and then a coordinate is 0, which puts a station far outside the view among the
      // visible ones.
      const float lat = any(rng) % 40 == 0 ? 0 : 39 + off(rng), lon = any(rng) % 40 == 0 ? 0 : 77 + off(rng);
      std::string& record = t.PList[static_cast<size_t>(i)];
      record = StationRecord("W" + std::to_string(any(rng) % 100000) + "-" + std::to_string(i % 16),
                                                      stamp, types[any(rng) % 10], PosText(lat, lon),
                                                      std::string(1, code), ext, comment);
      // Reports of the last minutes: dead reckoning moves them on a few pixels.
      if (sc.moving) SetMid(record, 19, "2211" + Two(55 + any(rng) % 5) + "z");
      t.MarkFlag[static_cast<size_t>(i)] = any(rng) % 7 == 0 ? 1 : 0;
    }
    t.PCount = n;
  }
  static std::string NumText3(int v) { return std::string(1, char('0' + v / 100 % 10)) + Two(v % 100); }
  static std::string Two(int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); }

  // A picture to draw over: lines and boxes in every colour, some text.
  void Background(std::mt19937& rng) {
    Screen& s = screen();
    // Reaches 20 pixels past the screen edges, so clipped shapes are part of the picture too.
    std::uniform_int_distribution<int> x(-20, 660), y(-20, s.Height() + 20), c(0, 15);
    for (int i = 0; i < 300; ++i) s.Line(x(rng), y(rng), x(rng), y(rng), c(rng));
    for (int i = 0; i < 20; ++i) s.FillBox(x(rng), y(rng), x(rng) / 8, y(rng) / 8, c(rng));
    for (int r = 2; r < s.TextRows(); r += 5) {
      s.Color(c(rng));
      s.Locate(r, 10 + r);
      s.Print("TEXT UNDER THE STATIONS");
    }
    s.Color(kWhite, kBlack);
  }

  struct Outcome {
    std::vector<uint8_t> pixels;
    std::vector<std::string> text;
    int cursorRow, cursorCol, lastX, lastY, drawColour, drawAngle, fg, bg;
    LeaderLine leader;
    std::string site;
  };
  Outcome Take() {
    Screen& s = screen();
    Outcome o{s.Page(s.DrawPage()), {}, s.CursorRow(), s.CursorCol(), s.LastX(), s.LastY(), s.DrawColour(),
              s.DrawAngle(), s.Foreground(), s.Background(), k().map.plot.LastLeader,
              std::string(k().exec.ErrorSite.view())};
    for (int r = 1; r <= s.TextRows(); ++r) o.text.push_back(s.TextRow(r));
    return o;
  }
};

TEST_P(PlotAllTest, LeavesTheScreenAsDrawingEveryStationDoes) {
  const Scene sc = GetParam();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ASSERT_TRUE(screen().SetMode(sc.mode));
    ASSERT_TRUE(screen().SetTextRows(sc.rows));
    // The console holds its own row count and cell height, so both are set again after the screen
    // changes.
    k().con.Rows = sc.rows;
    k().con.RowHeight = static_cast<float>(screen().CellHeight());
    k().st.ReceiveStamp = "221200";
    k().cfg.Fading = seed != 2;
    k().cfg.DeadReckoning = seed != 3;
    k().map.Features.calls = true;
    k().map.Features.headings = seed != 2;
    k().map.Features.tint = sc.tint;
    k().map.plot.PhgMode = sc.phgMode;
    k().map.plot.DotsOn = false;
    // Every other seed at twice the range: what was measured before a zoom must still hold.
    SetView(39, 77, seed % 2 ? sc.range : 2 * sc.range);
    FillTables(sc, rng);
    Background(rng);
    // Recognisable start values: if one pass sets them and the other leaves them alone, the
    // comparison shows it.
    k().map.plot.LastLeader = {1, 2, 3, 4};
    k().exec.ErrorSite = "before";

    const Screen before = screen();
    for (int i = 0; i <= k().st.PCount; ++i) {
      // DrwUnit writes the range back, and a non-zero one going in marks a replay step, so each
      // station starts from a fresh 0.
      float range = 0;
      DrwUnit(k(), range, k().st.PList[static_cast<size_t>(i)], k().st.MarkFlag[static_cast<size_t>(i)],
              k().map.plot.ShowJust, 0, 0);
    }
    const Outcome every = Take();

    screen() = before;
    // These two live outside the screen, so copying the screen back does not reset them.
    k().map.plot.LastLeader = {1, 2, 3, 4};
    k().exec.ErrorSite = "before";
    PlotAllStations(k());
    const Outcome replot = Take();

    // Stops here on different sizes, since the loop below indexes both pages with one counter.
    ASSERT_EQ(replot.pixels.size(), every.pixels.size());
    size_t differ = 0;
    for (size_t p = 0; p < every.pixels.size(); ++p) differ += replot.pixels[p] != every.pixels[p];
    EXPECT_EQ(differ, 0u) << "pixels that differ";
    EXPECT_EQ(replot.text, every.text);
    // The state left after the last station must match too, even where the replot left stations
    // out.
    EXPECT_EQ(replot.cursorRow, every.cursorRow);
    EXPECT_EQ(replot.cursorCol, every.cursorCol);
    EXPECT_EQ(replot.lastX, every.lastX);
    EXPECT_EQ(replot.lastY, every.lastY);
    EXPECT_EQ(replot.drawColour, every.drawColour);
    EXPECT_EQ(replot.drawAngle, every.drawAngle);
    EXPECT_EQ(replot.fg, every.fg);
    EXPECT_EQ(replot.bg, every.bg);
    EXPECT_EQ(replot.leader.x, every.leader.x);
    EXPECT_EQ(replot.leader.y, every.leader.y);
    EXPECT_EQ(replot.leader.x2, every.leader.x2);
    EXPECT_EQ(replot.leader.y2, every.leader.y2);
    EXPECT_EQ(replot.site, every.site);
  }
}

// Ten scenes of 40 seeds make 400 comparisons. The names become part of the test names, where
// googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PlotAllTest,
    ::testing::Values(Scene{"dense", 9, 25, 64, 1500, 0.7f, 0, false},
                      Scene{"crowded", 9, 25, 16, 1500, 0.15f, 0, false},
                      Scene{"sparse", 9, 25, 64, 200, 1.0f, 0, false},
                      Scene{"range_circles", 9, 25, 64, 800, 0.7f, -1, false},
                      Scene{"signal_plot", 9, 25, 64, 300, 0.7f, 2, false},
                      Scene{"rows43", 9, 43, 64, 1500, 0.7f, 0, false},
                      Scene{"mode8", 8, 25, 64, 1500, 0.7f, 0, false},
                      Scene{"mode2", 2, 25, 64, 1500, 0.7f, 0, false},
                      Scene{"tinted", 9, 25, 64, 1500, 0.7f, 0, true},
                      // Filled symbols moved on from the circles marking where they were heard.
                      Scene{"dead_reckoning", 9, 25, 16, 1500, 0.15f, 0, false, "-_#[&ZO", true}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::test
