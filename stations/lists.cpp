/*
 * Draws the text list screens from the station tables, turns their pages, moves the selection
 * marker and rewrites single lines in place. StartPage records the page name and resets the
 * marker; PageRange then corrects the start index before a paged list reads its entries. ListPage,
 * HomeLineIndex and ListLineUpdate later test that stored name to choose the table, so it must
 * match what is on the screen. Latest, heard log and digipeaters share LStart and LCount, so a
 * page turn on one carries over to the others. The marker is kept in pixels and converted to lines
 * through RowHeight.
 */
#include "stations/lists.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 22;
// Rows 6 to 22 hold 17 lines while a page turn moves 16, so the last line of one page is the first
// of the next.
constexpr int kPageStep = 16;
constexpr int kMarkerRadius = 4;

// Takes fractional rows so that box edges can fall between text lines.
int Row(const Kivo& k, double rows) { return static_cast<int>(std::lround(rows * k.con.RowHeight)); }

void PrintAt(Kivo& k, int row, int col, const std::string& text) {
  k.io.screen.Locate(row, col);
  k.io.screen.Print(text);
}

// The title bar of a list page: a filled box in the page colour with the
// title on row 2; with 43 rows the list area is outlined too.
void TitleBar(Kivo& k, int colour, int col, const std::string& title) {
  Screen& s = k.io.screen;
  s.FillBox(0, 0, kScreenWidth - 1, Row(k, 2.3), colour);
  PrintAt(k, 2, col, title);
  if (k.con.Rows == 43) s.Box(0, 0, kScreenWidth - 1, Row(k, 22.5), colour);
}

void Heading(Kivo& k, const std::string& heading, const std::string& rule) {
  PrintAt(k, 4, 1, heading);
  PrintAt(k, 5, 1, rule);
}

// A new page: the screen prepared, the marker above the first line.
void StartPage(Kivo& k, std::string_view name, int markerX) {
  TextPage(k.con);
  k.exec.PageName = name;
  StationTables& t = k.st;
  // This is the middle of row 5, one line above the list. One step down gives 5.5 row heights, the
  // middle of row 6, which LineOffsetAtMarker counts as 0.
  t.ListCursorY = static_cast<float>(4.5 * k.con.RowHeight);
  t.ListCursorX = markerX;
  t.ListStep = 0;
}

const std::string kDashes(80, '-');

// Appends the POSITIONS row of entry i: the record in 80 columns with a
// marker in column 10.
void AppendPositionLine(std::string& out, const Kivo& k, int i) {
  const StationTables& t = k.st;
  const std::string_view rec = t.PList[static_cast<size_t>(i)];
  char marker = ' ';
  // The later tests win: an entry that is marked, alarmed and tracked shows T. An index beyond
  // MarkFlag counts as unmarked.
  if (i < static_cast<int>(t.MarkFlag.size()) && t.MarkFlag[static_cast<size_t>(i)] != 0) marker = '#';
  if (i == t.AlarmIndex) marker = 'A';
  if (i == t.TrackedIndex) marker = 'T';
  // The marker replaces column 10, the padding after a call of at most 9 characters, so 9 + 1 + 70
  // columns make up the full 80.
  AppendPadded(out, LeftView(rec, 9), 9);
  out += marker;
  AppendPadded(out, MidView(rec, 11, plist::Width - 10), plist::Width - 10);
}

std::string PositionLine(const Kivo& k, int i) {
  std::string line;
  line.reserve(plist::Width);
  AppendPositionLine(line, k, i);
  return line;
}

void PositionsTitle(Kivo& k) {
  const bool filter = k.cfg.PositionFilter;
  TitleBar(k, filter ? kBlue : kCyan, 3,
           filter ? " P-Filter=30 ft and all WX/DF data will be saved " : " POSITIONS  (80 yard Pos filter is on)  ");
  PrintAt(k, 2, 54, " Hook with cursr & Enter ");
  // Covers the left part of the title just drawn, so it has to follow TitleBar.
  if (k.cfg.GridMode) {
    k.io.screen.FillBox(0, 0, 25 * 8, Row(k, 2.3), kLightRed);
    PrintAt(k, 2, 2, "  POSIT VIA GRIDSQUARE  (");
  }
  Heading(k, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ",
          "--------- ------ ------- ------------------$--- --- ----------------------------");
}

