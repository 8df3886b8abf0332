#include "tools/mapbuild/labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv::mapbuild {

namespace {

// Plain letters for the Latin-1 Supplement and Latin Extended-A letters
// (U+00C0..U+017F); empty where there is none.
std::string FoldLatin(uint32_t c) {
  static const char* const kLatin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
      "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y"};
  static const char kExtA[] =
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOo"
      "OoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  if (c >= 0xC0 && c < 0x100) return kLatin1[c - 0xC0];
  if (c >= 0x100 && c < 0x180 && c - 0x100 < sizeof(kExtA) - 1) return std::string(1, kExtA[c - 0x100]);
  return "";
}

// Shortens the common words of place names, one word at a time from the
// end, until the name fits: "West Palm Beach" becomes "W Palm Bch".
std::string Abbreviate(std::string name, size_t width) {
  static const struct {
    const char* word;
    const char* shorter;
  } kWords[] = {{"Saint", "St"},      {"Sainte", "Ste"},   {"Fort", "Ft"},       {"Mount", "Mt"},
                {"North", "N"},       {"South", "S"},      {"East", "E"},        {"West", "W"},
                {"Beach", "Bch"},     {"Heights", "Hts"},  {"Springs", "Spgs"},  {"Village", "Vlg"},
                {"Township", "Twp"},  {"Junction", "Jct"}, {"Center", "Ctr"},    {"Island", "I"},
                {"Lake", "L"},        {"Park", "Pk"},      {"Point", "Pt"},      {"Valley", "Vly"},
                {"Estates", "Est"},   {"Gardens", "Gdns"}, {"Hills", "Hls"},     {"City", "Cy"}};
  // Word boundaries, last word first.
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t i = 0; i < name.size();) {
    size_t j = name.find(' ', i);
    if (j == std::string::npos) j = name.size();
    if (j > i) words.push_back({i, j - i});
    i = j + 1;
  }
  for (auto it = words.rbegin(); it != words.rend() && name.size() > width; ++it) {
    std::string w = name.substr(it->first, it->second);
    for (const auto& k : kWords)
      if (w == k.word) {
        name.replace(it->first, it->second, k.shorter);
        break;
      }
  }
  return name;
}

}  // namespace

