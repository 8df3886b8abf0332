#include <gtest/gtest.h>

#include "tools/mapbuild/labels.h"

namespace kv::mapbuild {
namespace {

TEST(MapbuildLabels, NamesFitTheMapFileAndTheSlot) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Atlanta", "Atlanta"},
      {"Sant Julià de Lòria", "Sant Julia d"},   // accents folded, cut to 12
      {"Łódź", "Lodz"},
      {"São Paulo", "Sao Paulo"},
      {"Washington, D.C.", "Washington D"},      // no comma: it would end the name
      {"West Palm Beach", "W Palm Bch"},         // common words shortened before cutting
      {"Fort Lauderdale", "Ft Lauderdal"},
      {"  Many   blanks ", "Many blanks"},
      {"東京", ""},                               // nothing left to show
      {"Stray\xff\xfe bytes", "Stray bytes"},
      {"Cut at a blank x", "Cut at a bla"},
      {"Twelve chars", "Twelve chars"},
      {"$/AHome", "/AHome"},                     // not a symbol label
  };
  for (const auto& c : cases) {
    std::string got = LabelName(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_LE(got.size(), 12u);
    EXPECT_EQ(got.find(','), std::string::npos);
  }
  EXPECT_EQ(LabelName("Cut here  x", 9), "Cut here");  // no blank left at the cut
  EXPECT_EQ(LabelName(std::string("Trunc\xc3", 6)), "Trunc");  // cut inside a character
}

TEST(MapbuildLabels, RankGivesTheLargestRange) {
  EXPECT_EQ(RangeForRank(8e6), 4096);
  EXPECT_EQ(RangeForRank(500000), 1024);
  EXPECT_EQ(RangeForRank(20000), 64);
  EXPECT_EQ(RangeForRank(0), 16);
}

TEST(MapbuildLabels, CrowdedPlacesShowOnlyCloserIn) {
  LabelRules rules;
  rules.topRange = 1024;
  rules.minRange = 1;
  // Two big cities 0.2 degrees apart: the smaller waits until the view is
  // close enough for both names to stand apart.
  std::vector<Place> places = {{"Smaller", 33.76, -84.2, 400000}, {"Bigger", 33.75, -84.4, 900000}};
  auto placed = PlaceLabels(places, rules);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].name, "Bigger");  // most important first
  EXPECT_EQ(placed[0].range, 1024);
  EXPECT_LT(placed[1].range, 1024);
  EXPECT_GE(placed[1].range, 1);
  // A place far away is not crowded.
  places.push_back({"Faraway", 40, -100, 450000});
  placed = PlaceLabels(places, rules);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[1].name, "Faraway");
  EXPECT_EQ(placed[1].range, 1024);
}

TEST(MapbuildLabels, AtMost199AndDuplicatesLeftOff) {
  std::vector<Place> places;
  for (int i = 0; i < 400; ++i) places.push_back({"Town" + std::to_string(i), 30 + (i / 20) * 0.5, -90 + (i % 20) * 0.8, 1000.0 + i});
  places.push_back({"Same spot", 30, -90, 5});  // under Town0, even at the smallest range
  LabelRules rules;
  rules.minRange = 1;
  auto placed = PlaceLabels(places, rules);
  EXPECT_EQ(placed.size(), 199u);
  EXPECT_EQ(placed[0].name, "Town399");
  for (const auto& l : placed) {
    EXPECT_NE(l.name, "Same spot");
    EXPECT_LE(l.name.size(), 12u);
  }
  rules.maxLabels = 10;
  EXPECT_EQ(PlaceLabels(places, rules).size(), 10u);
}

// A crowded corner does not take every label: with spreadCells, the
// largest place of each cell comes first, then the rest by importance.
TEST(MapbuildLabels, SpreadCellsNameTheEmptyPartsToo) {
  std::vector<Place> places;
  for (int i = 0; i < 300; ++i)  // a crowded corner of large towns
    places.push_back({"Big" + std::to_string(i), 40 + (i / 20) * 0.3, -80 + (i % 20) * 0.4, 100000.0 + i});
  places.push_back({"Lonely", 30, -100, 20000});  // small, alone in its far corner
  LabelRules rules;
  rules.minRange = 1;
  auto named = [&](const char* name) {
    for (const auto& l : PlaceLabels(places, rules))
      if (l.name == name) return true;
    return false;
  };
  EXPECT_FALSE(named("Lonely"));  // by importance alone the corner takes all 199
  rules.spreadCells = 4;
  EXPECT_TRUE(named("Lonely"));
  auto placed = PlaceLabels(places, rules);
  EXPECT_EQ(placed.size(), 199u);
  EXPECT_EQ(placed[0].name, "Big299");  // the largest of its cell, and largest of all
  for (const auto& l : placed) {
    if (l.name == "Lonely") {
      EXPECT_EQ(l.range, 2 * RangeForRank(20000));  // a leader shows further out
    }
  }
}

}  // namespace
}  // namespace kv::mapbuild
