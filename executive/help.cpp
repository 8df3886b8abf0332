#include "executive/help.h"

#include <algorithm>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/files.h"
#include "common/status_lines.h"
#include "common/program.h"
#include "common/text.h"

namespace kv {

namespace {

constexpr int kPageLines = 23;
constexpr double kViewerTimeout = 75;  // s without a key ends the viewer

// The viewer's file: ".TXT" added when the name has no extension, the
// directory of the mode put in front (unless the caller named it already).
std::string ViewerName(const std::string& file, int mode) {
  std::string name = file;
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
  if (k.exec.FileName.empty() || k.exec.FileName == "END") return;
  TextViewer(k, k.exec.FileName, StartsWith(k.exec.FileName, "\\") ? 99 : 1);
}

}  // namespace

void HelpMenu(Kivo& k) {
  const std::string answer = MenuPrompt(k.con, "HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols");
  if (answer == "D") {
    k.exec.PageName = std::string(page::Via);
    TextViewer(k, "UNPROTO.sys", 0);
    FlagLine(k.con, k.cfg);
  } else if (answer == "F") {
    ReadmeList(k);
  }
}

void ScrollHelp(Kivo&, int) {}

void TextViewer(Kivo& k, const std::string& file, int mode) {
  Screen& s = k.io.screen;
  const std::string name = ViewerName(file, mode);
  k.exec.FileName = name;
  TextReader in;
  if (!in.Open(k.io.files.Resolve(name))) {
    MissingFileNote(k.con, name);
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
  int printed = 0;
  std::string line;
  while (!in.Eof() && !StopRequested(k.con)) {
    while (printed < kPageLines && in.ReadLine(line)) {
      s.PrintLine(line);
      k.exec.ErrorSite = "Last line read:" + line;
      printed += 1;
    }
    if (in.Eof()) break;
    const std::string key = Upper(k.io.keyboard.ReadKey());
    const double now = k.io.clock.Timer();
    if (key.empty()) {
      if (now - lastKey >= kViewerTimeout || now < lastKey) break;
      WaitStep(k.con);
      continue;
    }
    lastKey = now;
    if (key == key::PgDn || key == key::Enter || key == " ") printed = 0;
    if (key == key::Down) printed = kPageLines - 1;
    if (key == "Q") break;
  }
  in.Close();
  s.Locate(bottom, 1);
  s.Print(Spaces(80));
}

}  // namespace kv
