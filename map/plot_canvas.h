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

// What one station's drawing would do to the drawing page, call by call,
// in blocks of pixels clipped to the page.
struct PlotFootprint {
  struct Call {
    PixelRect writes;  // what it may draw over
    PixelRect reads;   // what it looks at (a symbol's fills, a flood fill)
    PixelRect covers;  // what it draws over whole (a label's text cells)
  };
  static constexpr int kMaxCalls = 16;
  std::array<Call, kMaxCalls> calls;  // the first callCount of them
  int callCount = 0;
  bool overflow = false;  // more calls than kept: the last one holds the rest
  bool moved = false;     // a call that leaves the pen's last point
  bool printed = false;   // a label (it leaves the text cursor)
  bool symbol = false;    // a symbol (it leaves the drawing strings' angle)
  bool coloured = false;  // a call that leaves the drawing strings' colour (a label does too)
  Call& Add();
  // Empty again, for the next station.
  void Clear() {
    callCount = 0;
    overflow = moved = printed = symbol = coloured = false;
  }
};

// The reach of a symbol, measured on the cache's scratch screen the first
// time it is asked for in like's mode and this style.
const SymbolReach& ReachOf(SymbolReachCache& cache, const Screen& like, const SymbolStyle& style, char code,
                           float course, int colour);

class PlotCanvas {
 public:
  // Draws onto the screen; calls whose bit is set in skip (the first
  // call bit 0) are left out.
  explicit PlotCanvas(Screen& s, uint32_t skip = 0) : s_(s), skip_(skip) {}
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
  void Label(int row, int col, std::string_view text, int colour);

 private:
  PixelRect OnPage(const PixelRect& r) const;
  // Counts a call: true when it is to be drawn.
  bool Drawing();

  Screen& s_;
  uint32_t skip_ = 0;
  int call_ = 0;
  PlotFootprint* footprint_ = nullptr;
  SymbolReachCache* reaches_ = nullptr;
};

// Pixels of the drawing page whose colour still matters: it shows in the
// end picture, or a drawing still to come looks at it. Drawing only over
// pixels that do not matter changes nothing that is seen.
class NeededPixels {
 public:
  // Every pixel needed, on a page of text cells cellHeight rows high.
  NeededPixels(int height, int cellHeight);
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
  // f(cell index) for the text cells the block meets; a true answer stops.
  template <typename F>
  void ForCells(const PixelRect& r, F f) const;
  int height_;
  int cellHeight_;
  std::vector<uint64_t> bits_;  // a bit a pixel, kWords words a row
  std::vector<uint8_t> cells_;  // whether a text cell holds any needed pixel
};

}  // namespace kv
