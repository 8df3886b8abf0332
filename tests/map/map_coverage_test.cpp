// The bundled map set seen through KIVO's own selection and drawing: for
// towns in every state and on every continent, the map the list picks for
// a close view draws nearly as much line detail there as the most detailed
// bundled map does, and wider views show their lines and towns.
//
// With KIVO_MAP_COVERAGE_TABLE set, the test prints its table (what
// scripts/check-map-coverage.sh shows).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>

#include "map/format/maplist.h"
#include "map/maps.h"
#include "map/render.h"
#include "tests/map/map_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(KIVO_SOURCE_DIR) / "data";

struct Town {
  const char* name;
  float lat, lon;    // longitude west positive, as KIVO keeps it
  const char* list;  // the bundled list a station there uses
};

// One town in every state, DC and Puerto Rico, and towns on every continent.
const Town kTowns[] = {
    {"Montgomery AL", 32.38f, 86.30f, "USA"},   {"Anchorage AK", 61.22f, 149.90f, "USW"},
    {"Phoenix AZ", 33.45f, 112.07f, "USW"},     {"Little Rock AR", 34.75f, 92.29f, "USA"},
    {"Sacramento CA", 38.58f, 121.49f, "USW"},  {"Denver CO", 39.74f, 104.99f, "USW"},
    {"Hartford CT", 41.76f, 72.68f, "USA"},     {"Dover DE", 39.16f, 75.52f, "USA"},
    {"Washington DC", 38.90f, 77.04f, "USA"},   {"Tampa FL", 27.95f, 82.46f, "USA"},
    {"Atlanta GA", 33.75f, 84.39f, "USA"},      {"Honolulu HI", 21.31f, 157.86f, "USW"},
    {"Boise ID", 43.62f, 116.20f, "USW"},       {"Chicago IL", 41.88f, 87.63f, "USA"},
    {"Indianapolis IN", 39.77f, 86.16f, "USA"}, {"Des Moines IA", 41.59f, 93.62f, "USA"},
    {"Wichita KS", 37.69f, 97.34f, "USA"},      {"Louisville KY", 38.25f, 85.76f, "USA"},
    {"New Orleans LA", 29.95f, 90.07f, "USA"},  {"Portland ME", 43.66f, 70.26f, "USA"},
    {"Baltimore MD", 39.29f, 76.61f, "USA"},    {"Boston MA", 42.36f, 71.06f, "USA"},
    {"Detroit MI", 42.33f, 83.05f, "USA"},      {"Minneapolis MN", 44.98f, 93.27f, "USA"},
    {"Jackson MS", 32.30f, 90.18f, "USA"},      {"St Louis MO", 38.63f, 90.20f, "USA"},
    {"Billings MT", 45.78f, 108.50f, "USW"},    {"Omaha NE", 41.26f, 95.94f, "USA"},
    {"Las Vegas NV", 36.17f, 115.14f, "USW"},   {"Concord NH", 43.21f, 71.54f, "USA"},
    {"Newark NJ", 40.74f, 74.17f, "USA"},       {"Albuquerque NM", 35.08f, 106.65f, "USW"},
    {"Albany NY", 42.65f, 73.76f, "USA"},       {"Raleigh NC", 35.78f, 78.64f, "USA"},
    {"Fargo ND", 46.88f, 96.79f, "USA"},        {"Columbus OH", 39.96f, 83.00f, "USA"},
    {"Tulsa OK", 36.15f, 95.99f, "USA"},        {"Portland OR", 45.52f, 122.68f, "USW"},
    {"Pittsburgh PA", 40.44f, 80.00f, "USA"},   {"Providence RI", 41.82f, 71.41f, "USA"},
    {"Columbia SC", 34.00f, 81.03f, "USA"},     {"Rapid City SD", 44.08f, 103.23f, "USW"},
    {"Nashville TN", 36.16f, 86.78f, "USA"},    {"Dallas TX", 32.78f, 96.80f, "USA"},
    {"El Paso TX", 31.76f, 106.49f, "USW"},     {"Salt Lake UT", 40.76f, 111.89f, "USW"},
    {"Burlington VT", 44.48f, 73.21f, "USA"},   {"Richmond VA", 37.54f, 77.44f, "USA"},
    {"Seattle WA", 47.61f, 122.33f, "USW"},     {"Charleston WV", 38.35f, 81.63f, "USA"},
    {"Milwaukee WI", 43.04f, 87.91f, "USA"},    {"Cheyenne WY", 41.14f, 104.82f, "USW"},
    {"San Juan PR", 18.47f, 66.11f, "USA"},     {"Toronto", 43.65f, 79.38f, "USA"},
    {"Vancouver", 49.28f, 123.12f, "USW"},      {"Mexico City", 19.43f, 99.13f, "AMN"},
    {"Bogota", 4.71f, 74.07f, "AMS"},           {"Sao Paulo", -23.55f, 46.63f, "AMS"},
    {"Buenos Aires", -34.60f, 58.38f, "AMS"},   {"Santiago", -33.45f, 70.67f, "AMS"},
    {"Havana", 23.11f, 82.37f, "AMN"},          {"London", 51.51f, 0.13f, "EUR"},
    {"Paris", 48.86f, -2.35f, "EUR"},           {"Berlin", 52.52f, -13.40f, "EUR"},
    {"Madrid", 40.42f, 3.70f, "EUR"},           {"Rome", 41.90f, -12.50f, "EUR"},
    {"Warsaw", 52.23f, -21.01f, "EUR"},         {"Stockholm", 59.33f, -18.07f, "EUR"},
    {"Cairo", 30.04f, -31.24f, "AFN"},          {"Lagos", 6.52f, -3.38f, "AFS"},
    {"Nairobi", -1.29f, -36.82f, "AFS"},        {"Johannesburg", -26.20f, -28.05f, "AFS"},
    {"Tehran", 35.69f, -51.39f, "EUR"},         {"Riyadh", 24.71f, -46.68f, "AFN"},
    {"Istanbul", 41.01f, -28.98f, "EUR"},       {"Tokyo", 35.68f, -139.69f, "ASE"},
    {"Osaka", 34.69f, -135.50f, "ASE"},         {"Seoul", 37.57f, -126.98f, "ASE"},
    {"Beijing", 39.90f, -116.41f, "ASE"},       {"Delhi", 28.61f, -77.21f, "ASS"},
    {"Mumbai", 19.08f, -72.88f, "ASS"},         {"Almaty", 43.24f, -76.95f, "ASS"},
    {"Bangkok", 13.76f, -100.50f, "ASE"},       {"Jakarta", -6.21f, -106.85f, "ASE"},
    {"Sydney", -33.87f, -151.21f, "OCE"},       {"Perth", -31.95f, -115.86f, "OCE"},
    {"Auckland", -36.85f, -174.76f, "OCE"},
};

