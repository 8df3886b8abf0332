/*
 * Runs a station's drawing calls in one of two ways: onto the screen, or as blocks of pixels they
 * may write, read or cover. Measuring takes one footprint slot per call up to the limit, and
 * drawing counts the calls in the same way, so slot i and bit i of skip mean the same call.
 * Symbols get their blocks from ReachOf, which measures them on a scratch screen and keeps the
 * result. NeededPixels then tracks which pixels still matter: Need and Cover change the marks,
 * AnyIn asks whether a block holds one.
 */
#include "map/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// Far coordinates are brought within reach of an int before clipping.
int Near(double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); }

}  // namespace

// Hands out a blank slot, so nothing from an earlier station is left in it. Past the limit the
// last slot is shared: its writes and reads grow with the further calls, and overflow tells that
// they no longer belong to one call.
PlotFootprint::Call& PlotFootprint::Add() {
  if (callCount < kMaxCalls) return calls[static_cast<size_t>(callCount++)] = Call{};
  overflow = true;
  return calls[kMaxCalls - 1];
}

// The reference points into the cache. It stays good while entries are added, but a later call
// with another mode or style clears the map and ends it.
const SymbolReach& ReachOf(SymbolReachCache& cache, const Screen& like, const SymbolStyle& style, char code,
                           float course, int colour) {
  // The range sizes only codes that are never measured: a zoom keeps the reaches.
  if (like.Mode() != cache.mode || style.aspect != cache.aspect || style.wxSymbols != cache.wxSymbols ||
      style.tinted != cache.tinted) {
    cache.reaches.clear();
    cache.mode = like.Mode();
    cache.aspect = style.aspect;
    cache.wxSymbols = style.wxSymbols;
    cache.tinted = style.tinted;
    // The scratch screen gets its mode only when it is made, so a new mode needs a new screen.
    cache.scratch.reset();
  }
  static const SymbolReach kWholePage{SymbolReach::kAnywhere, SymbolReach::kAnywhere};
  // The key has 16 bits for the colour. One that does not fit could run into the course bits, so
  // it gets the widest reach and is not stored.
  if (colour < 0 || colour > 0xFFFF) return kWholePage;
  // Only the turned symbols depend on the course.
  const float turn = code == '\'' || code == '^' ? course : 0;
  uint32_t turnBits;
  std::memcpy(&turnBits, &turn, sizeof turnBits);
  // Code in bits 0-7, colour in 8-23, course from 32 up: '^' (94) in colour 14 gives 14 * 256 + 94
  // = 3678 in the low half. As raw bits even a NaN course finds its entry again, which a float
  // comparison would prevent.
  const uint64_t key = static_cast<uint8_t>(code) | static_cast<uint64_t>(colour) << 8 | static_cast<uint64_t>(turnBits) << 32;
  auto it = cache.reaches.find(key);
  if (it != cache.reaches.end()) return it->second;
  if (!cache.scratch) {
    cache.scratch = std::make_shared<Screen>();
    cache.scratch->SetMode(cache.mode == 0 ? 9 : cache.mode);
  }
  return cache.reaches.emplace(key, MeasureSymbol(*cache.scratch, style, code, course, colour)).first->second;
}

PixelRect PlotCanvas::OnPage(const PixelRect& r) const {
  if (r.Empty()) return r;
  PixelRect c{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, kScreenWidth - 1), std::min(r.y2, s_.Height() - 1)};
  return c.Empty() ? PixelRect{} : c;
}

// Skipped calls are counted too, or the later bits would slip onto the wrong calls. From the 33rd
// call on skip has no bit left, and a shift that wide is undefined, so those calls are drawn.
bool PlotCanvas::Drawing() {
  const int call = call_++;
  return call >= 32 || !(skip_ >> call & 1);
}

void PlotCanvas::Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  if (!Measuring()) {
    if (Drawing()) s_.Line(x1, y1, x2, y2, colour, pattern);
    return;
  }
  footprint_->moved = true;
  // The bounding box stands for the line whatever its pattern. It may hold pixels the line leaves
  // alone, so it counts as writes and not as covers.
  footprint_->Add().writes.Add(OnPage(PixelRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}));
}

void PlotCanvas::Circle(double cx, double cy, double radius, int colour) {
  if (!Measuring()) {
    if (Drawing()) s_.Circle(cx, cy, radius, colour);
    return;
  }
  // The slot is taken before the test, so that a circle which draws nothing still keeps the
  // numbering in step with Drawing().
  PlotFootprint::Call& call = footprint_->Add();
  // The screen draws nothing, and leaves the pen, for a centre it cannot place.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || std::fabs(cx) > 1e9 ||
      std::fabs(cy) > 1e9)
    return;
  footprint_->moved = true;
  // The mode's aspect is below 1: no pixel lies further than the radius
  // (and its rounding) from the centre either way.
  const double r = std::fabs(radius) + 2;
  call.writes.Add(OnPage(PixelRect{Near(cx - r), Near(cy - r), Near(cx + r), Near(cy + r)}));
}

void PlotCanvas::Paint(int x, int y, int fillColour, int borderColour) {
  if (!Measuring()) {
    if (Drawing()) s_.Paint(x, y, fillColour, borderColour);
    return;
  }
  footprint_->moved = true;
  const PixelRect page{0, 0, kScreenWidth - 1, s_.Height() - 1};
  PlotFootprint::Call& call = footprint_->Add();
  // Where a flood fill stops depends on the pixels it meets, which are not known while measuring,
  // so the whole page counts as written and read.
  call.writes.Add(page);
  call.reads.Add(page);
}

