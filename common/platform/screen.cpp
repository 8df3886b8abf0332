// The screen: modes, pages, text cells and screenshots. The graphics
// primitives are in screen_draw.cpp, the drawing strings in
// screen_turtle.cpp.
#include "common/platform/screen.h"

#include <algorithm>
#include <cstring>

#include "common/platform/font.h"
#include "common/platform/png_file.h"

namespace kv {

namespace {

// 43 rows of 8 lines take 344 of a 350-line page. The text shadow and cell tables have this size
// in each layout, so a change of rows needs no new storage.
constexpr int kMaxTextRows = 43;

const uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

uint32_t PaletteRgb(int colour) { return kPalette[colour & 15]; }

Screen::Screen(ScreenCaps caps) : caps_(caps) {
  for (int p = 0; p < 2; ++p) {
    pages_[p].assign(size_t(kScreenWidth) * height_, kBlack);
    text_[p].assign(kMaxTextRows, std::string(kTextColumns, ' '));
    rowEpoch_[p].assign(kMaxTextRows, 0);
    cells_[p].assign(size_t(kMaxTextRows) * kTextColumns, CellShown{});
    // The records in cells_ start with epoch 0. Marking gives each row an epoch of at least 1, so
    // no cell passes for already drawn.
    MarkAllRows(p);
  }
  const size_t cells = size_t(kMaxTextRows) * kTextColumns;
  cellOrder_.assign(cells, 0);
  cellColours_.assign(cells, 0);
  rowWaiting_.assign(kMaxTextRows, 0);
  waitingCells_.reserve(cells);
  lastX_ = kScreenWidth / 2;
  lastY_ = height_ / 2;
}

bool Screen::SetMode(int mode) {
  switch (mode) {
    case 9:
      if (!caps_.mode9) return false;
      height_ = 350;
      break;
    case 8:
      if (!caps_.mode8) return false;
      height_ = 200;
      break;
    case 2:
      if (!caps_.mode2) return false;
      height_ = 200;
      break;
    case 0:
      height_ = 350;
      break;
    default:
      return false;
  }
  Settle();
  mode_ = mode;
  rows_ = 25;
  drawPage_ = shownPage_ = 0;
  for (int p = 0; p < 2; ++p) {
    pages_[p].assign(size_t(kScreenWidth) * height_, kBlack);
    ClearPage(p);
  }
  curRow_ = curCol_ = 1;
  lastX_ = kScreenWidth / 2;
  lastY_ = height_ / 2;
  Touch();
  return true;
}

bool Screen::SetTextRows(int rows) {
  if (rows != 25 && rows != 43) return false;
  if (rows == 43 && (!caps_.rows43 || height_ != 350)) return false;
  // Waiting cells were printed for the old layout. They must be drawn before rows_ changes,
  // because CellHeight() depends on it.
  Settle();
  rows_ = rows;
  ClearPage(0);
  ClearPage(1);
  curRow_ = curCol_ = 1;
  Touch();
  return true;
}

// 25 rows of 14 lines fill 350 exactly, and 25 rows of 8 fill 200; 43 rows of 8 leave the last 6
// lines of 350 outside the grid.
int Screen::CellHeight() const { return height_ == 350 && rows_ == 25 ? 14 : 8; }

bool Screen::HasSecondPage() const { return caps_.secondPage && mode_ == 9; }

bool Screen::SetPages(int drawPage, int shownPage) {
  // Both pages are checked before either is set, so a refusal changes nothing.
  auto valid = [&](int p) { return p == 0 || (p == 1 && HasSecondPage()); };
  if (!valid(drawPage) || !valid(shownPage)) return false;
  // Pending drawing carries no page number; it belongs to whatever drawPage_ is, so it has to be
  // drawn before the page changes.
  if (drawPage != drawPage_) Settle();
  drawPage_ = drawPage;
  if (shownPage_ != shownPage) Touch();
  shownPage_ = shownPage;
  return true;
}

// Out-of-range positions are pulled to the nearest cell. This also brings back a cursor left at
// column 81 by a full row.
void Screen::Locate(int row, int col) {
  curRow_ = std::clamp(row, 1, rows_);
  curCol_ = std::clamp(col, 1, kTextColumns);
}

void Screen::Color(int fg, int bg) {
  fg_ = fg;
  drawColour_ = fg;
  if (bg >= 0) bg_ = bg;
}

namespace {

// The eight pixels of a glyph row as byte masks, one table for all glyphs.
struct RowMasks {
  uint64_t mask[256];
  RowMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      uint64_t m = 0;
      // The leftmost pixel (bit 0x80) goes to the lowest byte, which a little-endian machine
      // stores first, so DrawCell can copy eight pixels at once. Bits 0xC0 give
      // 0x000000000000FFFF: the two left pixels set.
      for (int b = 0; b < 8; ++b)
        if (bits & (0x80 >> b)) m |= uint64_t(0xFF) << (8 * b);
      mask[bits] = m;
    }
  }
};
const RowMasks kRowMasks;

}  // namespace

