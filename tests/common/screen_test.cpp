// Modes, pages, text cells and the text shadow of the screen.
#include "common/platform/screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/platform/font.h"
#include "common/platform/png_file.h"

namespace kv {
namespace {

// Counts the pixels of colour c in the cell (row, col) of the drawing page.
int CellPixels(const Screen& s, int row, int col, int c) {
  int n = 0;
  const int h = s.CellHeight();
  // Rows and columns count from 1. With 14-pixel cells, row 5 covers y 56 to 69, and column 1
  // covers x 0 to 7.
  for (int y = (row - 1) * h; y < row * h; ++y)
    for (int x = (col - 1) * 8; x < col * 8; ++x) n += s.Point(x, y) == c;
  return n;
}

// 43 rows of 8-pixel cells take 344 lines, which fit in a height of 350 but not in 200. That is
// why modes 8 and 2 refuse them here while modes 9 and 0 accept them.
TEST(ScreenModes, HeightsAndCellSizes) {
  struct Case {
    int mode, rows, height, cell;
    bool accepted;
  } cases[] = {
      {9, 25, 350, 14, true}, {9, 43, 350, 8, true}, {8, 25, 200, 8, true},
      {8, 43, 200, 8, false}, {2, 25, 200, 8, true}, {2, 43, 200, 8, false},
      {0, 25, 350, 14, true}, {0, 43, 350, 8, true},
  };
  for (const Case& c : cases) {
    Screen s;
    ASSERT_TRUE(s.SetMode(c.mode));
    EXPECT_EQ(s.SetTextRows(c.rows), c.accepted) << c.mode << "/" << c.rows;
    EXPECT_EQ(s.Height(), c.height);
    // A page holds one entry per pixel, 640 to a line, so 350 lines make 224000 entries.
    EXPECT_EQ(s.Page(0).size(), size_t(640 * c.height));
    if (c.accepted) {
      EXPECT_EQ(s.TextRows(), c.rows);
      EXPECT_EQ(s.CellHeight(), c.cell);
    } else {
      // A refused row count leaves the 25-row layout in force.
      EXPECT_EQ(s.TextRows(), 25);
    }
  }
}

// Takes abilities away through ScreenCaps and checks that each refusal is reported by the return
// value. A refused mode leaves the current one standing: 0 after the failed 9, and 8 after the
// failed 7.
TEST(ScreenModes, CapsRefuseModesRowsAndSecondPage) {
  ScreenCaps caps;
  caps.mode9 = false;
  caps.rows43 = false;
  Screen s(caps);
  EXPECT_FALSE(s.SetMode(9));
  EXPECT_EQ(s.Mode(), 0);
  EXPECT_TRUE(s.SetMode(8));
  EXPECT_FALSE(s.SetMode(7));
  EXPECT_EQ(s.Mode(), 8);
  caps = {};
  caps.rows43 = false;
  caps.secondPage = false;
  Screen t(caps);
  ASSERT_TRUE(t.SetMode(9));
  EXPECT_FALSE(t.SetTextRows(43));
  // Without a second page, index 1 is refused both as the drawing page and as the shown page.
  EXPECT_FALSE(t.SetPages(1, 0));
  EXPECT_FALSE(t.SetPages(0, 1));
  EXPECT_TRUE(t.SetPages(0, 0));
  ScreenCaps only2;
  only2.mode9 = only2.mode8 = false;
  Screen u(only2);
  EXPECT_FALSE(u.SetMode(8));
  EXPECT_TRUE(u.SetMode(2));
}

TEST(ScreenModes, SecondPageOnlyInMode9) {
  Screen s;
  ASSERT_TRUE(s.SetMode(8));
  EXPECT_FALSE(s.SetPages(1, 1));
  ASSERT_TRUE(s.SetMode(9));
  // The first argument picks the page drawn on, the second the page shown.
  EXPECT_TRUE(s.SetPages(1, 0));
  EXPECT_EQ(s.DrawPage(), 1);
  EXPECT_EQ(s.ShownPage(), 0);
}

// Marks both pages and then sets the same mode again, which must still clear pixels and text and
// make page 0 the drawing page.
TEST(ScreenModes, SetModeClearsBothPages) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.PSet(5, 5, 4);
  s.SetPages(1, 0);
  s.PSet(6, 6, 4);
  s.Print("X");
  ASSERT_TRUE(s.SetMode(9));
  EXPECT_EQ(s.DrawPage(), 0);
  // Pixels are stored line by line, so (x, y) is found at y * 640 + x.
  EXPECT_EQ(s.Page(0)[5 * 640 + 5], 0);
  EXPECT_EQ(s.Page(1)[6 * 640 + 6], 0);
  EXPECT_EQ(s.TextRow(1, 1), std::string(80, ' '));
}

TEST(ScreenPages, DrawingGoesToTheDrawingPageOnly) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  ASSERT_TRUE(s.SetPages(1, 0));
  const uint64_t g = s.Generation();
  s.FillBox(10, 10, 20, 20, 12);
  // The generation rises even though page 1 is hidden at this point.
  EXPECT_GT(s.Generation(), g);
  EXPECT_EQ(s.Page(1)[15 * 640 + 15], 12);
  EXPECT_EQ(s.Page(0)[15 * 640 + 15], 0);
  EXPECT_EQ(s.Point(15, 15), 12);
  s.Locate(2, 3);
  s.Print("HI");
  // Column 3 is index 2 of the row string, hence the two leading blanks.
  EXPECT_EQ(s.TextRow(1, 2).substr(0, 5), "  HI ");
  EXPECT_EQ(s.TextRow(0, 2), std::string(80, ' '));
  // Showing the other page changes what a display presents.
  const uint64_t g2 = s.Generation();
  ASSERT_TRUE(s.SetPages(1, 1));
  EXPECT_GT(s.Generation(), g2);
  // Drawing moves to page 0 while page 1 stays shown, so the Cls below must spare the box although
  // it is on display.
  ASSERT_TRUE(s.SetPages(0, 1));
  EXPECT_EQ(s.Point(15, 15), 0);
  s.Cls();
  EXPECT_EQ(s.Page(1)[15 * 640 + 15], 12) << "Cls clears the drawing page only";
}