std::string LabelName(const std::string& s, size_t width) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    uint32_t c = b;
    size_t len = 1;
    if (b >= 0xC0 && b < 0xE0) len = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b < 0xF0) len = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b < 0xF8) len = 4, c = b & 0x07;
    else if (b >= 0x80) len = 1, c = 0xFFFD;  // stray continuation byte
    if (len > 1) {
      if (i + len > s.size()) break;
      for (size_t k = 1; k < len; ++k) {
        unsigned char cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
          c = 0xFFFD;
          len = k;
          break;
        }
        c = (c << 6) | (cb & 0x3F);
      }
    }
    i += len;
    std::string piece;
    if (c < 0x80) {
      char ch = static_cast<char>(c);
      if (ch == ',' || ch < 32 || ch == 127) continue;
      piece = ch;
    } else {
      piece = FoldLatin(c);
    }
    for (char ch : piece) {
      if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += ch;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // KIVO draws a label that starts with "$" as a symbol; a place name never is one.
  while (!out.empty() && (out.front() == '$' || out.front() == ' ')) out.erase(out.begin());
  if (out.size() > width) out = Abbreviate(out, width);
  if (out.size() > width) out.resize(width);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

double RangeForRank(double rank) {
  struct Step {
    double rank, range;
  };
  static const Step kSteps[] = {{5e6, 4096}, {1e6, 2048}, {3e5, 1024}, {1e5, 256},
                                {3e4, 128},  {1e4, 64},   {3e3, 32}};
  for (const Step& s : kSteps)
    if (rank >= s.rank) return s.range;
  return 16;
}

namespace {

// The screen box of a label at a view range: KIVO draws the text ending at
// the place, one 8x14 cell per character, with rows of 10000 / range per
// degree of latitude and columns of 1.371429 cos(latitude) times that per
// degree of longitude. Kept in degrees so boxes of one range compare.
struct Box {
  double west, east, south, north;
};

Box LabelBox(const PlacedLabel& l, double range) {
  double rowsPerDeg = 10000 / range;
  double colsPerDeg = rowsPerDeg * 1.371429 * std::max(std::cos(l.lat * M_PI / 180), 0.05);
  double width = (8.0 * (l.name.size() + 1)) / colsPerDeg;  // one cell of air
  double half = 9.0 / rowsPerDeg;                           // a 14-pixel row and some air
  return {l.lon - width, l.lon + 4 / colsPerDeg, l.lat - half, l.lat + half};
}

bool Overlap(const Box& a, const Box& b) {
  return a.west < b.east && b.west < a.east && a.south < b.north && b.south < a.north;
}

// Moves the largest place of every cell of the places' extent to the front
// (largest first there too); the others keep their order after them.
// Returns how many places lead.
size_t LargestOfEachCellFirst(std::vector<Place>& places, int cells) {
  if (cells <= 0 || places.empty()) return 0;
  double west = places[0].lon, east = west, south = places[0].lat, north = south;
  for (const Place& p : places) {
    west = std::min(west, p.lon), east = std::max(east, p.lon);
    south = std::min(south, p.lat), north = std::max(north, p.lat);
  }
  auto cellOf = [&](const Place& p) {
    int cx = std::min(cells - 1, static_cast<int>((p.lon - west) / std::max(east - west, 1e-9) * cells));
    int cy = std::min(cells - 1, static_cast<int>((p.lat - south) / std::max(north - south, 1e-9) * cells));
    return cy * cells + cx;
  };
  std::vector<bool> taken(static_cast<size_t>(cells) * static_cast<size_t>(cells), false);
  std::vector<bool> first(places.size(), false);
  for (size_t i = 0; i < places.size(); ++i) {  // places run largest first
    const size_t c = static_cast<size_t>(cellOf(places[i]));
    if (!taken[c]) taken[c] = first[i] = true;
  }
  std::vector<Place> ordered;
  ordered.reserve(places.size());
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < places.size(); ++i)
      if (first[i] == (pass == 0)) ordered.push_back(places[i]);
  places = std::move(ordered);
  return static_cast<size_t>(std::count(first.begin(), first.end(), true));
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(std::vector<Place> places, const LabelRules& rules) {
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.rank > b.rank; });
  // Only when the places outnumber the labels does any need to give way.
  const size_t leaders = places.size() > rules.maxLabels ? LargestOfEachCellFirst(places, rules.spreadCells) : 0;
  std::vector<PlacedLabel> placed;
  for (size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    if (placed.size() >= rules.maxLabels) break;
    PlacedLabel l{LabelName(p.name, rules.nameWidth), p.lat, p.lon, 0};
    if (l.name.empty()) continue;
    // The largest town of its cell shows one range further out than its
    // size alone would let it: a wide view of an empty land names its town.
    double top = std::min(RangeForRank(p.rank) * (i < leaders ? 2 : 1), rules.topRange);
    // Both labels show at ranges up to the smaller of the two; boxes grow
    // as the range grows, so that range is where they collide first.
    for (double r = std::exp2(std::floor(std::log2(top) + 1e-9)); r >= rules.minRange; r /= 2) {
      bool clear = true;
      for (const PlacedLabel& q : placed) {
        double both = std::min(r, q.range);
        if (Overlap(LabelBox(l, both), LabelBox(q, both))) {
          clear = false;
          break;
        }
      }
      if (clear) {
        l.range = r;
        break;
      }
    }
    if (l.range > 0) placed.push_back(std::move(l));
  }
  return placed;
}

}  // namespace kv::mapbuild
