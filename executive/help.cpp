/*
 * Shows the help pages and scrolls text files on the screen. The menu turns a one-letter answer
 * into a page: the key summary, the corner key list and the logo are drawn from tables held here,
 * while the file list and the new users' page end in the text viewer, which reads from disk. State
 * shared with the key dispatcher lives in k.exec: PageName tells which page is up, HelpIndex keeps
 * the corner list's place between keys, and FileName holds the name last asked for or opened. The
 * loops that poll for keys also end on a stop request or after a time limit.
 */
#include "executive/help.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string_view>

#include "common/console.h"
#include "common/errors.h"
#include "common/pages.h"
#include "common/platform/files.h"
#include "common/status_lines.h"
#include "common/program.h"
#include "common/text.h"
#include "map/symbols.h"

namespace kv {

namespace {

// Lines the viewer prints before it pauses for a key.
constexpr int kPageLines = 23;
constexpr double kViewerTimeout = 75;  // s without a key ends the viewer
constexpr double kKeyWait = 20;        // s a "Hit any key" waits at most

// The key list of the on-screen help, entries 1..33 (index 0 unused).
constexpr int kHelpEntries = 33;
constexpr int kHelpShown = 3;           // entries shown at a time
constexpr int kHelpWidth = 16;          // each padded to this width
// 31 + 3 - 1 = 33, the last entry. Changing the number of entries or of lines shown means changing
// this too, or the list would read past the table.
constexpr int kHelpLastStart = 31;      // the last first entry of a full list
constexpr std::array<std::string_view, kHelpEntries + 1> kOnScreenHelp{
    "",
    " ON SCREEN HELP", "  use up/down  ", " arrows to see ",
    " A ALL BCNS/DX ", " B BULLETINS ", " C CONTROLS   ", " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",
    " G Goto me/trak", " H Heard log  ", " I INPUT MENU", " J Just 1 type", " K Kill MsgsFM", " L LATEST list",
    " M MAP Menu", " N Next WX stn", " O OPS Menu   ", " P POSITIONS  ", " Q Quit   ", " R Read Mail  ",
    " S Send Traffic", " T Traffic list", " U Unproto Via", " V VIEW packets", " W WX Menu    ", " X XMT now",
    " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ", "TAB shows setup", " F1 Help menu", " F9 map all stn",
};

// The key summary, rows 3 to 23. The fifth line ends in the F6 note when
// the station has a GPS of its own.
constexpr int kSummaryTop = 3;
// The fifth line: 3 + 4 = 7. It has to move with any line added or removed above it in the table.
constexpr int kSummaryF6Row = 7;
constexpr std::string_view kSummaryF6 = "F6  - Speed=0 for mobile";
constexpr std::array<std::string_view, 21> kKeySummary{
    " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
    " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP",
    " B - BULLETINS       J - Just one symbol   F1  - HELP menu (or ?)",
    " D - Digi's used     N - Next WX stn       F2  - Reply to message",
    " H - HEARD log       Q - Quit              ",
    " L - LATEST Bcns     U - Unproto via digi  F7  - Toggle VGA/EGA mode",
    " P - POSITIONS       X - XMT packets       F8  - Force instant HSP/GPS fix",
    " V - VIEW Packets    Y - Yaxis to 3D       F9  - Center map on all stations",
    " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
    " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
    " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
    " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
    " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
    " O - OPERATIONS      T - Traffic    ",
    " W - WEATHER CMDS        ",
    " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
    " White Arrows    - Move cursor (shift moves 5 times faster)    ",
    " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
    " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
    " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
    " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)",
};

void PrintAt(Screen& s, int row, int col, std::string_view text) {
  s.Locate(row, col);
  s.Print(text);
}

// Pixel y of a fraction of text rows from the top.
int RowsDown(const Kivo& k, double rows) { return static_cast<int>(std::lround(rows * k.con.RowHeight)); }

// Waits for one key, as a one-key prompt does (at most 20 s); the key is taken.
void WaitAnyKey(Kivo& k) {
  const double start = k.io.clock.Timer();
  while (!StopRequested(k.con)) {
    if (!k.io.keyboard.ReadKey().empty()) return;
    // The absolute difference also ends the wait when the clock falls back by 20 s or more, as a
    // seconds-of-the-day clock does at midnight.
    if (std::fabs(k.io.clock.Timer() - start) >= kKeyWait) return;
    WaitStep(k.con);
  }
}

// The viewer's file: ".TXT" added when the name has no extension, the
// directory of the mode put in front (unless the caller named it already).
std::string ViewerName(const std::string& file, int mode) {
  std::string name = file;
  // Only the last five characters are searched for the dot, so one further left, as in a directory
  // name, is not taken for an extension. "HELPNEW.sys" is searched from index 6 and its dot found
  // at 7; "NOTES" has none and becomes "NOTES.TXT".
  const size_t from = static_cast<size_t>(std::max(0, static_cast<int>(name.size()) - 5));
  if (name.find('.', from) == std::string::npos) name += ".TXT";
  const std::string dir = mode == 0 ? "SYSTEM\\" : mode == 1 ? "README\\" : "";
  if (!dir.empty() && !StartsWith(Upper(name), dir)) name = dir + name;
  return name;
}

void ReadmeList(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  for (const char* line : {"The following TXT files are available in the KIVO\\README directory.  You may",
                           "select any of these files to review and use the PageDOWN and the DOWN arrow",
                           "keys to scan through the file.  Although you can scan forward at will, you",
                           "cannot scan backward but one full page.", ""}) {
    s.PrintLine(line);
  }
  for (const std::string& name : k.io.files.List("README\\*.*")) s.PrintLine(name);
  s.PrintLine("");
  std::string answer;
  AskLine(k.con, answer, "Enter filename (or END)");
  k.exec.FileName = Upper(std::string(TrimBlanks(answer)));
  // An empty answer or END leaves the list on the page, with that answer kept in FileName.
  if (k.exec.FileName.empty() || k.exec.FileName == "END") return;
  // A name starting with a backslash is already a path from the root; 99 is simply a mode that
  // puts no directory in front.
  TextViewer(k, k.exec.FileName, StartsWith(k.exec.FileName, "\\") ? 99 : 1);
}

// The logo's letters as strokes on a grid 4 units wide and 6 high.
struct Stroke {
  // End points in grid units; y grows downwards, so y = 0 is the top of a letter.
  float x1, y1, x2, y2;
};
constexpr Stroke kLetterK[] = {{0, 0, 0, 6}, {0, 3.5f, 4, 0}, {1.2f, 2.5f, 4, 6}};
constexpr Stroke kLetterI[] = {{2, 0, 2, 6}, {1, 0, 3, 0}, {1, 6, 3, 6}};
constexpr Stroke kLetterV[] = {{0, 0, 2, 6}, {2, 6, 4, 0}};
constexpr Stroke kLetterO[] = {{1, 0, 3, 0}, {3, 0, 4, 1}, {4, 1, 4, 5}, {4, 5, 3, 6},
                               {3, 6, 1, 6}, {1, 6, 0, 5}, {0, 5, 0, 1}, {0, 1, 1, 0}};
constexpr int kLogoUnit = 20;      // pixels per grid unit (times Aspect downwards)
// 4 * 4 + 3 * 2 = 22 units make 440 pixels; with 100 on either side that fills 640. A change of
// the unit or the advance shifts the centre.
constexpr int kLogoLeft = 100;     // four letters and three gaps of 2 units, centred
constexpr int kLogoTop = 40;
constexpr int kLogoAdvance = 6;    // units from one letter to the next
constexpr int kLogoPen = 3;        // the strokes are this many pixels thick

// Draws the program's name in thick strokes with a shadow.
void DrawLogo(Kivo& k) {
  Screen& s = k.io.screen;
  const float a = k.con.Aspect;
  struct Letter {
    const Stroke* strokes;
    size_t count;
  };
  const Letter letters[] = {{kLetterK, std::size(kLetterK)},
                            {kLetterI, std::size(kLetterI)},
                            {kLetterV, std::size(kLetterV)},
                            {kLetterO, std::size(kLetterO)}};
  // The whole shadow is drawn before any letter face, so the light strokes lie on top where the
  // two cross.
  for (int layer = 0; layer < 2; ++layer) {
    const int shift = layer == 0 ? 4 : 0;  // the shadow lies down and to the right
    const int colour = layer == 0 ? kBlue : kLightCyan;
    for (size_t n = 0; n < std::size(letters); ++n) {
      // For V (n = 2) the left edge is 100 + 2 * 6 * 20 = 340, and 344 for its shadow.
      const float left = static_cast<float>(kLogoLeft + static_cast<int>(n) * kLogoAdvance * kLogoUnit + shift);
      const float top = static_cast<float>(kLogoTop + shift) * a;
      for (size_t i = 0; i < letters[n].count; ++i) {
        const Stroke& st = letters[n].strokes[i];
        // The thickness comes from copies moved one pixel to the right each, so it shows on
        // upright and slanting strokes; a level stroke only gets two pixels longer.
        for (int pen = 0; pen < kLogoPen; ++pen) {
          s.Line(static_cast<int>(std::lround(left + st.x1 * kLogoUnit)) + pen,
                 static_cast<int>(std::lround(top + st.y1 * kLogoUnit * a)),
                 static_cast<int>(std::lround(left + st.x2 * kLogoUnit)) + pen,
                 static_cast<int>(std::lround(top + st.y2 * kLogoUnit * a)), colour);
        }
      }
    }
  }
}

// Help answer L: the title screen.
void LogoScreen(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  k.exec.PageName = std::string(page::Other);
  DrawLogo(k);
  const std::string version = "Version " + k.exec.Version;
  PrintAt(s, 14, (kTextColumns - static_cast<int>(version.size())) / 2 + 1, version);
  // Columns count from 1, hence the + 1 below: on 80 columns these 58 characters start at (80 -
  // 58) / 2 + 1 = 12.
  const std::string_view warning = "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***";
  PrintAt(s, 18, (kTextColumns - static_cast<int>(warning.size())) / 2 + 1, warning);
  s.Box(0, 0, kScreenWidth - 1, RowsDown(k, 23), kWhite);
}

}  // namespace

void HelpMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, "HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols");
  if (answer == "D") {
    // The viewer does not assign PageName, so the page is named here.
    k.exec.PageName = std::string(page::Via);
    TextViewer(k, "UNPROTO.sys", 0);
    FlagLine(k.con, k.cfg);
  } else if (answer == "F") {
    ReadmeList(k);
  } else if (answer == "H") {
    KeySummary(k);
  } else if (answer == "L") {
    LogoScreen(k);
  } else if (answer == "N") {
    // This page takes its own key before returning; otherwise the summary would replace it at
    // once.
    NewUserHelp(k);
    TextViewer(k, "SUMMARY.sys", 0);
  } else if (answer == "O") {
    // The index outlives this key because KeyDispatch resets it to 0 after any key except Up,
    // Down, F1 and ?.
    k.exec.HelpIndex = 1;
    OnScreenHelp(k);
  } else if (answer == "S") {
    SymbolChart(k);
  }
}