constexpr int kStubPixels = 160;

class MapCoverage : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The station directory's maps are the bundled ones.
    const fs::path maps = k().io.files.Resolve("MAPS");
    fs::remove_all(maps);
    fs::create_directory_symlink(kData / "MAPS", maps);
    for (const auto& e : fs::directory_iterator(kData))
      if (e.path().filename().string().rfind("MAPLIST.", 0) == 0)
        fs::copy_file(e.path(), k().io.files.Resolve(e.path().filename().string()));
    // Every bundled map once, by the entries of the lists that name it.
    for (const auto& e : fs::directory_iterator(kData)) {
      if (e.path().filename().string().rfind("MAPLIST.", 0) != 0) continue;
      MapList list;
      ASSERT_EQ(ReadMapList(e.path(), list), MapReadStatus::Ok);
      for (const MapListEntry& m : list.entries) all_[m.name] = m;
    }
    print_ = std::getenv("KIVO_MAP_COVERAGE_TABLE") != nullptr;
  }

  struct Drawn {
    int lines = 0;   // line pixels of the map's colours in the map area
    int frame = 0;   // of them, borders and coasts (colours 6 and 11)
    int labels = 0;  // label characters written in the map area
  };

  // Draws the map of a list name at the current view and counts.
  Drawn Draw(const std::string& name) {
    int slot = LoadMapIntoSlot(k(), Pad(name, 12));
    EXPECT_GE(slot, 0) << name;
    if (slot < 0) return {};
    k().map.SlotInUse = slot;
    PltLines(k());
    Drawn d;
    const int top = 2 * 14, bottom = (k().con.Rows - 2) * 14;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 640; ++x) {
        int c = screen().Point(x, y);
        if (c == 1 || c == 3 || c == 6 || c == 11) ++d.lines;
        if (c == 6 || c == 11) ++d.frame;
      }
    for (int row = 3; row <= k().con.Rows - 3; ++row)
      for (char ch : screen().TextRow(row)) d.labels += ch != ' ';
    return d;
  }

  // The bundled maps made for close views whose lines can reach into the
  // view: the tiles. The world, continent and USA maps serve views of 512
  // miles and more; drawn close in, their coarse strokes land beside the
  // real lines and are no measure of detail.
  std::vector<std::string> Reaching(float lat, float lon, float range) {
    std::vector<std::string> names;
    const float cosView = std::cos(lat * float(M_PI) / 180);
    for (const auto& [name, e] : all_) {
      if (e.range > 1000) continue;
      const float cosMap = std::max(0.05f, std::cos(e.lat * float(M_PI) / 180));
      const float dLat = std::fabs(lat - e.lat) * 60, dLon = std::fabs(lon - e.lon);
      if (dLat > e.range * 1.2f + range * 1.1f) continue;
      if (dLon > e.range * 1.5f / (60 * cosMap) + range * 1.5f / (60 * cosView)) continue;
      names.push_back(name);
    }
    return names;
  }

  // The entry KIVO's list picks for a view.
  std::string Pick(const Town& t, float range) {
    View(t.lat, t.lon, range);
    SelectMap(k());
    return RTrim(k().map.List[static_cast<size_t>(k().map.Selected)].name);
  }

  void UseList(const std::string& ext) {
    k().cfg.MapListName = "MAPLIST." + ext;
    k().map.OwnPositionSet = true;
    ASSERT_TRUE(ReadMapList(k()));
  }

  std::map<std::string, MapListEntry> all_;
  bool print_ = false;
};

