#include "radio/tnc_path.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "radio/receive.h"
#include "radio/tnc.h"

namespace kv {

namespace {

constexpr double kPathChangeQuiet = 5;  // seconds after a transmission before the path changes
constexpr int kWarningRow = 7;
constexpr int kWarningCol = 17;

// The box is sized for 50 characters of 8 pixels from column 17, so it runs from x = 124 to 532; a
// longer line would print past its right edge.
void ShowWarning(Kivo& k, const std::vector<const char*>& lines) {
  Beep(k.con, Alert::Done);
  Screen& s = k.io.screen;
  const int top = RowTop(k.con, kWarningRow);
  const int bottom = RowTop(k.con, kWarningRow + static_cast<int>(lines.size()));
  const int left = (kWarningCol - 1) * 8;
  s.Box(left - 4, top - 2, left + 50 * 8 + 4, bottom + 2, kLightRed);
  int row = kWarningRow;
  for (const char* line : lines) {
    s.Locate(row++, kWarningCol);
    s.Print(line);
  }
  Beep(k.con, Alert::Done);
}

// 1-based position of find in s, 0 when absent.
int Position(const std::string& s, const std::string& find) { return Instr(s, find); }

// Asks the TNC for its unproto command and reads the path from the reply.
// false when the TNC said nothing at all.
bool ReadPathFromTnc(Kivo& k, std::string& path) {
  // Old bytes and a half-read line are dropped first, or they could be taken for the answer to
  // this command.
  FlushTnc(k);
  k.radio.PartialLine.clear();
  TncWrite(k, "UN \r");
  std::string reply = ReadTncLine(k);
  // A line under 8 characters is not taken as the answer, so one more is read. It replaces the
  // first: if it is blank, the TNC counts as silent.
  if (reply.size() < 8) reply = ReadTncLine(k);
  if (Trim(reply).empty()) return false;
  // The path can come back empty although the result is true: the TNC answered, but with no path
  // where one is expected.
  path = PathFromUnprotoReply(reply);
  return true;
}

void ListSavedPaths(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  k.exec.PageName = page::DigiPaths;
  s.Box(0, 0, kScreenWidth - 1, RowTop(k.con, k.con.Rows + 1) - 1, kLightRed);
  s.Locate(2, 3);
  s.Print(" DIGIPEATER PATHS SAVED ");
  for (int i = 1; i <= 12; ++i) {
    s.Locate(3 + i, 3);
    s.Print(k.cfg.SavedPaths[static_cast<size_t>(i)]);
  }
}

void SavePath(Kivo& k) {
  BottomLine(k.con, " Enter TWO letter path NAME followed by  VIA  and then DIGI LIST (with commas)", kYellow);
  std::string entry;
  AskLine(k.con, entry, "Path NAME, VIA and DIGIs? ");
  if (entry.size() <= 4) return;
  auto& paths = k.cfg.SavedPaths;
  entry = Left(entry, 64);
  for (int i = 1; i <= 12; ++i) {
    if (Left(paths[static_cast<size_t>(i)], 2) == Left(entry, 2)) {
      paths[static_cast<size_t>(i)] = entry;
      return;
    }
  }
  // "*" marks a free slot. The search runs from 12 down, so new names fill the list from the
  // bottom.
  for (int i = 12; i >= 1; --i) {
    if (paths[static_cast<size_t>(i)] == "*") {
      paths[static_cast<size_t>(i)] = entry;
      return;
    }
  }
  BottomLine(k.con, " All 12 paths are in use: delete one first", kLightRed);
}

}  // namespace

void PathCheck(Kivo& k) {
  if (k.con.Dozing) return;
  const Settings& c = k.cfg;
  StatusField(k.con, " Sending to TNC ", kYellow);
  Beep(k.con, Alert::Sending);
  Delay(k.con, 0.2);
  const std::string& path = c.DigiPath;
  // The position tells a leading GATE from a later one: in " VIA GATE" it is 6 and draws no
  // warning, in " VIA ECHO,GATE" it is 11 and passes the limit of 9.
  const int gate = Position(path, "GATE");
  if (c.HfBand && Position(path, "ECHO") > 0) {
    ShowWarning(k, {" You have  ECHO  included in your HF path!  Every ",
                    " single packet from your station will be REPEATED ",
                    " by EVERY other station on frequency  Nationwide! ",
                    " On a good day YOU ARE TOTALLY BLOCKING THE FREQ ",
                    " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? "});
  } else if (c.HfBand && gate > 9) {
    Beep(k.con, Alert::Done);
    InputRow(k.con);
    k.io.screen.Print(" Do you really need to digipeat on HF?.  This cuts channel capacity in HALF! ");
  } else if (!c.HfBand && gate > (c.KamTnc ? 22 : 9)) {
    ShowWarning(k, {" You have GATE included in your VHF path!  Every ",
                    " single packet from your station is being forced ",
                    " to HF via the local GATE.  HF is 4 times slower ",
                    " and VHF users with GATE set, will tie up the HF ",
                    " net nationwide!  GATE was designed for HF boats ",
                    " and mobiles to relay their  movements back home ",
                    " onto VHF.  The net will choke if VHFers use it. "});
  }
}

void SetTncPath(Kivo& k, bool useDigiPath) {
  RadioState& r = k.radio;
  const Settings& c = k.cfg;
  // A feed has no path to change (and nothing is sent through it).
  if (TncReceiveOnly(k)) return;
  if (useDigiPath) {
    r.WantedPath = c.DigiPath;
    const float share = c.AltPathPercent / 100;
    if (!c.AltPathName.empty() && share > 0 && k.random.Next() > 1 - share) {
      // UseSavedPath comes back here with the alternate path wanted.
      if (UseSavedPath(k, c.AltPathName)) return;
    }
  }
  if (r.WantedPath == r.PathInTnc) return;

  Clock& clock = k.io.clock;
  if (std::fabs(clock.Timer() - r.LastTransmitTime) <= kPathChangeQuiet) {
    StatusField(k.con, "Pause, changing DIGI ", kLightBlue);
    while (std::fabs(clock.Timer() - r.LastTransmitTime) <= kPathChangeQuiet && !StopRequested(k.con)) {
      WaitStep(k.con, 0.05);
    }
    StatusField(k.con, "", kLightRed);
  }
  TncWrite(k, std::string(1, kCtrlC));
  TncDelay(k, 0.1);
  WriteTncCommand(k, r.Unproto + r.WantedPath, 0.1);
  TncDelay(k, static_cast<double>(r.WantedPath.size()) * 0.005);
  WriteTncCommand(k, "conv", 0.1);
  r.PathInTnc = r.WantedPath;
  TncDelay(k, 0.1);
  FlushTnc(k);
  if (!k.con.Dozing) FlagLine(k.con, k.cfg);
}

bool UseSavedPath(Kivo& k, const std::string& name) {
  const auto& paths = k.cfg.SavedPaths;
  for (int i = 1; i <= 12; ++i) {
    const std::string& entry = paths[static_cast<size_t>(i)];
    // The size test keeps free "*" slots and empty entries from matching.
    if (entry.size() >= 2 && Left(entry, 2) == Left(name, 2)) {
      // What follows the two letters is kept with its leading space, because it is appended
      // directly to the unproto command: "AB VIA WIDE" gives " VIA WIDE". Passing false below
      // stops SetTncPath from replacing it with DigiPath.
      k.radio.WantedPath = RTrim(Mid(entry, 3));
      SetTncPath(k, false);
      return true;
    }
  }
  return false;
}

std::string PathFromUnprotoReply(const std::string& reply) {
  // p is the 1-based place of the character before "VIA", and 12 to 20 are accepted. "Unproto: CQ
  // VIA WIDE" gives 12 and the path " VIA WIDE". With no "VIA" p is -1, so the result is empty.
  const int p = Instr(Upper(reply), "VIA", 7) - 1;
  return p > 11 && p < 21 ? Mid(reply, p) : std::string();
}

void EnterPath(Kivo& k) {
  RadioState& r = k.radio;
  Settings& c = k.cfg;
  if (TncReceiveOnly(k)) {
    RefuseTransmission(k);
    return;
  }
  TncWrite(k, std::string(1, kCtrlC));
  ModeLine(k.con, c);
  // A TNC that says nothing leaves the path as it was configured.
  std::string path;
  if (ReadPathFromTnc(k, path)) c.DigiPath = r.PathInTnc = path;
  BottomLine(k.con, " Current digipeater path is" + c.DigiPath, kYellow);
  std::string answer;
  AskLine(k.con, answer, "Enter a new path, or NONE? ");
  InputRow(k.con);
  if (!answer.empty()) {
    const bool none = answer == "NONE" || c.MeteorScatter;
    const std::string wanted = none ? std::string() : " VIA " + answer;
    WriteTncCommand(k, r.Unproto + wanted, 0.2);
    TncDelay(k, static_cast<double>(answer.size()) * 0.003);
    if (ReadPathFromTnc(k, path)) {
      c.DigiPath = r.PathInTnc = path;
    } else {
      // No answer to read back: take what was asked for.
      c.DigiPath = r.PathInTnc = wanted;
    }
  }
  TncDelay(k, 0.02);
  WriteTncCommand(k, "conv");
  ModeLine(k.con, c);
  FlushTnc(k);
}

void DigipathMenu(Kivo& k) {
  Settings& c = k.cfg;
  std::string names;
  for (int i = 1; i <= 12; ++i) names += (i > 1 ? "," : " ") + Left(c.SavedPaths[static_cast<size_t>(i)], 2);
  std::string answer;
  AskLine(k.con, answer, "SELECT:  [Lst/Sav/Del/Alt]," + names);
  answer = Upper(Trim(answer));
  if (answer.empty()) return;
  if (answer == "D") {
    std::string name;
    AskLine(k.con, name, " Delete which TWO letter path name?");
    name = Left(Trim(name), 2);
    // An empty name must not get in, since it would match empty entries. The loop does not stop at
    // the first match, so duplicates go too.
    for (int i = 1; i <= 12 && !name.empty(); ++i) {
      std::string& entry = c.SavedPaths[static_cast<size_t>(i)];
      if (Left(entry, 2) == name) entry = "*";
    }
    ListSavedPaths(k);
  } else if (answer == "S") {
    SavePath(k);
    ListSavedPaths(k);
  } else if (answer == "L") {
    ListSavedPaths(k);
  } else if (answer == "A") {
    ListSavedPaths(k);
    std::string name;
    AskLine(k.con, name, "Enter two character Alt path? ");
    c.AltPathName = Left(Trim(name), 2);
    std::string percent;
    AskLine(k.con, percent, "Enter PERCENTAGE of using Alternate path");
    const double p = Val(percent);
    // Out-of-range input is not clipped: 120 becomes 0, which turns the alternate path off in
    // SetTncPath.
    c.AltPathPercent = p >= 0 && p <= 100 ? static_cast<float>(p) : 0;
  } else if (UseSavedPath(k, answer)) {
    // DigiPath has to follow the choice, or the next SetTncPath call with useDigiPath would put
    // the old path back.
    c.DigiPath = k.radio.PathInTnc;
  } else {
    BottomLine(k.con, "NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.", kLightRed);
  }
}

}  // namespace kv