void KeySummary(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  s.FillBox(0, 0, kScreenWidth - 1, RowsDown(k, 1.3), kYellow);
  k.exec.PageName = std::string(page::Help);
  PrintAt(s, 1, 3, " HELP vr " + k.exec.Version + " ");
  // A GPS on its own port, or sharing the TNC port (SPM or HSP).
  const bool ownGps = k.cfg.GpsOnAux || k.cfg.SinglePortGps || k.cfg.HspSwitching;
  int row = kSummaryTop;
  for (std::string_view line : kKeySummary) {
    PrintAt(s, row, 1, line);
    // Printed without a new position: the cursor stands after the line's trailing blanks, which
    // bring the note to the third column.
    if (row == kSummaryF6Row && ownGps) s.Print(kSummaryF6);
    row += 1;
  }
  // After 21 lines from row 3 the row is 24, just below the table.
  PrintAt(s, row, 1, Spaces(45));
  // White rules under the first and second blocks and between the second
  // and third columns.
  s.Line(0, RowsDown(k, 10), kScreenWidth - 1, RowsDown(k, 10), kWhite);
  // The second block, seven lines from row 11, ends with row 17. Adding a line to either block
  // means moving the rules.
  s.Line(0, RowsDown(k, 17), kScreenWidth - 1, RowsDown(k, 17), kWhite);
  s.Line(330, RowsDown(k, 1), 330, RowsDown(k, 17), kWhite);
  // The room left: free station-table and track-history entries.
  const int freeStations = std::max(0, static_cast<int>(k.st.PList.size()) - 1 - k.st.PCount);
  // No entry is set aside here, while the station table gives up index 0: with 1000 entries and
  // 400 used, history shows 600 free and stations 599. The lower limit of 0 keeps a count beyond
  // the buffer from showing as negative.
  const int freeHistory = std::max(0, static_cast<int>(k.st.HistBuf.size()) - k.st.HistCount);
  PrintAt(s, 1, 52, " Memory:" + NumText(freeStations) + NumText(freeHistory));
  s.Box(0, 0, kScreenWidth - 1, RowsDown(k, 23), kWhite);
  // These overwrite the A and D lines and fill the empty third column of row 16, so they must come
  // after the table is printed.
  if (k.cfg.DxMode) {
    PrintAt(s, 4, 2, "A - ALL DX spots");
    PrintAt(s, 6, 2, "D - DX Message List");
    PrintAt(s, 16, 44, "alt-F Filter DX spots");
  }
}