// Ranges 8 to 64: the picked map holds at least 80 % of the line pixels
// of the most detailed bundled map for the view.
TEST_F(MapCoverage, CloseViewsGetTheMostDetailedMap) {
  if (print_)
    std::cout << std::left << std::setw(16) << "town"
              << " list range  picked      pixels  best        pixels  share\n";
  for (const Town& t : kTowns) {
    UseList(t.list);
    for (float range : {8.0f, 16.0f, 32.0f, 64.0f}) {
      const std::string picked = Pick(t, range);
      const Drawn mine = Draw(picked);
      std::string best = picked;
      int most = mine.lines;
      for (const std::string& other : Reaching(t.lat, t.lon, range)) {
        if (other == picked) continue;
        const Drawn d = Draw(other);
        if (d.lines > most) most = d.lines, best = other;
      }
      const double share = most > 0 ? double(mine.lines) / most : 1;
      // A view that holds a stub or two of line is decided by which tile's
      // clip caught a stub: a quarter of the screen's width of line (160
      // pixels) is forgiven there.
      const bool enough = mine.lines >= 0.8 * most || mine.lines + kStubPixels >= 0.8 * most;
      if (print_)
        std::cout << std::left << std::setw(16) << t.name << " " << t.list << " " << std::right << std::setw(5) << range
                  << "  " << std::left << std::setw(11) << picked << " " << std::right << std::setw(6) << mine.lines
                  << "  " << std::left << std::setw(11) << best << " " << std::right << std::setw(6) << most << "  "
                  << std::setw(4) << int(share * 100 + 0.5) << "%\n";
      EXPECT_TRUE(enough) << t.name << " at " << range << ": " << picked << " draws " << mine.lines << ", " << best
                          << " " << most;
    }
  }
}

// Ranges 128 to 512: the picked map draws the view's borders and coasts
// (where any bundled map has some in the view) and names its towns; up to
// 256 miles it is one of the tiles, not a continent.
TEST_F(MapCoverage, WideViewsShowBordersCoastsAndTowns) {
  if (print_)
    std::cout << std::left << std::setw(16) << "town"
              << " list range  picked      frame  labels  most frame\n";
  for (const Town& t : kTowns) {
    UseList(t.list);
    for (float range : {128.0f, 256.0f, 512.0f}) {
      const std::string picked = Pick(t, range);
      const Drawn d = Draw(picked);
      int mostFrame = d.frame;
      if (d.frame == 0 || print_)  // where it draws none, may it?
        for (const std::string& other : Reaching(t.lat, t.lon, range))
          if (other != picked) mostFrame = std::max(mostFrame, Draw(other).frame);
      if (print_)
        std::cout << std::left << std::setw(16) << t.name << " " << t.list << " " << std::right << std::setw(5) << range
                  << "  " << std::left << std::setw(11) << picked << " " << std::right << std::setw(6) << d.frame << " "
                  << std::setw(6) << d.labels << "  " << std::setw(6) << mostFrame << "\n";
      if (mostFrame > kStubPixels) {
        EXPECT_GT(d.frame, 0) << t.name << " at " << range << ": " << picked;
      }
      EXPECT_GT(d.labels, 0) << t.name << " at " << range << ": " << picked;
      if (range <= 256) {
        EXPECT_LE(all_[picked].range, 520) << t.name << " at " << range << ": " << picked;
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
