// The screen: two indexed-colour graphics pages with text printed onto them.
//
// All drawing is our own code over an in-memory framebuffer, so it is the
// same in the window, in headless runs and in tests. A display backend
// (display.h) shows the visible page. Coordinates are pixels of the current
// mode; text rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pixel loops of the drawing primitives are left out of a fuzz build's
// coverage: their branches say nothing about the input and tracing their
// comparisons took most of a fuzz run's time.
#if defined(__clang__) && __clang_major__ >= 13
#define KIVO_NO_FUZZ_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KIVO_NO_FUZZ_COVERAGE
#endif

namespace kv {

constexpr int kScreenWidth = 640;
constexpr int kTextColumns = 80;

// What the display hardware accepts; options such as --screen-modes 8,2
// take modes away so the start-up fall-backs can be exercised.
struct ScreenCaps {
  bool mode9 = true;       // 640x350, 16 colours, two pages
  bool mode8 = true;       // 640x200, 16 colours
  bool mode2 = true;       // 640x200, 2 colours
  bool rows43 = true;      // 80x43 text layout
  bool secondPage = true;  // a second graphics page
};

// A saved block of pixels (Get) to draw back (Put).
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major colour indexes
};

enum class PutMode { Pset, Xor };

// A block of pixels between two corners, both included; empty when a
// corner lies beyond the other.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x1 > x2 || y1 > y2; }
  // Grows to take in another block.
  void Add(const PixelRect& r) {
    if (r.Empty()) return;
    if (Empty()) {
      *this = r;
      return;
    }
    x1 = x1 < r.x1 ? x1 : r.x1;
    y1 = y1 < r.y1 ? y1 : r.y1;
    x2 = x2 > r.x2 ? x2 : r.x2;
    y2 = y2 > r.y2 ? y2 : r.y2;
  }
  void Add(int x, int y) { Add(PixelRect{x, y, x, y}); }
  PixelRect Moved(int dx, int dy) const { return Empty() ? *this : PixelRect{x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
};

// RGB of the standard 16-colour palette, 0 black ... 15 white.
uint32_t PaletteRgb(int colour);

// The palette's colours by name. Plain ints, as the drawing calls take
// them: the upper eight are the lower eight brightened (kLightRed is
// kRed + 8), which the dimmed map features rely on.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

class Screen {
 public:
  explicit Screen(ScreenCaps caps = {});

  const ScreenCaps& Caps() const { return caps_; }

  // Modes: 9, 8, 2 (graphics) or 0 (text only, as when the screen dozes).
  // Returns false, changing nothing, when the mode is refused. Setting a
  // mode clears both pages and resets to 25 rows, page 0, the text cursor
  // home and the last point to the centre. Mode 2 has two colours: every
  // colour above 0 draws as 15. Mode 0 keeps a 640x350 page in 8x14 cells
  // (8x8 with 43 rows) so what it prints can be shown; graphics still draw
  // on it as in mode 9. A new Screen starts in mode 0.
  bool SetMode(int mode);
  int Mode() const { return mode_; }
  int Height() const { return height_; }  // 350 or 200

  // Text layout of 25 or 43 rows; false when refused (43 rows need the
  // 350-line page and the rows43 capability). A new layout clears both
  // pages and their text shadows and puts the cursor home.
  bool SetTextRows(int rows);
  int TextRows() const { return rows_; }
  int CellHeight() const;  // pixel rows per text row

  // Drawing page and shown page; false when page 1 is asked for without a
  // second page (only mode 9 has one, and only with the secondPage
  // capability).
  bool HasSecondPage() const;
  bool SetPages(int drawPage, int shownPage);
  int DrawPage() const { return drawPage_; }
  int ShownPage() const { return shownPage_; }

  // Text, printed onto the drawing page in the cell grid.
  void Locate(int row, int col);
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  // bg < 0 keeps the background colour. The foreground also becomes the
  // colour of the drawing strings, until a C command changes it. Text cells
  // are painted in bg (in mode 2: white on black, or black on white when
  // fg is 0 and bg is not).
  void Color(int fg, int bg = -1);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  // Prints at the cursor and advances it; stops at column 80 (no wrap).
  // Every byte is a code page 437 character, except the bell (7), which
  // takes no cell (the sound is the caller's).
  void Print(std::string_view text);
  // Prints text and ends the line, as a PRINT statement does: the cursor
  // goes to column 1 of the next row. A new line from row TextRows() - 1
  // scrolls rows 1 to TextRows() - 1 up by one (the bottom row, the status
  // row, stays); from the bottom row the whole page scrolls. Scrolling
  // moves the pixels and the text shadow of the drawing page, and the
  // freed row is cleared to colour 0.
  void PrintLine(std::string_view text);
  void NewLine();
  // Clears the drawing page to colour 0 and its text shadow; cursor home,
  // last point to the centre.
  void Cls();
  // The text shadow: what was last printed in each cell of the drawing
  // page (spaces where nothing was), 80 characters a row.
  std::string TextRow(int row) const;
  std::string TextRow(int page, int row) const;

  // Graphics on the drawing page. Every primitive clips to the page and
  // moves the last point referenced, as the drawing strings expect.
  void PSet(int x, int y, int colour);
  // PSet of every point in order, at the cost of one drawing call.
  void PSetAll(const std::vector<std::pair<int, int>>& points, int colour);
  int Point(int x, int y) const;  // colour at (x, y) of the drawing page, -1 outside
  // Lines include both ends and cover the same pixels whichever way round
  // they are drawn. The pattern's bits, most significant first, tell pixel
  // by pixel from (x1, y1) whether to draw (a clear bit leaves the pixel);
  // a Box carries the pattern on round its sides.
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  void Box(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  // Circle, ellipse or arc. Angles in radians, 0 = east, counter-clockwise;
  // a negative angle also draws the radius to that end. aspect is the
  // y/x ratio: below 1, radius is the x radius; above 1 the y radius.
  // aspect <= 0 takes the mode's default (square pixels on screen).
  void Circle(double cx, double cy, double radius, int colour, double start = 0, double end = 0,
              double aspect = -1);
  // The default aspect gives round circles on the 4:3 picture:
  // 4/3 x Height() / 640, that is 0.7291667 on 350 lines, 0.4166667 on 200.
  // An arc runs counter-clockwise from start to end; an end below the start
  // passes through 0; equal start and end draw the whole circle. The last
  // point becomes the centre.
  double DefaultAspect() const;
  // Flood fill from (x, y) with fillColour, bounded by borderColour: every
  // pixel reachable from (x, y) through up/down/left/right steps without
  // crossing borderColour, so a border closed only diagonally still holds.
  // Nothing is filled when (x, y) is on the border or off the page.
  void Paint(int x, int y, int fillColour, int borderColour);
  // Turtle drawing string: U D L R E F G H n, M x,y and M +dx,-dy, the B
  // (move without drawing) and N (return after drawing) prefixes, C colour,
  // TA angle, all starting from the last point referenced. Also A n (turn
  // by n x 90 degrees), S n (scale n/4, default 4) and P fill,border
  // (paint at the pen). Commands are case-insensitive; blanks, ";" and
  // unknown characters are skipped. The colour, angle and scale stay set
  // for the next Draw, as the symbols expect ("TA0" resets the angle).
  void Draw(std::string_view commands);
  void SetDrawColour(int colour) { drawColour_ = colour; }
  int DrawColour() const { return drawColour_; }
  int DrawAngle() const { return drawAngle_; }
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }
  void SetLastPoint(int x, int y);

  // A block of the drawing page between two corners (pixels outside the
  // page read as 0); Put draws it with its top-left corner at (x, y),
  // clipped to the page. Neither moves the last point.
  PixelBlock Get(int x1, int y1, int x2, int y2) const;
  void Put(int x, int y, const PixelBlock& block, PutMode mode = PutMode::Xor);

  // Raw pages for the display backend and screenshots: width x Height()
  // colour indexes.
  const std::vector<uint8_t>& Page(int page) const;
  // A PNG of a page (the shown page when page < 0); false on a write error.
  bool WritePng(const std::string& path, int page = -1) const;
  // The same PNG in memory.
  bool EncodePng(std::string* out, int page = -1) const;

  // A scratch page for finding out what some drawing touches: every pixel
  // of the drawing page reads kUntouched (no colour) until drawn over.
  static constexpr int kUntouched = 16;
  void ClearUntouched();

  // Bumped on every change, so a display knows when to present again.
  uint64_t Generation() const { return generation_; }

 private:
  // To a stored index for the mode.
  int MapColour(int colour) const { return mode_ == 2 ? (colour > kBlack ? kWhite : kBlack) : colour & 15; }
  // The drawing page's pixels, brought up to date first: every primitive
  // that touches pixels goes through here.
  std::vector<uint8_t>& Drawing() {
    Settle();
    return pages_[drawPage_];
  }
  void Plot(int x, int y, uint8_t c);  // stored index, clipped
  KIVO_NO_FUZZ_COVERAGE void PatternLine(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern, int& phase);
  // Draws one text cell in stored colours fg and bg.
  KIVO_NO_FUZZ_COVERAGE void DrawCell(int row, int col, unsigned char ch, uint8_t fg, uint8_t bg);
  // Drawing other than text cells over pixel rows y0..y1 of the drawing
  // page: the text cells of those rows must be drawn again.
  void MarkRows(int64_t y0, int64_t y1);
  void MarkAllRows(int page);
  // Draws a box outline in stored colour c.
  void DrawBox(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern);
  // Text cells (Print) and box outlines wait as pending drawing, so a row printed
  // and framed again and again (the bottom line for every packet heard)
  // costs its pixels once, when something looks at them.
  void DeferBox(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern);
  // Draws the pending drawing, in order, onto the drawing page.
  void Settle() const {
    if (pending_) const_cast<Screen*>(this)->DrawPending();
  }
  void DrawPending();
  KIVO_NO_FUZZ_COVERAGE void ScrollUp(int lastRow);  // rows 1..lastRow up by one
  KIVO_NO_FUZZ_COVERAGE void ClearPage(int page);
  void Touch() { ++generation_; }

  ScreenCaps caps_;
  int mode_ = 0;
  int height_ = 350;
  int rows_ = 25;
  int drawPage_ = 0;
  int shownPage_ = 0;
  int curRow_ = 1;
  int curCol_ = 1;
  int fg_ = kLightGrey;
  int bg_ = kBlack;
  int lastX_ = 0;
  int lastY_ = 0;
  int drawColour_ = kWhite;  // colour of the drawing strings (C)
  int drawAngle_ = 0;    // TA angle in degrees
  double drawScale_ = 1; // S n / 4
  uint64_t generation_ = 0;
  std::vector<uint8_t> pages_[2];
  std::vector<std::string> text_[2];  // text shadow per page, 43 rows of 80
  // What each text cell shows: the character and the stored colours it
  // was drawn in, and the epoch of its row then. A row's epoch rises with
  // any other drawing over it.
  struct CellShown {
    uint64_t epoch = 0;
    unsigned char ch = 0;
    uint8_t fg = 0;
    uint8_t bg = 0;
  };
  std::vector<CellShown> cells_[2];
  std::vector<uint64_t> rowEpoch_[2];
  uint64_t epochCount_ = 0;
  // Drawing not yet on the drawing page's pixels. Each entry carries the
  // order it was drawn in: one number for all the cells of a Print, since
  // cells never share pixels and only their order against boxes matters.
  // A text cell covers all its pixels, so only the last character given to
  // a cell waits; a box covers the pixels of an equal box drawn before it,
  // which is dropped. The waiting drawing stays as small as the distinct
  // cells and boxes drawn, and a Print costs a few block copies.
  struct PendingBox {
    uint32_t order = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t colour = 0;
    uint16_t pattern = 0;
  };
  // Per text cell, row by row: the order of the Print that gave it its
  // waiting character (0: nothing waits) and that character's colours,
  // foreground in the low byte. The character itself is the text shadow's.
  std::vector<uint32_t> cellOrder_;
  std::vector<uint16_t> cellColours_;
  std::vector<uint8_t> rowWaiting_;       // per row: some cell of it waits
  std::vector<uint16_t> waitingCells_;    // DrawPending's list, kept for its storage
  std::vector<PendingBox> pendingBoxes_;  // oldest first
  // The order numbers restart once everything waiting is drawn.
  uint32_t NextOrder();
  uint32_t pendingOrder_ = 0;
  bool pending_ = false;
};

}  // namespace kv