void PositionsLegend(Kivo& k) {
  const int rows = k.con.Rows;
  PrintAt(k, rows, 54, "Track Memory is" + NumText(TrackMemoryPercent(k)) + "% full.");
  k.io.screen.Box(416, RowTop(k.con, rows), kScreenWidth - 1, RowTop(k.con, rows + 1) - 1, kRed);
  PrintAt(k, rows - 2, 1, " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ");
  PrintAt(k, rows - 1, 1, " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set");
  k.io.screen.Box(0, RowTop(k.con, rows - 2), kScreenWidth - 1, RowTop(k.con, rows) - 1, kLightCyan);
}

// Clears a line a longer list left behind, after the table's last entry.
void ClearAfterLast(Kivo& k, int row, int last, int count) {
  // Only a page that reaches the table's end can be shorter than the one before. A full last page
  // leaves row at 23, which the positions legend also uses on a 25-row screen, so the legend must
  // be printed afterwards.
  if (last == count && row <= kLastListRow + 1) PrintAt(k, row, 1, Spaces(80));
}

// The part before ">" is padded to 10 columns so that ">" lines up under the heading: "ABC>XYZ"
// becomes "ABC", seven blanks and ">XYZ". A header without ">" gives an empty line.
std::string DigiLine(const std::string& path) {
  const int h = Instr(path, ">");
  if (h == 0) return {};
  return Pad(Left(path, h - 1), 10) + RTrim(Mid(path, h, 70));
}

// A number in two characters, as the hour labels and counts are shown.
std::string TwoChars(int n) { return Right(" " + std::to_string(n), 2); }

// Rounds to the nearest line, with 0 for the first list row and -1 for the marker's starting
// place.
int LineOffsetAtMarker(const Kivo& k) {
  return static_cast<int>(std::lround((k.st.ListCursorY - 5.5 * k.con.RowHeight) / k.con.RowHeight));
}

void DrawMarker(Kivo& k, int colour) {
  k.io.screen.Circle(k.st.ListCursorX, static_cast<int>(std::lround(k.st.ListCursorY)), kMarkerRadius, colour);
}

}  // namespace

// start is a reference, so the caller's stored field is corrected too. count is the index of the
// last entry, not a number of entries. With count 40 and start 16, entries 16 to 32 are shown as
// page 2 of 3: (16 + 14) / 16 + 1 and 40 / 16 + 1 in whole numbers.
int PageRange(Kivo& k, int& start, int count) {
  StationTables& t = k.st;
  if (start > count || start < 0) start = 0;
  t.ListEnd = std::min(start + kPageStep, count);
  if (count > kPageStep) {
    const int page = (start + 14) / kPageStep + 1;
    const int pages = count / kPageStep + 1;
    PrintAt(k, 5, 71, "Pg" + NumText(page) + " of" + NumText(pages) + " ");
  }
  k.io.screen.Locate(kFirstListRow, 1);
  return t.ListEnd;
}

void ShowPositionList(Kivo& k) {
  StationTables& t = k.st;
  StartPage(k, page::Positions, 131);
  PositionsTitle(k);
  // PageRange may change PStart, so it must run before the loop reads it. The size limit keeps the
  // index inside PList if PCount runs ahead of it.
  const int last = std::min(PageRange(k, t.PStart, t.PCount), static_cast<int>(t.PList.size()) - 1);
  int row = kFirstListRow;
  for (int i = t.PStart; i <= last; ++i) PrintAt(k, row++, 1, PositionLine(k, i));
  ClearAfterLast(k, row, last, t.PCount);
  PositionsLegend(k);
}

void ShowJustPositions(Kivo& k, const std::string& filter) {
  if (filter == "DoL") {
    InputRow(k.con);
    k.io.screen.Print("Feature not yet implemented");
    return;
  }
  StationTables& t = k.st;
  StartPage(k, page::PositionsJust, 131);
  PositionsTitle(k);
  int row = kFirstListRow;
  // Searches the whole table from entry 0 instead of a page from PStart, because matches may lie
  // anywhere. Printing stops above the last rows of the screen.
  const int last = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  for (int i = 0; i <= last && row < k.con.Rows - 2; ++i) {
    if (!FilterMatch(Mid(t.PList[static_cast<size_t>(i)], plist::Symbol), filter)) continue;
    PrintAt(k, row++, 1, PositionLine(k, i));
  }
  BottomLine(k.con, " Just the selected station or object types are shown...", kYellow);
}