void NewUserHelp(Kivo& k) {
  Screen& s = k.io.screen;
  k.exec.FileName = "HELPNEW.sys";
  TextViewer(k, k.exec.FileName, 0);
  // Painted after the viewer has returned, since the viewer starts by setting up a new text page.
  // If the file is missing, the title, the frame and the wait still follow.
  s.FillBox(0, 0, kScreenWidth - 1, RowsDown(k, 2.6), kYellow);
  PrintAt(s, 2, 3, " SIMPLIFIED HELP FOR NEW USERS ");
  s.Locate(4, 1);
  k.exec.PageName = std::string(page::HelpNew);
  s.Box(0, 0, kScreenWidth - 1, RowsDown(k, 23), kWhite);
  PrintAt(s, 25, 1, " Hit any key to continue...");
  WaitAnyKey(k);
}

void OnScreenHelp(Kivo& k) {
  int& index = k.exec.HelpIndex;
  // The reference writes the wrapped value back. In steps of 3 from entry 1, going up gives -2 and
  // so 31; going down from 31 gives 34 and so 1.
  if (index < 0) index = kHelpLastStart;
  if (index > kHelpEntries) index = 1;
  // 0 means hidden. 32 and 33 draw nothing either, as three lines from there would run past the
  // table.
  if (index < 1 || index > kHelpLastStart) return;
  Screen& s = k.io.screen;
  for (int i = 0; i < kHelpShown; ++i) {
    PrintAt(s, 1 + i, 1, Pad(kOnScreenHelp[static_cast<size_t>(index + i)], kHelpWidth));
  }
  s.Box(0, 0, 123, RowsDown(k, kHelpShown), kLightRed);
}

