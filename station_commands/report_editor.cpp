/*
 * Takes a station record through a fixed series of questions and hands it back changed only if the
 * operator confirms. EditReport works on a padded copy, and ShowPos displays it again as the
 * answers are written in. Each answer goes to fixed record columns, while commentCol follows
 * along, since the comment starts later when course, speed or another extension stands before it.
 * In game mode no question is asked and GameMove fills in the move.
 */
#include "station_commands/report_editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "reports/direction_finding.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kConfirmTries = 99;

std::string Ask(Kivo& k, const std::string& question) {
  std::string answer;
  AskLine(k.con, answer, question);
  return Trim(answer);
}

// Pads or cuts to three characters: "5" gives "005", "1234" gives "234".
std::string LastThree(const std::string& typed) { return Right("000" + typed, 3); }

// The area size of the cursor's distance from the view centre in one
// coordinate: the square root of 1500 times the degrees, at most 99.
int AreaSize(double degrees) {
  // The 1 under the root makes 1 the smallest size. 0.5 degrees gives the root of 751, so 27; from
  // about 6.53 degrees on the result is 99.
  return std::min(99, static_cast<int>(std::floor(std::sqrt(std::fabs(degrees) * 1500 + 1))));
}

std::string TwoDigits(int n) { return Right("0" + std::to_string(n), 2); }

// Game mode records a move instead of asking.
std::string GameMove(Kivo& k, std::string& record) {
  ExecState& e = k.exec;
  ++e.GameMoves;
  SetMid(record, plist::CourseSpeed.col, "Move #" + NumText(e.GameMoves));
  StationTables& t = k.st;
  // Demotes the live objects in PList; record is the caller's own copy and is not touched.
  // EditStation afterwards makes the moved entry "+" again.
  for (int i = 1; i <= t.PCount && i < static_cast<int>(t.PList.size()); ++i) {
    std::string& rec = t.PList[static_cast<size_t>(i)];
    if (Mid(rec, plist::ReportType) == "+") SetMid(rec, plist::ReportType, "*");
  }
  Screen& s = k.io.screen;
  s.Locate(2, 20);
  s.Print("My Move #" + NumText(e.GameMoves));
  s.Locate(2, 35);
  s.Print("His #" + NumText(k.proto.GamePeer));
  s.Box(148, RowTop(k.con, 2), 360, RowTop(k.con, 3), kYellow);
  return "Y";
}

// The final question: one key on the input row, at most 20 s.
std::string Confirm(Kivo& k) {
  InputRow(k.con);
  k.io.screen.Print("New position report correct and accurate (y/n) ? _" + Spaces(27));
  const double start = k.io.clock.Timer();
  // With the absolute difference, a clock that jumps back by 20 s or more ends the wait instead of
  // prolonging it.
  while (!StopRequested(k.con) && std::fabs(k.io.clock.Timer() - start) < 20) {
    const std::string key = k.io.keyboard.ReadKey();
    // Enter gives the same empty text as a timeout, so EditReport asks again; only Y or N decides.
    if (!key.empty()) return key == key::Enter ? std::string() : Upper(key);
    WaitStep(k.con);
  }
  return {};
}

}  // namespace

void ShowPos(Kivo& k, const std::string& record) {
  BottomLine(k.con, " POS: " + Left(record, 74), kLightCyan);
}