void ShowLatestList(Kivo& k) {
  StationTables& t = k.st;
  StartPage(k, page::Latest, 131);
  TitleBar(k, kGreen, 5, k.cfg.DxMode ? " LATEST  packet  from  each  station  " : " LATEST BCNS time of latest receipt ");
  PrintAt(k, 2, 54, " Hook with cursr & Enter ");
  Heading(k, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)",
          "--------  ------ ---------------------------------------------------------------");
  const int last = std::min(PageRange(k, t.LStart, t.LCount), static_cast<int>(t.LList.size()) - 1);
  // Tested at each drawing, so a redraw while KeyCode holds another key goes back to lines cut at
  // 80 characters.
  const bool full = k.con.KeyCode == ">";
  int row = kFirstListRow;
  for (int i = t.LStart; i <= last && row < k.con.Rows - 2; ++i) {
    const std::string& rec = t.LList[static_cast<size_t>(i)];
    if (!full) {
      PrintAt(k, row++, 1, Pad(Left(rec, 80), 80));
      continue;
    }
    // Whole beacons wrap onto the next row.
    const std::string text = RTrim(rec);
    // The from == 0 test gives an empty record one blank row. A record of 100 characters takes two
    // rows, the second padded to wipe what stood there.
    for (size_t from = 0; from == 0 || from < text.size(); from += 80) PrintAt(k, row++, 1, Pad(text.substr(from, 80), 80));
  }
  ClearAfterLast(k, row, last, t.LCount);
}

void ShowHeardLog(Kivo& k) {
  StationTables& t = k.st;
  StartPage(k, page::HeardLog, 76);
  TitleBar(k, kRed, 5, " HEARD LOG (per hour for last 24 hrs) ");
  PrintAt(k, 2, 60, " Use F1 for HELP ");
  PrintAt(k, 5, 1, "--------- ----------------------------------------------------------------------");
  const int last = std::min(PageRange(k, t.LStart, t.LCount), static_cast<int>(t.LList.size()) - 1);
  const int newest = std::clamp(t.HourSlot, 0, static_cast<int>(t.HeardCounts.size()) - 1);
  // At most 23 hours fit: 10 columns of call and 23 times 3 make 79. With HourSlot 24 the columns
  // run from slot 24 down to 2, newest at the left; slot 0 is not shown.
  const int oldest = std::max(1, newest - 22);
  // A slot may hold fewer entries than LList; a station beyond its end counts as 0.
  auto count = [&](int slot, int i) -> int {
    const auto& s = t.HeardCounts[static_cast<size_t>(slot)];
    return i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : 0;
  };
  std::string labels = "Time(Hrs) ";
  // Entry 0 of each slot holds the hour label, not a count.
  for (int s = newest; s >= oldest; --s) labels += TwoChars(count(s, 0)) + " ";
  PrintAt(k, 4, 1, labels);
  int row = kFirstListRow;
  int first = t.LStart;
  // Leaving row 6 empty puts entry 1 on row 7, which keeps LineAtCursor's step from row to index
  // valid on the first page.
  if (first == 0) {
    ++row;  // the own station's row holds the labels
    first = 1;
  }
  for (int i = first; i <= last && row <= kLastListRow + 1; ++i) {
    std::string line = Pad(Left(t.LList[static_cast<size_t>(i)], 10), 10);
    for (int s = newest; s >= oldest; --s) {
      const int n = count(s, i);
      // Both forms are three characters wide, so the hours stay in their columns.
      line += n != 0 ? TwoChars(n) + " " : " . ";
    }
    PrintAt(k, row++, 1, Left(line, 80));
  }
}