void Screen::MarkRows(int64_t y0, int64_t y1) {
  Settle();
  const int h = CellHeight();
  const int64_t top = std::max<int64_t>(y0, 0) / h, bottom = std::min<int64_t>(y1, height_ - 1) / h;
  std::vector<uint64_t>& epochs = rowEpoch_[drawPage_];
  for (int64_t r = top; r <= bottom && r < int64_t(epochs.size()); ++r) epochs[size_t(r)] = ++epochCount_;
}

void Screen::MarkAllRows(int page) {
  Settle();
  // The count only rises, so a row does not get back an epoch that an older cell record still
  // holds.
  for (uint64_t& e : rowEpoch_[page]) e = ++epochCount_;
}

void Screen::DrawCell(int row, int col, unsigned char ch, uint8_t fg, uint8_t bg) {
  // A cell that already shows this character in these colours, with no
  // other drawing over its row since, is left as it is.
  CellShown& shown = cells_[drawPage_][size_t(row - 1) * kTextColumns + size_t(col - 1)];
  const uint64_t epoch = rowEpoch_[drawPage_][size_t(row - 1)];
  if (shown.epoch == epoch && shown.ch == ch && shown.fg == fg && shown.bg == bg) return;
  shown = CellShown{epoch, ch, fg, bg};
  const int h = CellHeight();
  const uint8_t* glyph = font::Glyph(ch, h);
  const int x0 = (col - 1) * 8, y0 = (row - 1) * h;
  // The multiplication repeats the colour in all eight bytes: colour 7 becomes 0x0707070707070707.
  const uint64_t fgBytes = 0x0101010101010101ull * fg, bgBytes = 0x0101010101010101ull * bg;
  uint8_t* pixels = pages_[drawPage_].data();
  const int rows = std::min(h, height_ - y0);
  for (int r = 0; r < rows; ++r) {
    const uint64_t m = kRowMasks.mask[glyph[r]];
    const uint64_t line = (fgBytes & m) | (bgBytes & ~m);
    std::memcpy(pixels + size_t(y0 + r) * kScreenWidth + size_t(x0), &line, 8);
  }
}

void Screen::DeferBox(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern) {
  const uint32_t order = NextOrder();  // first: it may draw what waits
  for (auto it = pendingBoxes_.begin(); it != pendingBoxes_.end(); ++it) {
    // The colour is not compared: a box with the same corners and pattern covers the same pixels,
    // so the new one hides the old whatever its colour.
    if (it->x1 == x1 && it->y1 == y1 && it->x2 == x2 && it->y2 == y2 && it->pattern == pattern) {
      pendingBoxes_.erase(it);
      break;
    }
  }
  pendingBoxes_.push_back(PendingBox{order, x1, y1, x2, y2, c, pattern});
  pending_ = true;
  // Many different boxes are drawn now rather than searched through.
  if (pendingBoxes_.size() > 32) DrawPending();
}