TEST(ScreenText, PrintDrawsGlyphsWithColoursAndFillsTheShadow) {
  struct Case {
    int mode, rows;
  } cases[] = {{9, 25}, {9, 43}, {8, 25}, {0, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rows " << c.rows);
    Screen s;
    ASSERT_TRUE(s.SetMode(c.mode));
    ASSERT_TRUE(s.SetTextRows(c.rows));
    s.Color(14, 1);
    // The bottom right corner: "AB" fills columns 79 and 80. The cursor then rests at 81, past the
    // edge, instead of wrapping to a new row.
    s.Locate(c.rows, 79);
    s.Print("AB");
    EXPECT_EQ(s.CursorCol(), 81);
    EXPECT_EQ(s.TextRow(c.rows).substr(78), "AB");
    // Cell pixels are the glyph in the foreground over the background.
    const uint8_t* glyph = font::Glyph('A', s.CellHeight());
    int ink = 0;
    // Each glyph row is one byte with a bit per pixel, so the set bits add up to the number of
    // foreground pixels expected.
    for (int r = 0; r < s.CellHeight(); ++r) ink += __builtin_popcount(glyph[r]);
    ASSERT_GT(ink, 10);
    EXPECT_EQ(CellPixels(s, c.rows, 79, 14), ink);
    // The rest of the cell is background: at 14 lines, 8 * 14 = 112 pixels less the ink.
    EXPECT_EQ(CellPixels(s, c.rows, 79, 1), 8 * s.CellHeight() - ink);
    // The last row of the last row's cells is inside the page.
    EXPECT_LE(c.rows * s.CellHeight(), s.Height());
  }
}

TEST(ScreenText, PrintStopsAtColumn80AndKeepsOthersCells) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.Locate(3, 78);
  // W, X and Y land in columns 78 to 80 and Z is dropped. The substring starts at column 77, which
  // is still blank.
  s.Print("WXYZ");
  EXPECT_EQ(s.TextRow(3).substr(76), " WXY");
  s.Locate(3, 1);
  s.Print("ok");
  EXPECT_EQ(s.TextRow(3).substr(0, 3), "ok ");
  EXPECT_EQ(s.TextRow(3).substr(77), "WXY");
  // A row outside the layout reads as 80 blanks.
  EXPECT_EQ(s.TextRow(0, 99), std::string(80, ' '));
  s.Locate(4, 1);
  // The bell character takes no cell and does not move the cursor: eight characters printed from
  // column 1 leave it at 9.
  s.Print("zeros...\a");
  EXPECT_EQ(s.TextRow(4).substr(0, 9), "zeros... ");
  EXPECT_EQ(s.CursorCol(), 9);
  // Locate clamps into the layout.
  s.Locate(30, 100);
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 80);
}