void ShowDigipeaterPage(Kivo& k) {
  StationTables& t = k.st;
  // In DX mode PathList holds the mail list, with its own start and count; otherwise it runs
  // parallel to LList.
  if (k.cfg.DxMode) {
    StartPage(k, page::DxMessages, 76);
    TitleBar(k, kBrown, 5, " DX Active MAIL MESSAGES accumulated  ");
    Heading(k, "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ", kDashes);
    const int last = std::min(PageRange(k, t.DxListStart, t.DxListCount), static_cast<int>(t.PathList.size()) - 1);
    int row = kFirstListRow;
    for (int i = t.DxListStart; i <= last; ++i) PrintAt(k, row++, 1, RTrim(Left(t.PathList[static_cast<size_t>(i)], 80)));
    return;
  }
  StartPage(k, page::Digis, 76);
  TitleBar(k, kBrown, 5, " DIGIPEATERS USED (raw packet headers) ");
  Heading(k, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)", kDashes);
  const int last = std::min(PageRange(k, t.LStart, t.LCount), static_cast<int>(t.PathList.size()) - 1);
  // Copied after PageRange because that call may have reset LStart, and the loop starts from the
  // copy.
  t.DxListStart = t.LStart;
  t.DxListCount = t.LCount;
  int row = kFirstListRow;
  for (int i = t.DxListStart; i <= last; ++i) PrintAt(k, row++, 1, DigiLine(t.PathList[static_cast<size_t>(i)]));
  FlagLine(k.con, k.cfg);
}

void ShowAllList(Kivo& k) { AllList(k, true); }