void Screen::DrawPending() {
  // Cleared first: the drawing below goes through Drawing() again.
  pending_ = false;
  std::vector<uint16_t> cells;
  cells.swap(waitingCells_);
  // Only rows flagged by Print are searched. A cell index is at most 43 x 80 - 1 = 3439, which
  // fits the 16-bit list.
  for (size_t row = 0; row < rowWaiting_.size(); ++row) {
    if (!rowWaiting_[row]) continue;
    rowWaiting_[row] = 0;
    for (size_t at = row * kTextColumns; at < (row + 1) * kTextColumns; ++at) {
      if (cellOrder_[at] != 0) cells.push_back(uint16_t(at));
    }
  }
  std::vector<PendingBox> boxes;
  boxes.swap(pendingBoxes_);
  std::sort(cells.begin(), cells.end(), [&](uint16_t a, uint16_t b) {
    return cellOrder_[a] != cellOrder_[b] ? cellOrder_[a] < cellOrder_[b] : a < b;
  });
  size_t nextBox = 0;
  for (uint16_t at : cells) {
    // Two ordered lists are merged: boxes older than this cell come first. With a box at 1, a
    // Print at 2 and a box at 3, the text covers the first box and the last box covers the text.
    for (; nextBox < boxes.size() && boxes[nextBox].order < cellOrder_[at]; ++nextBox) {
      const PendingBox& b = boxes[nextBox];
      DrawBox(b.x1, b.y1, b.x2, b.y2, b.colour, b.pattern);
    }
    const size_t row = at / kTextColumns, col = at % kTextColumns;
    // The shadow still holds the waiting character because scrolling and clearing settle before
    // they change it.
    const auto ch = static_cast<unsigned char>(text_[drawPage_][row][col]);
    DrawCell(int(row) + 1, int(col) + 1, ch, uint8_t(cellColours_[at]), uint8_t(cellColours_[at] >> 8));
    cellOrder_[at] = 0;
  }
  for (; nextBox < boxes.size(); ++nextBox) {
    const PendingBox& b = boxes[nextBox];
    DrawBox(b.x1, b.y1, b.x2, b.y2, b.colour, b.pattern);
  }
  pendingOrder_ = 0;
  // The lists' storage serves again.
  cells.clear();
  waitingCells_.swap(cells);
  boxes.clear();
  pendingBoxes_.swap(boxes);
}

uint32_t Screen::NextOrder() {
  // At the limit everything waiting is drawn and the count restarts, so the next number is 1. Zero
  // is not handed out, since in cellOrder_ it means that nothing waits.
  if (pendingOrder_ == UINT32_MAX) DrawPending();
  return ++pendingOrder_;
}

void Screen::Print(std::string_view text) {
  Touch();
  // A full row leaves the cursor at column 81, where further text is dropped until Locate, a new
  // line or a clear moves it.
  if (curCol_ > kTextColumns) return;
  // Bell characters print nothing and take no column.
  char kept[kTextColumns];
  if (text.find('\a') != std::string_view::npos) {
    size_t n = 0;
    for (char c : text) {
      if (c == '\a') continue;
      // No row can take more than 80 characters, so the rest of a longer text need not be copied.
      if (n == sizeof kept) break;
      kept[n++] = c;
    }
    text = std::string_view(kept, n);
  }
  const size_t first = size_t(curCol_ - 1);
  // Text past the right edge is cut: ten characters at column 78 keep three.
  const size_t n = std::min(text.size(), size_t(kTextColumns) - first);
  if (n == 0) return;
  // The colours as the mode stores them, the same for every cell.
  const uint8_t fg = uint8_t(MapColour(fg_));
  uint8_t bg = uint8_t(MapColour(bg_));
  if (mode_ == 2) bg = (fg == kBlack && bg != kBlack) ? kWhite : kBlack;
  const size_t row = size_t(curRow_ - 1);
  const size_t at = row * kTextColumns + first;
  // Taken before the shadow and colours are written, because it may draw the waiting cells, which
  // reads both.
  const uint32_t order = NextOrder();
  std::memcpy(text_[drawPage_][row].data() + first, text.data(), n);
  // Foreground 7 on background 1 is stored as 0x0107, which DrawPending splits again.
  std::fill_n(cellColours_.begin() + std::ptrdiff_t(at), n, uint16_t(fg | bg << 8));
  std::fill_n(cellOrder_.begin() + std::ptrdiff_t(at), n, order);
  rowWaiting_[row] = 1;
  pending_ = true;
  curCol_ += int(n);
}