std::string EditReport(Kivo& k, std::string& record) {
  if (k.cfg.GameMode) return GameMove(k, record);
  std::string copy = Pad(record, plist::Width);
  TimeStamp(k);
  SetMid(copy, plist::Head.col + plist::Call.len, Pad(k.st.ReceiveStamp, 6) + " ");
  ShowPos(k, copy);

  const std::string chosen = SymbolPicker(k);
  if (!chosen.empty()) SetMid(copy, plist::Symbol, Left(chosen, 1));
  const std::string symbol = Mid(copy, plist::Symbol);

  const ExtensionData x = ExtensionFields(copy);
  const std::string sep = Mid(copy, plist::SpeedSeparator);
  const std::string tag = Mid(copy, plist::ExtensionTag);
  // With an extension or a direction finder the comment starts after the seven-character field;
  // otherwise it starts in that field itself.
  int commentCol = sep == "/" || sep == "@" || sep == "1" || tag == "PHG" || tag == "Pwr" || symbol == "\\"
                       ? plist::CommentText.col
                       : plist::CourseSpeed.col;
  std::string course = x.courseText, speed = x.speedText;

  if (symbol == "l") {
    const MapState& m = k.map;
    const int a = AreaSize(m.ViewLat - m.CursorLat);
    const int b = AreaSize(m.ViewLon - m.CursorLon);
    // 99 is the cap of AreaSize, so it signals a size that was cut off.
    if (a == 99 || b == 99) {
      BottomLine(k.con, "WARNING:  Size truncated to 400 miles. ", kYellow);
      Beep(k.con, Alert::Warning);
    }
    const std::string type = MenuPrompt(k.con, "Type of AREA:  Box, Circle, Line, or Triangle");
    std::string shape = type == "B" ? "4" : type == "C" ? "0" : type == "L" ? "1" : type == "T" ? "3" : "";
    std::string fill;
    if (shape != "1") fill = MenuPrompt(k.con, "Fill it with color? (Y/N) (N)");
    // A line is never offered a fill; its code becomes 6 when ViewLon is below CursorLon. A filled
    // shape adds 5: box 4 to 9, circle 0 to 5, triangle 3 to 8.
    if (shape == "1" && m.ViewLon < m.CursorLon) shape = "6";
    else if (fill == "Y" && !shape.empty()) shape = std::to_string(shape[0] - '0' + 5);
    std::string colour = Ask(k, "Select color.  (0 to 8 are dim, 9 to 15 are bright)");
    if (colour.empty()) colour = "5";
    if (colour.size() == 1) colour = "/" + colour;
    // Without a shape the course stays and the colour and size follow it.
    if (!shape.empty()) course = shape + TwoDigits(a);
    // A box of sizes 27 and 27 in the default colour gives "427" + "/5" + "27", which is
    // "427/527", the width of course and speed.
    SetMid(copy, plist::CourseSpeed.col, course + Left(colour, 2) + TwoDigits(b));
    commentCol = plist::CommentText.col;
  } else if (symbol != "\\") {
    const std::string newCourse = Ask(k, "Enter new COURSE (" + course + ")" + Spaces(26));
    if (!newCourse.empty()) {
      course = LastThree(newCourse);
      // An empty answer keeps the old value. Once a course or speed is written, the comment has to
      // move behind it.
      SetMid(copy, plist::Course.col, course + "/");
      commentCol = plist::CommentText.col;
      ShowPos(k, copy);
    }
    const std::string newSpeed = Ask(k, "Enter new SPEED  (" + speed + ")" + Spaces(7));
    if (!newSpeed.empty()) {
      speed = LastThree(newSpeed);
      SetMid(copy, plist::SpeedSeparator.col, "/" + speed + "/");
      commentCol = plist::CommentText.col;
    }
  } else {
    // A direction finder: its bearing and quality asked as for the own
    // station; the comment follows them.
    DfBearingDialogue(k, copy);
    commentCol = plist::CommentText.col;
  }

  ShowPos(k, copy);
  std::string question = "Enter new / modified comments ";
  if (symbol == "\\") {
    question += "for  this  Direction Finder? " + Spaces(17);
    commentCol = 61;
  } else if (commentCol == plist::CourseSpeed.col) {
    question += "(or hit CR)? " + Spaces(34);
  } else {
    question += "(or hit CR if same)? " + Spaces(25);
  }
  std::string comment;
  AskLine(k.con, comment, question);
  // A comment starting with PHG is itself an extension, so it goes into the course and speed
  // columns.
  if (StartsWith(comment, "PHG")) commentCol = plist::CourseSpeed.col;
  // Enter keeps the text already there. The padding below reaches the last column, so a shorter
  // comment leaves no remains of a longer one.
  if (comment.empty()) comment = RTrim(Mid(copy, commentCol));
  SetMid(copy, commentCol, Pad(comment, plist::Width - commentCol + 1));
  ShowPos(k, copy);

  const std::string when =
      Ask(k, "Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? " + Spaces(19));
  // Enter takes the time from the current report prefix, S leaves the record's time alone. Typed
  // digits are filled from the left with zeros: "1530" gives "001530"; with Z the suffix is stored
  // as a small z.
  if (when.empty()) {
    SetMid(copy, plist::ReportTime, Mid(k.st.ReportPrefix, 2, 7));
  } else if (when != "S") {
    if (EndsWith(when, "Z")) SetMid(copy, plist::ReportTime, Right("000000" + Left(when, when.size() - 1), 6) + "z");
    else SetMid(copy, plist::ReportStamp, Right("000000" + when, 6));
  }
  ShowPos(k, copy);

  for (int tries = 0; tries < kConfirmTries && !StopRequested(k.con); ++tries) {
    const std::string key = Confirm(k);
    if (key == "Y") {
      // The only place where the caller's record changes outside game mode.
      record = copy;
      return "Y";
    }
    if (key == "N") return "N";
    Beep(k.con, Alert::Warning);
  }
  return "";
}

}  // namespace kv