// The bottom row serves as a status line. A line ended on the row above it scrolls only the rows
// over the status line, while a new line on the bottom row itself moves the whole page.
TEST(ScreenText, PrintLineScrollsAboveTheStatusRow) {
  for (int rows : {25, 43}) {
    SCOPED_TRACE(rows);
    Screen s;
    ASSERT_TRUE(s.SetMode(9));
    ASSERT_TRUE(s.SetTextRows(rows));
    s.Locate(rows, 1);
    s.Print("status");
    s.Locate(1, 1);
    s.PrintLine("first");
    EXPECT_EQ(s.CursorRow(), 2);
    EXPECT_EQ(s.CursorCol(), 1);
    // With 25 rows this prints on row 24: "one" moves up to 23, row 24 is blanked and the cursor
    // stays on it, ready for the next line.
    s.Locate(rows - 1, 1);
    s.PrintLine("one");
    EXPECT_EQ(s.CursorRow(), rows - 1);
    EXPECT_EQ(s.TextRow(rows - 2).substr(0, 4), "one ");
    EXPECT_EQ(s.TextRow(rows - 1), std::string(80, ' '));
    EXPECT_EQ(s.TextRow(rows).substr(0, 6), "status");
    EXPECT_EQ(s.TextRow(1), std::string(80, ' ')) << "row 1 scrolled off";
    // The pixels moved with the text: "one" is now drawn one row higher.
    EXPECT_GT(CellPixels(s, rows - 2, 1, 7), 0);
    EXPECT_EQ(CellPixels(s, rows - 1, 1, 7), 0);
    EXPECT_GT(CellPixels(s, rows, 1, 7), 0);
    // From the bottom row the whole page scrolls.
    s.Locate(rows, 1);
    // The status text is no longer held in place here and moves up one row with the rest.
    s.NewLine();
    EXPECT_EQ(s.TextRow(rows - 1).substr(0, 6), "status");
    EXPECT_EQ(s.CursorRow(), rows);
  }
}

TEST(ScreenText, Mode2IsWhiteOnBlack) {
  Screen s;
  ASSERT_TRUE(s.SetMode(2));
  // Neither colour may appear: the glyph must come out in 15 on 0, and the two counts together
  // fill the 8 by 8 cell, leaving no pixel of another colour.
  s.Color(4, 1);
  s.Print("A");
  EXPECT_GT(CellPixels(s, 1, 1, 15), 0);
  EXPECT_EQ(CellPixels(s, 1, 1, 15) + CellPixels(s, 1, 1, 0), 64);
  // Foreground 0 lights the paper and leaves the letter dark, so white outnumbers black. The
  // cursor has moved on, which puts this letter in column 2.
  s.Color(0, 3);  // inverse video
  s.Print("A");
  EXPECT_GT(CellPixels(s, 1, 2, 15), CellPixels(s, 1, 2, 0));
}

TEST(ScreenText, FontHasAscii) {
  // Codes 33 to 126 are the printable ASCII characters other than the space, and each needs some
  // ink in both font sizes.
  for (int c = 33; c < 127; ++c) {
    int ink14 = 0, ink8 = 0;
    for (int r = 0; r < 14; ++r) ink14 += font::kGlyphs14[c][r] != 0;
    for (int r = 0; r < 8; ++r) ink8 += font::kGlyphs8[c][r] != 0;
    EXPECT_GT(ink14, 0) << c;
    EXPECT_GT(ink8, 0) << c;
  }
  for (int r = 0; r < 14; ++r) EXPECT_EQ(font::kGlyphs14[32][r], 0);
  // Code page 437 pictures: the full block is solid.
  for (int r = 0; r < 14; ++r) EXPECT_EQ(font::kGlyphs14[0xDB][r], 0xFF);
}

