#include "editor/session.h"

#include "common/text.h"
#include "editor/commands.h"
#include "editor/devices_ui.h"
#include "editor/draw.h"
#include "editor/map_files.h"
#include "editor/prompts.h"

namespace kv {

bool SetUpScreen(Planko& p) {
  Screen& s = p.io.screen;
  if (!s.SetMode(9) || !s.HasSecondPage() || !s.SetTextRows(kEditorRows)) return false;
  Console& c = p.con;
  c.ScreenMode = 9;
  c.MaxRows = c.Rows = kEditorRows;
  c.RowHeight = static_cast<float>(s.CellHeight());
  c.HalfHeight = 175;
  c.TwoPages = true;
  // The cursor: a yellow circle of radius 4 in a 9x7 block, kept for
  // drawing by exclusive or.
  s.SetPages(kTextPage, kTextPage);
  s.Cls();
  s.Circle(4, 3, 4, kYellow);
  p.scr.cursorImage = s.Get(0, 0, 8, 6);
  s.Cls();
  s.Color(kWhite, kBlack);
  return true;
}

// Device work ends the pass early, so a waiting key is read on a later one. Window mouse movement
// alone does not count as work.
bool EditorPass(Planko& p) {
  if (PollDevices(p)) return true;
  PollWindowMouse(p);
  const std::string key = p.io.keyboard.ReadKey();
  if (key.empty()) return false;
  Dispatch(p, key);
  return true;
}

void RunEditor(Planko& p) {
  // A closed window or a signal is a quit that asks about a changed map.
  p.con.AskBeforeEnd = true;
  if (!p.loaded) {
    ShowIntroScreen(p);
    Prompt(p, " HIT ANY KEY to proceed onto the HELP screen...");
    if (!WaitKey(p)) return RequestEnd(p.con);
    ShowHelpScreen(p);
    if (!LoadDialogue(p)) return RequestEnd(p.con);
  }
  p.scr.helpPage = 0;
  Redraw(p);
  for (;;) {
    if (TakeUpEndAsk(p.con)) {
      // What the operator was doing has returned; the end asks first, as Q
      // does, and a second close ends at once.
      OfferSave(p);
      RequestEnd(p.con);
    }
    if (StopRequested(p.con)) break;
    if (!EditorPass(p)) WaitStep(p.con);
  }
}

}  // namespace kv
