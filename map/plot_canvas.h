// Where a station's drawing goes. Drawn, it goes onto the screen; measured,
// only the blocks of pixels it would draw over and look at are kept, so a
// full replot can leave out the stations that later ones cover.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/screen.h"
#include "map/symbols.h"

namespace kv {

// What one station's drawing would do to the drawing page, in blocks of
// pixels clipped to the page.
struct PlotFootprint {
  static constexpr int kMaxWrites = 8;
  std::array<PixelRect, kMaxWrites> writes{};  // what it may draw over
  int writeCount = 0;
  PixelRect reads;  // what it looks at (its fills, a flood fill)
  PixelRect label;  // text cells it prints, each one whole
  bool drew = false;     // anything at all given to the screen
  bool printed = false;  // a label (it leaves the text cursor)
  bool symbol = false;   // a symbol (its drawing strings leave the pen's colour and angle)
  // Past the last block, the last one grows to take in the rest.
  void Write(const PixelRect& r);
};

// The reach of a symbol, measured on the cache's scratch screen the first
// time it is asked for in like's mode and this style.
const SymbolReach& ReachOf(SymbolReachCache& cache, const Screen& like, const SymbolStyle& style, char code,
                           float course, int colour);

class PlotCanvas {
 public:
  // Draws onto the screen.
  explicit PlotCanvas(Screen& s) : s_(s) {}
  // Measures into footprint.
  PlotCanvas(Screen& s, PlotFootprint& footprint, SymbolReachCache& reaches)
      : s_(s), footprint_(&footprint), reaches_(&reaches) {}

  bool Measuring() const { return footprint_ != nullptr; }

  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  // A whole circle in the mode's aspect.
  void Circle(double cx, double cy, double radius, int colour);
  void Paint(int x, int y, int fillColour, int borderColour);
  void Symbol(const SymbolStyle& style, const std::string& code, float course, float speed, float x, float y,
              int colour, float extra);
  // text at (row, col) in colour on the present background; the screen's
  // colours stay as they were.
  void Label(int row, int col, const std::string& text, int colour);

 private:
  PixelRect OnPage(const PixelRect& r) const;
  void Wrote(const PixelRect& r);

  Screen& s_;
  PlotFootprint* footprint_ = nullptr;
  SymbolReachCache* reaches_ = nullptr;
};

// Pixels of the drawing page whose colour still matters: it shows in the
// end picture, or a drawing still to come looks at it. Drawing only over
// pixels that do not matter changes nothing that is seen.
class NeededPixels {
 public:
  explicit NeededPixels(int height);  // every pixel needed
  bool AnyIn(const PixelRect& r) const;
  void Need(const PixelRect& r);
  // Drawn over whole by a later drawing: what was there before does not matter.
  void Cover(const PixelRect& r);

 private:
  static constexpr int kWords = kScreenWidth / 64;
  // f(word index, bit mask) for the words of the block, row by row; a
  // true answer stops.
  template <typename F>
  static void ForWords(int height, const PixelRect& r, F f);
  int height_;
  std::vector<uint64_t> bits_;
};

}  // namespace kv