void Screen::PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void Screen::NewLine() {
  curCol_ = 1;
  // When a scroll happens the cursor row stays, since the freed row is the one to print on next.
  if (curRow_ >= rows_) {
    ScrollUp(rows_);
  } else if (curRow_ == rows_ - 1) {
    ScrollUp(rows_ - 1);
  } else {
    ++curRow_;
  }
  Touch();
}

void Screen::ScrollUp(int lastRow) {
  const int h = CellHeight();
  // Drawing() settles first, so waiting text reaches its old row before pixels and shadow move.
  std::vector<uint8_t>& page = Drawing();
  const size_t rowBytes = size_t(h) * kScreenWidth;
  const size_t areaEnd = std::min(size_t(lastRow) * rowBytes, page.size());
  // The pixels move but the cell records do not, so new epochs keep DrawCell from skipping cells
  // that now show something else.
  MarkAllRows(drawPage_);
  // With 24 rows of 14 lines, a row is 8960 bytes and 206080 bytes move up. The ranges overlap,
  // but a forward copy to a lower place is sound.
  if (areaEnd > rowBytes) std::copy(page.begin() + rowBytes, page.begin() + areaEnd, page.begin());
  if (areaEnd >= rowBytes) std::fill(page.begin() + (areaEnd - rowBytes), page.begin() + areaEnd, kBlack);
  std::vector<std::string>& text = text_[drawPage_];
  for (int r = 0; r + 1 < lastRow; ++r) text[size_t(r)] = text[size_t(r) + 1];
  if (lastRow >= 1) text[size_t(lastRow) - 1].assign(kTextColumns, ' ');
}

void Screen::ClearPage(int page) {
  // Cells still waiting would otherwise be drawn after the clear, as blanks in their old
  // background colour.
  Settle();
  std::fill(pages_[page].begin(), pages_[page].end(), kBlack);
  MarkAllRows(page);
  for (std::string& row : text_[page]) row.assign(kTextColumns, ' ');
}

void Screen::ClearUntouched() {
  Settle();
  // MapColour yields 0 to 15, so 16 cannot be mistaken for a drawn pixel. The text shadow is left
  // as it was.
  std::fill(pages_[drawPage_].begin(), pages_[drawPage_].end(), uint8_t(kUntouched));
  MarkAllRows(drawPage_);
  Touch();
}

void Screen::Cls() {
  ClearPage(drawPage_);
  curRow_ = curCol_ = 1;
  lastX_ = kScreenWidth / 2;
  lastY_ = height_ / 2;
  Touch();
}

std::string Screen::TextRow(int row) const { return TextRow(drawPage_, row); }

std::string Screen::TextRow(int page, int row) const {
  // Rows up to 43 can be read in a 25-row layout too; anything outside gives a blank row instead
  // of an error.
  if (page < 0 || page > 1 || row < 1 || row > kMaxTextRows) return std::string(kTextColumns, ' ');
  return text_[page][size_t(row - 1)];
}

const std::vector<uint8_t>& Screen::Page(int page) const {
  // The shadow is current as soon as Print returns, but pixels are not, so whoever reads them has
  // to settle first.
  Settle();
  return pages_[page == 1 ? 1 : 0];
}

bool Screen::WritePng(const std::string& path, int page) const {
  if (page < 0) page = shownPage_;
  std::vector<uint32_t> palette(kPalette, kPalette + 16);
  Settle();
  return WriteIndexedPng(path, kScreenWidth, height_, Page(page).data(), palette);
}

bool Screen::EncodePng(std::string* out, int page) const {
  if (page < 0) page = shownPage_;
  std::vector<uint32_t> palette(kPalette, kPalette + 16);
  Settle();
  return EncodeIndexedPng(kScreenWidth, height_, Page(page).data(), palette, out);
}

}  // namespace kv