TEST(ScreenPng, WritesTheShownPageAndReadsItBack) {
  Screen s;
  ASSERT_TRUE(s.SetMode(9));
  s.PSet(0, 0, 15);
  // The far corner is the last entry of the page, so a picture short by a row or a column would
  // show up.
  s.PSet(639, 349, 4);
  s.PSet(100, 200, 9);
  const std::string path = (std::filesystem::temp_directory_path() / "kivo_screen_test.png").string();
  ASSERT_TRUE(s.WritePng(path));
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(ReadPngRgb(path, &w, &h, &rgb));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 350);
  EXPECT_EQ(rgb[0], 0xFFFFFFu);
  // Colours come back as 0xRRGGBB, already translated through the palette: index 4 reads as red
  // and 9 as light blue.
  EXPECT_EQ(rgb[349 * 640 + 639], 0xAA0000u);
  EXPECT_EQ(rgb[200 * 640 + 100], 0x5555FFu);
  EXPECT_EQ(rgb[1], 0u);
  // A cut-off or garbled file is refused, not half read.
  {
    // The good file is read into memory first, because the loop below overwrites it at the same
    // path.
    std::string bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The cuts leave an empty file, the bare 8-byte PNG signature, a piece ending soon after the
    // header chunk, and half of the file.
    for (size_t keep : {size_t(0), size_t(8), size_t(40), bytes.size() / 2}) {
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(keep));
      EXPECT_FALSE(ReadPngRgb(path, &w, &h, &rgb)) << keep;
    }
    std::string garbled = bytes;
    // The signature and header chunk take the first 33 bytes and stay intact, so the damage lies
    // in what follows. XOR with a nonzero value is sure to change each byte it touches.
    for (size_t i = 60; i < garbled.size(); i += 7) garbled[i] = char(garbled[i] ^ 0x5A);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(garbled.data(), std::streamsize(garbled.size()));
    EXPECT_FALSE(ReadPngRgb(path, &w, &h, &rgb));
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(s.WritePng("/nonexistent-dir/x.png"));
  EXPECT_FALSE(ReadPngRgb("/nonexistent-dir/x.png", &w, &h, &rgb));
}