void ScrollHelp(Kivo& k, int entries) {
  // No limits are checked here; OnScreenHelp wraps the sum. Call it only while the list is shown:
  // from 0, a step of 1 would open it.
  k.exec.HelpIndex += entries;
  OnScreenHelp(k);
}

void TextViewer(Kivo& k, const std::string& file, int mode) {
  Screen& s = k.io.screen;
  const std::string name = ViewerName(file, mode);
  // The argument may be FileName itself, as two callers here pass it. The full name is therefore
  // built first, and the argument is not read after this assignment.
  k.exec.FileName = name;
  TextReader in;
  if (!in.Open(k.io.files.Resolve(name))) {
    ReportMissingFile(k.con, ErrorFieldsOf(k.exec), name);
    return;
  }
  TextPage(k.con);
  s.Print("Loading " + name + "...");
  const int bottom = k.con.Rows;
  s.Locate(bottom, 1);
  s.Print(" F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ");
  FrameRow(k.con, bottom, kLightCyan);
  s.Locate(1, 1);
  double lastKey = k.io.clock.Timer();
  // Counts the lines printed since the last page step; at 23 the inner loop stops reading until a
  // key lowers it.
  int printed = 0;
  std::string line;
  while (!in.Eof() && !StopRequested(k.con)) {
    while (printed < kPageLines && in.ReadLine(line)) {
      s.PrintLine(line);
      k.exec.ErrorSite.Assign("Last line read:" + line);
      printed += 1;
    }
    // At the end of the file the viewer returns without waiting for a key and leaves the text on
    // the screen, which is why the new users' page has a wait of its own.
    if (in.Eof()) break;
    const std::string key = Upper(k.io.keyboard.ReadKey());
    const double now = k.io.clock.Timer();
    if (key.empty()) {
      // A clock that has fallen back also closes the viewer; the difference would be negative and
      // the limit put off by hours.
      if (now - lastKey >= kViewerTimeout || now < lastKey) break;
      WaitStep(k.con);
      continue;
    }
    lastKey = now;
    // The variable does not hide the namespace of the same name, because a name before :: is
    // looked up only among namespaces, types and templates.
    if (key == key::PgDn || key == key::Enter || key == " ") printed = 0;
    // 22 leaves room for exactly one more line. Other keys leave the count at 23, so they print
    // nothing but still restart the 75 s.
    if (key == key::Down) printed = kPageLines - 1;
    if (key == "Q") break;
  }
  in.Close();
  // The key hints are wiped, as the viewer no longer answers to those keys.
  s.Locate(bottom, 1);
  s.Print(Spaces(80));
}

}  // namespace kv