void PlotCanvas::Symbol(const SymbolStyle& style, const std::string& code, float course, float speed, float x,
                        float y, int colour, float extra) {
  if (!Measuring()) {
    if (Drawing()) DrawSymbolOn(s_, style, code, course, speed, x, y, colour, extra);
    return;
  }
  PlotFootprint::Call& call = footprint_->Add();
  if (code.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
  footprint_->moved = footprint_->symbol = true;
  const SymbolReach& reach = ReachOf(*reaches_, s_, style, code[0], course, colour);
  const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
  call.writes.Add(OnPage(reach.writes.Moved(px, py)));
  call.reads.Add(OnPage(reach.reads.Moved(px, py)));
  footprint_->coloured |= reach.drawColour >= 0;
}

void PlotCanvas::Label(int row, int col, std::string_view text, int colour) {
  if (!Measuring()) {
    if (!Drawing()) return;
    const int fg = s_.Foreground(), bg = s_.Background();
    s_.Color(colour);
    s_.Locate(row, col);
    s_.Print(text);
    s_.Color(fg, bg);
    return;
  }
  PlotFootprint::Call& call = footprint_->Add();
  footprint_->printed = footprint_->coloured = true;
  // Bells take no cell; the row ends at the last column.
  const int cells = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != '\a'; }));
  // Row 3, column 5, four characters and cells 14 high give last = 8 and the block x 32-63, y
  // 28-41. An empty text gives last = col - 1: no block, though it still counts as printed.
  const int last = std::min(col + cells - 1, kTextColumns);
  if (last < col) return;
  const int h = s_.CellHeight();
  const PixelRect r = OnPage(PixelRect{(col - 1) * 8, (row - 1) * h, last * 8 - 1, row * h - 1});
  call.writes.Add(r);
  call.covers = r;
}

// Rounding up keeps a partial bottom row of cells: 480 rows in cells of 14 make 35. The members
// are set in the order they are declared, so cellHeight_ is ready, and at least 1, when it
// divides.
NeededPixels::NeededPixels(int height, int cellHeight)
    : height_(height),
      cellHeight_(std::max(cellHeight, 1)),
      bits_(static_cast<size_t>(height) * kWords, ~0ull),
      cells_(static_cast<size_t>((height + cellHeight_ - 1) / cellHeight_) * kTextColumns, 1) {}

// Clips the block to the page, then goes down one column of 64-pixel words before taking the next.
// For x 10 to 70 the masks are bits 10-63 of word 0 and bits 0-6 of word 1. A mask ending at bit
// 63 is made apart, because a shift by 64 is undefined.
template <typename F>
void NeededPixels::ForWords(int height, const PixelRect& r, F f) {
  const int y1 = std::max(r.y1, 0), y2 = std::min(r.y2, height - 1);
  const int x1 = std::max(r.x1, 0), x2 = std::min(r.x2, kScreenWidth - 1);
  if (x1 > x2 || y1 > y2) return;
  const int w1 = x1 / 64, w2 = x2 / 64;
  for (int w = w1; w <= w2; ++w) {
    const int lo = w == w1 ? x1 % 64 : 0, hi = w == w2 ? x2 % 64 : 63;
    const uint64_t mask = (hi == 63 ? ~0ull : ((1ull << (hi + 1)) - 1)) & ~((1ull << lo) - 1);
    for (int y = y1; y <= y2; ++y)
      if (f(static_cast<size_t>(y) * kWords + static_cast<size_t>(w), mask)) return;
  }
}

template <typename F>
void NeededPixels::ForCells(const PixelRect& r, F f) const {
  const int y1 = std::max(r.y1, 0), y2 = std::min(r.y2, height_ - 1);
  const int x1 = std::max(r.x1, 0), x2 = std::min(r.x2, kScreenWidth - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int row = y1 / cellHeight_; row <= y2 / cellHeight_; ++row)
    for (int col = x1 / 8; col <= x2 / 8; ++col)
      if (f(static_cast<size_t>(row) * kTextColumns + static_cast<size_t>(col))) return;
}

bool NeededPixels::AnyIn(const PixelRect& r) const {
  // At a wide range most text cells asked about hold nothing needed any more.
  bool maybe = false;
  // A zero cell promises that none of its bits is set, so this quick look can settle a no. A set
  // cell settles nothing, since its needed pixel may lie outside r.
  ForCells(r, [&](size_t i) { return maybe = cells_[i] != 0; });
  if (!maybe) return false;
  bool any = false;
  ForWords(height_, r, [&](size_t i, uint64_t mask) { return any = (bits_[i] & mask) != 0; });
  return any;
}

// Cover undoes these marks for the same pixels, so the order of the two calls matters.
void NeededPixels::Need(const PixelRect& r) {
  ForWords(height_, r, [&](size_t i, uint64_t mask) {
    bits_[i] |= mask;
    return false;
  });
  ForCells(r, [&](size_t i) {
    cells_[i] = 1;
    return false;
  });
}

void NeededPixels::Cover(const PixelRect& r) {
  ForWords(height_, r, [&](size_t i, uint64_t mask) {
    bits_[i] &= ~mask;
    return false;
  });
  // The cells are looked at after the bits are cleared: one that is only partly covered may still
  // hold needed pixels and must stay marked.
  ForCells(r, [&](size_t i) {
    const int row = static_cast<int>(i / kTextColumns), col = static_cast<int>(i % kTextColumns);
    const size_t word = static_cast<size_t>(col / 8);
    // A cell is 8 pixels wide, one byte of a word: column 10 is in word 1, shifted by 16.
    const int shift = (col % 8) * 8;
    uint64_t any = 0;
    for (int y = row * cellHeight_; y < std::min((row + 1) * cellHeight_, height_); ++y)
      any |= bits_[static_cast<size_t>(y) * kWords + word] >> shift & 0xFF;
    cells_[i] = any != 0;
    return false;
  });
}

}  // namespace kv