TEST(ScreenPalette, StandardColours) {
  EXPECT_EQ(PaletteRgb(0), 0x000000u);
  // Colour 6 is brown, with its green at half strength, and so departs from the plain pattern of
  // the other dark colours.
  EXPECT_EQ(PaletteRgb(6), 0xAA5500u);
  EXPECT_EQ(PaletteRgb(14), 0xFFFF55u);
  EXPECT_EQ(PaletteRgb(15), 0xFFFFFFu);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Prints text at (row, col) of s.
void PrintAt(Screen& s, int row, int col, std::string_view text) {
  s.Locate(row, col);
  s.Print(text);
}

// A mode 9 screen printing white on black.
void WhiteOnBlack(Screen& s) {
  s.SetMode(9);
  s.Color(kWhite, kBlack);
}

// Text printed again over drawing: whatever drew over the cells since,
// the cells come back exactly as on a screen that only drew and printed.
TEST(ScreenTextRedraw, ReprintedTextRestoresCellsAnyDrawingCovered) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*draw)(Screen&);
  } cases[] = {
      {"line", [](Screen& s) { s.Line(0, 60, 639, 70, kLightRed); }},
      {"frame", [](Screen& s) { s.Box(0, 56, 639, 70, kYellow); }},
      {"fill", [](Screen& s) { s.FillBox(10, 58, 20, 60, kBlue); }},
      {"point", [](Screen& s) { s.PSet(9, 59, kWhite); }},
      {"circle", [](Screen& s) { s.Circle(30, 62, 6, kGreen); }},
      {"paint", [](Screen& s) { s.Paint(300, 200, kCyan, kWhite); }},
      {"put", [](Screen& s) { s.Put(4, 57, s.Get(0, 0, 40, 10), PutMode::Pset); }},
      {"turtle", [](Screen& s) { s.Draw("BM12,62C14R20D3"); }},
      {"clear", [](Screen& s) { s.Cls(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string_view line = "W1AW-9 >KIVO:!4000.00N/10500.00W>";
    Screen twice, once;
    for (Screen* s : {&twice, &once}) {
      WhiteOnBlack(*s);
      PrintAt(*s, 1, 1, "TOP ROW");
    }
    // Only this screen has the line in place before the drawing, so for it the later print repeats
    // text that is already there.
    PrintAt(twice, 5, 1, line);
    c.draw(twice);
    c.draw(once);
    for (Screen* s : {&twice, &once}) {
      // Skipping a reprint because the row already holds the same text would leave the drawing
      // visible in twice but not in once. Row 5 covers y 56 to 69, where these drawings were
      // aimed.
      PrintAt(*s, 5, 1, line);
      PrintAt(*s, 1, 1, "TOP ROW");
    }
    EXPECT_EQ(twice.Page(0), once.Page(0));
    EXPECT_EQ(twice.TextRow(5), once.TextRow(5));
  }
}

TEST(ScreenTextRedraw, TextPrintedAgainAfterAScrollIsDrawn) {
  Screen s;
  WhiteOnBlack(s);
  PrintAt(s, 5, 1, "A");
  s.Locate(25, 1);
  s.PrintLine("");  // the whole page scrolls: "A" moves to row 4
  EXPECT_EQ(CellPixels(s, 5, 1, kWhite), 0);
  // Row 5 held the same letter before the scroll, so a record of printed cells that did not move
  // with the pixels would wrongly treat this print as done.
  PrintAt(s, 5, 1, "A");
  EXPECT_EQ(CellPixels(s, 5, 1, kWhite), CellPixels(s, 4, 1, kWhite));
  EXPECT_GT(CellPixels(s, 5, 1, kWhite), 0);
}

TEST(ScreenTextRedraw, AColourOrLayoutChangeRedrawsTheSameCharacter) {
  Screen s;
  WhiteOnBlack(s);
  PrintAt(s, 3, 3, "A");
  // The character stays the same and only its colours differ; the old white ink has to vanish
  // altogether.
  s.Color(kYellow, kBlue);
  PrintAt(s, 3, 3, "A");
  EXPECT_EQ(CellPixels(s, 3, 3, kWhite), 0);
  EXPECT_GT(CellPixels(s, 3, 3, kBlue), 0);
  // With 8-pixel cells row 3 covers y 16 to 23, while the earlier letter stood at y 28 to 41.
  // Yellow found there can come only from the new print.
  ASSERT_TRUE(s.SetTextRows(43));
  PrintAt(s, 3, 3, "A");
  EXPECT_GT(CellPixels(s, 3, 3, kYellow), 0);
}

// Text and frames drawn over one another many times and looked at only at
// the end come out as on a screen looked at after every step, whatever
// the order of the printing, the frames and the other drawing.
TEST(ScreenTextRedraw, DrawingLookedAtLateEqualsDrawingLookedAtAtOnce) {
  using Step = void (*)(Screen&);
  // Row 24 covers y 322 to 335, so these frames run along its top edge and along the first line of
  // row 25, and the one from 308 to 322 shares that top edge. Text and frames thus keep
  // overwriting each other's pixels, with a colour change, a page switch and a scroll in between.
  const Step steps[] = {
      [](Screen& s) { PrintAt(s, 24, 1, "K1ABC>KIVO:!4000.00N/10500.00W-first"); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kYellow); },
      [](Screen& s) { PrintAt(s, 24, 1, "K1ABC>KIVO:!4000.00N/10500.00W-first"); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kLightRed); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kLightRed, 0xF0F0); },
      [](Screen& s) { PrintAt(s, 24, 10, "second"); },
      [](Screen& s) { s.Box(0, 308, 639, 322, kLightCyan); },
      [](Screen& s) { s.Color(kYellow, kBlue); },
      [](Screen& s) { PrintAt(s, 23, 1, "row above"); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kYellow); },
      [](Screen& s) { s.Line(0, 330, 639, 310, kGreen); },
      [](Screen& s) { PrintAt(s, 24, 1, "K1ABC"); },
      [](Screen& s) { s.SetPages(1, 0); },
      [](Screen& s) { PrintAt(s, 24, 1, "other page"); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kWhite); },
      [](Screen& s) { s.SetPages(0, 1); },
      [](Screen& s) { s.Locate(25, 1); s.PrintLine("scrolls"); },
      [](Screen& s) { s.Box(0, 322, 639, 336, kYellow); },
      [](Screen& s) { PrintAt(s, 24, 1, "after the scroll"); },
  };
  Screen late, atOnce;
  for (Screen* s : {&late, &atOnce}) WhiteOnBlack(*s);
  // The steps build on one another, as nothing is reset between them; the trace number names the
  // last step run.
  for (size_t n = 0; n < std::size(steps); ++n) {
    SCOPED_TRACE(n);
    steps[n](late);
    steps[n](atOnce);
    // Reading a pixel is the look that sets the two screens apart. Any drawing put off until it is
    // needed must be carried out here after every step, while the other screen goes unread until
    // the end.
    atOnce.Point(0, 0);
  }
  EXPECT_EQ(late.Page(0), atOnce.Page(0));
  // Some steps draw on page 1, so both pages have to agree.
  EXPECT_EQ(late.Page(1), atOnce.Page(1));
}

}  // namespace
}  // namespace kv