void AllListHeading(Kivo& k) {
  StartPage(k, page::All, 131);
  if (k.cfg.DxMode) {
    TitleBar(k, kLightRed, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ");
    Heading(k, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ",
            "---------------  -------  ------------ ------------------------------ -----      ");
    const int filter = static_cast<int>(k.cfg.DxSpotFilter);
    if (filter == 1 || filter == 2) PrintAt(k, 2, 60, std::string(filter == 1 ? " HF " : " VHF") + " spots only! ");
    return;
  }
  TitleBar(k, kLightRed, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  Heading(k, "STATION   RECVED BEACON TEXT                      ",
          "--------  ------ ---------------------------------------------------------------");
  // DX mode has returned by now, so the warning belongs to the beacon listing alone.
  if (!k.cfg.Logging) {
    Beep(k.con, Alert::Warning);
    PrintAt(k, 4, 33, "[ LOG is off.  This will NOT be saved to disk ]");
  }
}

void AllList(Kivo& k, bool drawHeading) {
  StationTables& t = k.st;
  ExecState& e = k.exec;
  e.ErrorSite = "Inside AllList";
  if (drawHeading) AllListHeading(k);
  // Called with a hooked station too, which keeps AllStart in range even though StationOnlyListing
  // ignores it.
  const int last = std::min(PageRange(k, t.AllStart, t.AllCount), static_cast<int>(t.AllLog.size()) - 1);
  const int hooked = e.HookedIndex;
  if (hooked > -1 && hooked < static_cast<int>(t.PList.size())) {
    StationOnlyListing(k, Left(t.PList[static_cast<size_t>(hooked)], 9));
  } else {
    int row = kFirstListRow;
    // Padding to 80 columns overwrites the old row completely, which matters when drawHeading is
    // false and the page was not prepared again.
    for (int i = t.AllStart; i <= last; ++i) PrintAt(k, row++, 1, Pad(Left(t.AllLog[static_cast<size_t>(i)], 80), 80));
    if (row <= k.con.Rows - 3) PrintAt(k, row, 1, Spaces(80));
  }
  e.ErrorSite = "Finished AllList";
}

void StationOnlyListing(Kivo& k, const std::string& call) {
  StationTables& t = k.st;
  const int top = static_cast<int>(std::lround(28 * k.con.Aspect));
  k.io.screen.FillBox(136, top, 384, top + 4, kLightGreen);
  PrintAt(k, 2, 18, "ONLY FROM THE STATION " + call);
  // Both sides are padded to 9 characters, so "AB1" does not match "AB12". The scan starts at
  // entry 1 and covers the whole log, not one page.
  const std::string key = Pad(call, 9);
  int row = kFirstListRow;
  for (int i = 1; i <= t.AllCount && i < static_cast<int>(t.AllLog.size()) && row < k.con.Rows - 2; ++i) {
    const std::string text = RTrim(t.AllLog[static_cast<size_t>(i)]);
    if (Pad(Left(text, 9), 9) != key) continue;
    // The whole 120 characters, wrapped.
    for (size_t from = 0; from == 0 || from < text.size(); from += 80) PrintAt(k, row++, 1, Pad(text.substr(from, 80), 80));
  }
  if (row < k.con.Rows - 2) PrintAt(k, row, 1, Spaces(80));
}

void ShowViewPage(Kivo& k) { ViewPage(k, true); }

void RefreshViewPage(Kivo& k) { ViewPage(k, false); }

void ViewPage(Kivo& k, bool full) {
  StationTables& t = k.st;
  Screen& s = k.io.screen;
  const int rows = k.con.Rows;
  // The page is prepared only on arrival from another screen, so RefreshViewPage leaves the
  // packets already shown in place.
  if (k.exec.PageName != page::View) {
    k.exec.PageName = page::View;
    TextPage(k.con);
  }
  StatusRow(k.con, " VIEW MODE!  Colors show results of KIVO parsing.  CANCEL WITH ANY OTHER SCREEN.", kLightRed);
  s.Locate(rows - 1, 1);
  if (!full) return;
  s.Print(" *** LAST 12 packets in VIEW BUFFER:");
  s.Box(0, RowTop(k.con, rows - 2), 296, RowTop(k.con, rows - 1) - 1, kLightRed);
  if (t.ViewRing.empty()) return;
  // Walks 13 ring slots from ViewPos and wraps after 12: starting at 10 the order is 10, 11, 12, 0
  // and on to 9. A slot the ring does not have yet prints as a blank line.
  int pos = std::clamp(t.ViewPos, 0, 12);
  for (int n = 0; n < 13; ++n) {
    s.NewLine();
    const size_t i = static_cast<size_t>(pos);
    s.Print(" " + Left(i < t.ViewRing.size() ? t.ViewRing[i] : std::string(), 79));
    pos = pos >= 12 ? 0 : pos + 1;
  }
}

// The 2 pixels added let a marker slightly above the middle of a row still count for it. With a
// row height of 14 the first line's marker is at 77, and (77 - 63 + 2) / 14 rounds down to 1,
// giving start itself. Rows outside 6 to 22 give -2.
int LineAtCursor(const Kivo& k, int start) {
  const int index = start - 1 + static_cast<int>(std::floor((k.st.ListCursorY - 4.5 * k.con.RowHeight + 2) /
                                                            k.con.RowHeight));
  const int row = index - start + kFirstListRow;
  return row < kFirstListRow || row > kLastListRow ? -2 : index;
}

void ListPage(Kivo& k, int lines) {
  StationTables& t = k.st;
  const std::string& name = k.exec.PageName;
  if (StartsWith(name, page::ListPrefix)) {
    t.LStart += lines;
    if (name == page::Latest) ShowLatestList(k);
    else if (name == page::HeardLog) ShowHeardLog(k);
    else ShowDigipeaterPage(k);
  } else if (name == page::DxMessages) {
    t.DxListStart += lines;
    ShowDigipeaterPage(k);
  } else if (StartsWith(name, page::Positions)) {
    t.PStart += lines;
    ShowPositionList(k);
  } else if (name == page::All) {
    t.AllStart += lines;
    AllList(k, true);
  }
}

void RedrawListKeepingMarker(Kivo& k) {
  StationTables& t = k.st;
  // Saved first because StartPage resets the marker during the redraw.
  const float markerY = t.ListCursorY;
  ListPage(k, 0);
  const bool positions = StartsWith(k.exec.PageName, page::Positions);
  const int start = positions ? t.PStart : t.LStart;
  const int count = positions ? t.PCount : t.LCount;
  t.ListCursorY = markerY;
  if (LineAtCursor(k, start) > count) t.ListCursorY -= k.con.RowHeight;
  DrawMarker(k, kYellow);
}

// Has no range check, unlike LineAtCursor: a marker resting above the first line gives start - 1.
int HomeLineIndex(const Kivo& k) {
  const StationTables& t = k.st;
  const int r = LineOffsetAtMarker(k);
  return StartsWith(k.exec.PageName, page::Positions) ? r + t.PStart : r + t.LStart;
}

void MoveListSelection(Kivo& k, int down, int) {
  const std::string& name = k.exec.PageName;
  if (!(StartsWith(name, page::Positions) || StartsWith(name, page::ListPrefix)) || down == 0) return;
  StationTables& t = k.st;
  t.ListStep = down > 0 ? 1 : -1;
  // Painting the old place black erases the marker, so this must come before ListCursorY changes.
  DrawMarker(k, kBlack);
  t.ListCursorY += static_cast<float>(t.ListStep) * k.con.RowHeight;
  DrawMarker(k, kYellow);
  // Row 22 has its middle at 21.5 row heights, so the page turns on the step to 22.5. Upwards, 4.5
  // is still allowed because it is the starting place.
  if (t.ListCursorY > kLastListRow * k.con.RowHeight) ListPage(k, kPageStep);
  else if (t.ListCursorY < 4.5 * k.con.RowHeight) ListPage(k, -kPageStep);
}

void DeleteL(Kivo& k, int lm) {
  StationTables& t = k.st;
  if (lm < 1 || lm > t.LCount) return;
  t.LCount -= 1;
  if (t.ListEnd > t.LCount) t.ListEnd = t.LCount;
  // LCount is already lowered, so i + 1 reaches the old last entry. Deleting 3 of 5 copies 4 to 3
  // and 5 to 4, and entry 5 is blanked below.
  for (int d = lm; d <= t.LCount; ++d) {
    const size_t i = static_cast<size_t>(d);
    t.LList[i] = t.LList[i + 1];
    // The path and the counts belong to the same index as the LList entry and must move with it.
    // In DX mode PathList is the mail list and is left alone.
    if (!k.cfg.DxMode && i + 1 < t.PathList.size()) t.PathList[i] = t.PathList[i + 1];
    for (int s = 1; s <= t.HourSlot && s < static_cast<int>(t.HeardCounts.size()); ++s) {
      auto& slot = t.HeardCounts[static_cast<size_t>(s)];
      if (i + 1 < slot.size()) slot[i] = slot[i + 1];
    }
  }
  const size_t gone = static_cast<size_t>(t.LCount + 1);
  if (gone < t.LList.size()) t.LList[gone] = Spaces(kLRecordWidth);
  if (!k.cfg.DxMode && gone < t.PathList.size()) t.PathList[gone] = Spaces(kPRecordWidth);
  // Clears the vacated index in every slot, so the last station's old counts do not stay behind
  // it.
  for (auto& slot : t.HeardCounts) {
    if (gone < slot.size()) slot[gone] = 0;
  }
}

void ListLineUpdate(Kivo& k, std::string_view record, std::string_view kind) {
  if (k.con.Dozing) return;
  const StationTables& t = k.st;
  // The row is made in a kept buffer (record never looks into it).
  std::string& text = k.st.ListText;
  const std::string& name = k.exec.PageName;
  const int colour = kind == " Bcn" ? kLightGreen : kLightCyan;
  int index = -1, start = 0;
  if (kind == " Bcn" && name == page::Latest) {
    index = t.LM;
    start = t.LStart;
  } else if (kind == " Pos" && name == page::Positions) {
    index = t.PM;
    start = t.PStart;
  }
  if (index >= 0) {
    // Only a line of the page shown is refreshed: a station on another
    // page would print over the title and headings or below the list.
    const int row = index - start + kFirstListRow;
    // Pending messages lower the limit: with 3 of them only rows up to 20 are refreshed.
    const int messages = static_cast<int>(k.proto.Incoming.size() + k.proto.Outgoing.size());
    if (row >= kFirstListRow && row <= kLastListRow && row < 24 - messages) {
      text.clear();
      // A position row is rebuilt from PList by index, so the table must be updated before this
      // call; record itself is printed only for a beacon.
      if (kind == " Pos") AppendPositionLine(text, k, index);
      else AppendPadded(text, LeftView(record, 80), 80);
      PrintAt(k, row, 1, text);
    }
    // Also taken when the line is off the page, so no bottom-line notice appears in that case.
    return;
  }
  if (name == page::View) {
    // The view page gets only a coloured box for the kind of record; its packet text is not
    // touched.
    const int row = k.con.Rows - 1;
    k.io.screen.Box(0, RowTop(k.con, row), kScreenWidth - 1, RowTop(k.con, row + 1) - 1, colour);
    return;
  }
  text.assign(kind);
  text += ':';
  text += LeftView(record, 74);
  BottomLine(k.con, text, colour);
}

}  // namespace kv
