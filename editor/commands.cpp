/*
 * Turns one key into one action on the map or the view. Dispatch tests keys from top to bottom:
 * calibration, help, Space, quit and the directory come first, then it returns to the map page,
 * because the commands below draw there. An edit goes to a function on the EditMap, which answers
 * with an EditResult; a refusal is reported through EditRefused, and success is followed by
 * drawing the pointer, the features or the status. The serial devices and the window mouse use the
 * same path: they call MoveCursor first and then AddPointAtCursor or Dispatch, so an edit takes
 * its place from the cursor in p.view.
 */
#include "editor/commands.h"

#include <cmath>

#include "common/platform/keyboard.h"
#include "common/text.h"
#include "editor/bulk_ui.h"
#include "editor/overlays.h"
#include "editor/devices_ui.h"
#include "editor/draw.h"
#include "editor/help_text.h"
#include "editor/map_files.h"
#include "editor/map_list_view.h"
#include "editor/prompts.h"
#include "editor/usgs.h"

namespace kv {

namespace {

double Ppd(const Planko& p) { return UsablePpd(p.map.file.PixPerDeg()); }

// Text that would reach the prompt row is cut off there, so a long page cannot overwrite the
// prompt.
void ShowLines(Planko& p, int row, const std::vector<std::string>& lines) {
  Screen& s = p.io.screen;
  for (const std::string& l : lines) {
    if (row >= kPromptRow) break;
    s.Locate(row++, 1);
    s.Print(l);
  }
}

// The pointer moved: the circle and rows 40-41.
void PointerMoved(Planko& p, bool inside) {
  // The step functions answer false when they could not move on as asked; the beep tells that, and
  // the pointer is shown either way.
  if (!inside) Beep(p.con, Alert::Warning);
  ShowPointer(p);
}

// The colour dialogue of a new feature and of Ctrl-C: 0 when ended.
int AskColour(Planko& p) {
  Screen& s = p.io.screen;
  for (int c = 1; c <= 15; ++c) {
    // Colours 1 to 15 stand in text rows 5 to 19, which leaves the rows above free.
    const int row = 4 + c;
    s.Color(kWhite, kBlack);
    s.Locate(row, 76);
    s.Print(Pad(NumText(c), 3));
    // Text rows count from 1 and are 8 pixels high, so the sample line runs through the middle of
    // its row: colour 1 is in row 5 and gets y = 4 * 8 + 4 = 36.
    const int y = (row - 1) * 8 + 4;
    s.Line(560, y, 598, y, c, c == 8 ? kDashes : kSolid);
  }
  const double c = AskNumber(p, "Select color (4,7,10-Hwys 11-Water 12-Hwy 13-Spcl 14-City)");
  // The range test is written negated so that a NaN fails it too; the floor test turns away
  // fractions such as 4.5.
  if (!(c >= 1 && c <= 15) || c != std::floor(c)) return 0;
  return static_cast<int>(c);
}

// The feature holding the pointer drawn again, in its colour or marked.
void DrawCurrentFeature(Planko& p, int colour = -1, uint16_t pattern = kSolid) {
  const EditMap& m = p.map;
  if (!m.HasPoints()) return;
  const int start = m.StartOf(m.pointer);
  // The scan begins after the start record, which would otherwise stop it at once. It ends on the
  // next start or on Count(), one past the feature: a start at 5 and the next at 9 draw records 5
  // to 8.
  int end = start + 1;
  while (end < m.Count() && !m.IsStart(end)) ++end;
  DrawFeatures(p, start, colour, pattern, end - 1);
}

// BadColour is passed over in silence like Done; every other result is put to the operator as
// text.
void EditRefused(Planko& p, EditResult r) {
  if (r == EditResult::Done || r == EditResult::BadColour) return;
  Refuse(p, RefusalText(r));
}

// A new feature begun at the cursor (Alt-N) or at the digitizer (Alt-B,
// the hot keys: digitizer true).
void BeginFeature(Planko& p, std::string name, int colour, bool digitizer) {
  if (digitizer) {
    Prompt(p, "NOW USE DIGITIZER TO ADD NEW POINTS TO THIS FEATURE...");
    // A click taken here has already moved the cursor, so the CursorMapX and CursorMapY below give
    // the clicked place. A key or the end of the program stops the wait before anything is added
    // to the map.
    if (!WaitDigitizerCursor(p)) return;
  }
  const EditResult r = NewFeature(p.map, name, colour, CursorMapX(p), CursorMapY(p));
  if (r != EditResult::Done) {
    EditRefused(p, r);
    return;
  }
  if (!digitizer) Prompt(p, "NOW MOVE CURSOR AND USE ALT-A TO ADD POINTS TO THIS NEW FEATURE...");
  ShowPointer(p);
  // Drawing starts one record before the pointer, so the features ahead of it are not drawn again.
  DrawFeatures(p, p.map.pointer - 1);
  ShowStatus(p);
}

// An empty name or an ended colour dialogue returns before BeginFeature, so the map is unchanged.
void NewFeatureDialogue(Planko& p, bool digitizer) {
  Prompt(p, "");
  const std::string name = Trim(Ask(p, "Enter reference name for new feature"));
  if (name.empty()) return;
  const int colour = AskColour(p);
  if (colour == 0) return;
  BeginFeature(p, name, colour, digitizer);
}

void Marker(Planko& p) {
  const Scale sc = CurrentScale(p);
  double x = ScreenXOfLon(p.view, sc, p.view.cursorLon);
  double y = ScreenYOfLat(p.view, sc, p.view.cursorLat);
  // Each pair is a step from the previous point, in screen pixels. Added up they give (0,0),
  // (0,-6), (10,-6), (10,0), (0,0), (0,-6): a closed box with its first side traced twice. The
  // pixels become map points at the present range, so the box grows and shrinks with the map
  // afterwards.
  const int steps[6][2] = {{0, 0}, {0, -6}, {10, 0}, {0, 6}, {-10, 0}, {0, -6}};
  std::vector<MapPoint> pts;
  const double ppd = Ppd(p);
  for (const auto& st : steps) {
    x += st[0];
    y += st[1];
    const long mx = MapXOfLon(LonAtScreenX(p.view, sc, x), ppd, p.map.file.OriginLon());
    const long my = MapYOfLat(LatAtScreenY(p.view, sc, y), ppd, p.map.file.OriginLat());
    // The check comes before the values are narrowed to 16 bits. The points are only collected in
    // this loop, so one refused corner leaves the map without a half-made marker.
    if (EditResult r = CheckPoint(mx, my); r != EditResult::Done) {
      EditRefused(p, r);
      return;
    }
    pts.push_back({static_cast<int16_t>(mx), static_cast<int16_t>(my)});
  }
  const EditResult r = NewFeaturePoints(p.map, "Ref Point", kYellow, pts);
  if (r != EditResult::Done) {
    EditRefused(p, r);
    return;
  }
  ShowPointer(p);
  DrawFeatures(p, p.map.pointer - 1);
  ShowStatus(p);
}

void Find(Planko& p, bool again) {
  Prompt(p, "SEARCHING THROUGH ALL POINTS IN FILE...");
  EditMap& m = p.map;
  const long x = CursorMapX(p), y = CursorMapY(p);
  int steps = 0;
  // A repeated search starts after the pointer, so that it moves on from the last hit. When that
  // finds nothing, it starts once more from record 2.
  int found = FindPoint(m, x, y, again ? m.pointer + 1 : 1, &steps);
  if (!found && again) found = FindPoint(m, x, y, 2, &steps);
  Prompt(p, "SEARCHING THROUGH ALL POINTS IN FILE..." + Repeat('.', steps));
  if (!found) {
    Prompt(p, "None found!");
    return;
  }
  m.pointer = found;
  const MapPoint& r = m.Rec(found);
  const double ppd = Ppd(p);
  // The cursor goes to the stored position of the found point, not to where the search was asked
  // for, so a following edit at the cursor works from that point.
  MoveCursor(p, LatOfMapY(r.y, ppd, m.file.OriginLat()), LonOfMapX(r.x, ppd, m.file.OriginLon()));
  ShowPointer(p);
  DrawCurrentFeature(p, kWhite, kDotted);
}

void KillLabelAtCursor(Planko& p) {
  // The reach of the search follows the range: at a range of 2000 it is 1, at 500 it is 0.25.
  // Zooming in therefore picks between labels that lie close together.
  const EditResult r = KillLabel(p.map, p.view.cursorLat, p.view.cursorLon, p.view.range / 2000);
  if (r != EditResult::Done) {
    Beep(p.con, Alert::Warning);
    return;
  }
  Redraw(p);
}

void AddLabelAtCursor(Planko& p) {
  // A full label list is refused before the questions, so nobody types a name in vain.
  if (static_cast<int>(p.map.file.labels.size()) >= kMaxEditLabels) {
    EditRefused(p, EditResult::LabelsFull);
    return;
  }
  const std::string name = Trim(Ask(p, "Enter Label Name"));
  if (name.empty()) return;
  double range = AskNumber(p, "Begin displaying label at what range?");
  // Zero, a negative number, NaN or infinity becomes 2048 instead of ending the dialogue.
  if (!(range > 0) || !std::isfinite(range)) range = 2048;
  const EditResult r = AddLabel(p.map, name, p.view.cursorLat, p.view.cursorLon, static_cast<float>(range));
  if (r != EditResult::Done) {
    EditRefused(p, r);
    return;
  }
  // With labels switched off the new one is stored but not drawn.
  if (p.flags.labels) DrawLabels(p);
  ShowStatus(p);
  Prompt(p, "");
}

// A factor below 1 narrows the view. The product passes through AdjustRange before it is kept, so
// the new range need not be exactly the old one times the factor.
void Zoom(Planko& p, float factor) {
  p.view.range = AdjustRange(p.view.range * factor, Ppd(p));
  Redraw(p);
}

// The scale's k is screen pixels per degree, so a step looks equally long at any range: with k =
// 40, 4 pixels are 0.1 degree.
void CursorStep(Planko& p, double pixels, int dLat, int dLon) {
  const double step = pixels / CurrentScale(p).k;
  MoveCursor(p, p.view.cursorLat + dLat * step, p.view.cursorLon + dLon * step);
}

// A hot key of the digitizer: colour and name.
struct HotKey {
  // A reference, not a copy: the string must outlive the table entry.
  const std::string& key;
  int colour;
  const char* name;
};

bool HotKeyFeature(Planko& p, const std::string& k) {
  // Named statics give the table's references strings that stay alive, built once at the first
  // call.
  static const std::string sf1 = key::ShiftF(1), sf2 = key::ShiftF(2);
  const HotKey keys[] = {{key::F3, 3, "Stream"},      {key::F4, 4, ""},         {key::F6, 6, "Border"},
                         {key::F7, 7, "Minor road"},  {key::F8, 8, "Railroad"}, {key::F10, 10, "Interstate"},
                         {sf1, 11, "Water"},          {sf2, 12, "Major Road"}};
  for (const HotKey& h : keys) {
    if (k != h.key) continue;
    // Without an active digitizer the key does nothing, but it still counts as taken and Dispatch
    // looks no further.
    if (p.dev.DigitizerActive()) BeginFeature(p, h.name, h.colour, true);
    return true;
  }
  return false;
}

}  // namespace

// A value that is not finite leaves the cursor where it was. Latitude and longitude are not
// limited here, so a caller that needs bounds checks them first, as TakeClick does. On a text page
// the position changes but nothing is drawn.
void MoveCursor(Planko& p, double lat, double lon) {
  if (!std::isfinite(lat) || !std::isfinite(lon)) return;
  p.view.cursorLat = static_cast<float>(lat);
  p.view.cursorLon = static_cast<float>(lon);
  if (p.scr.onMap) DrawCursor(p);
}

void AddPointAtCursor(Planko& p) {
  EditMap& m = p.map;
  const EditResult r = AddPoint(m, CursorMapX(p), CursorMapY(p));
  if (r != EditResult::Done) {
    EditRefused(p, r);
    return;
  }
  ShowPointer(p);
  // Colour 0 with the redraw flag on repaints the whole map; otherwise drawing starts at the
  // record before the new point, which joins it to its predecessor.
  if (m.colour == 0 && p.flags.redraw)
    Redraw(p);
  else
    DrawFeatures(p, m.pointer - 1);
  ShowStatus(p);
}

// helpPage = 1 is what makes the next H show the intro screen; that one sets 2, so a third H comes
// back here.
void ShowHelpScreen(Planko& p) {
  ShowTextPage(p);
  p.io.screen.Locate(1, 1);
  p.io.screen.Print(std::string(" PLANKO HELP SCREEN Ver ") + kPlankoVersion);
  ShowLines(p, 3, HelpLines());
  p.scr.helpPage = 1;
}

void ShowIntroScreen(Planko& p) {
  ShowTextPage(p);
  ShowLines(p, 2, IntroLines());
  p.scr.helpPage = 2;
}

// Page 0 is set even when the map is already showing, so the next H starts with the help screen
// again.
void BackToMap(Planko& p) {
  p.scr.helpPage = 0;
  if (p.scr.onMap) return;
  if (p.scr.mapIntact) {
    ShowMapPage(p);
    return;
  }
  Redraw(p);
}

void Dispatch(Planko& p, const std::string& rawKey) {
  // Only single characters are upper-cased, so f and F are one command; longer strings must match
  // the key constants as they come.
  const std::string k = rawKey.size() == 1 ? Upper(rawKey) : rawKey;
  EditMap& m = p.map;
  const float originLat = m.file.OriginLat(), originLon = m.file.OriginLon();

  // The mouse calibration takes the left button before anything else.
  if (k == key::Alt('A') && p.dev.calibrationSteps > 0) {
    MouseCalibrationStep(p);
    return;
  }
  if (k == "H") {
    if (p.scr.helpPage == 1) {
      ShowIntroScreen(p);
      Prompt(p, " H for HELP or SPACE BAR for map...");
    } else {
      ShowHelpScreen(p);
      Prompt(p, " HIT H AGAIN FOR MORE HELP SCREENS, OR SPACE BAR FOR MAP...");
    }
    return;
  }
  if (k == " ") {
    if (p.scr.redrawHeld) {
      // The end of the USGS hold: a redraw asked for meanwhile is made now.
      p.scr.redrawHeld = false;
      // A lost picture is redrawn and that is all. If it is intact, Space goes on below and can
      // still end the all-maps view or leave a text page.
      if (!p.scr.mapIntact) return Redraw(p);
      if (p.scr.onMap) ShowStatus(p);
    }
    if (p.tools.allMapsView) return EndAllMaps(p);
    BackToMap(p);
    return;
  }
  if (k == "Q") {
    if (QuitDialogue(p)) RequestEnd(p.con);
    return;
  }
  if (k == "D") {
    MapDirectory(p);
    return;
  }
  // Every other command works on the map page.
  if (!p.scr.onMap) BackToMap(p);

  // Longitude grows to the left on this map, so Left adds and Right subtracts. The arrows move 4
  // pixels, the digits 20.
  if (k == key::Up) return CursorStep(p, 4, +1, 0);
  if (k == key::Down) return CursorStep(p, 4, -1, 0);
  if (k == key::Left) return CursorStep(p, 4, 0, +1);
  if (k == key::Right) return CursorStep(p, 4, 0, -1);
  if (k == "8") return CursorStep(p, 20, +1, 0);
  if (k == "2") return CursorStep(p, 20, -1, 0);
  if (k == "4") return CursorStep(p, 20, 0, +1);
  if (k == "6") return CursorStep(p, 20, 0, -1);
  if (k == key::PgUp) return Zoom(p, 0.5f);
  if (k == key::PgDn) return Zoom(p, 2);
  if (k == key::CtrlPgUp) return Zoom(p, 0.125f);
  if (k == key::CtrlPgDn) return Zoom(p, 8);
  if (k == key::Home) return RedrawAt(p, p.view.cursorLat, p.view.cursorLon);
  if (k == "7") return RedrawAt(p, originLat, originLon);
  if (k == key::End) {
    p.flags.autocenter = false;
    return RedrawAt(p, m.file.header[kCentreLat], m.file.header[kCentreLon]);
  }
  if (k == "+" || k == "-") {
    // The direction is kept before the step is tried, so it is remembered even when the pointer
    // cannot move.
    p.lastStep = k == "+" ? +1 : -1;
    return PointerMoved(p, StepPointer(m, p.lastStep));
  }
  if (k == "N") return PointerMoved(p, NextFeature(m));
  if (k == "P") return PointerMoved(p, PreviousFeature(m));
  if (k == "R") {
    PlacePointer(m, 2, +1);
    return ShowPointer(p);
  }
  if (k == "G") {
    // Rec needs a point to read, so an empty map is refused first.
    if (!m.HasPoints()) return Refuse(p, RefusalText(EditResult::NoPoint));
    const MapPoint& r = m.Rec(m.pointer);
    return RedrawAt(p, static_cast<float>(LatOfMapY(r.y, Ppd(p), originLat)),
                    static_cast<float>(LonOfMapX(r.x, Ppd(p), originLon)));
  }
  if (k == "F") return Find(p, false);
  if (k == key::Ctrl('F')) return Find(p, true);
  if (k == "C") {
    if (ClearSinglePoints(m) > 0) {
      Beep(p.con, Alert::Warning);
      Redraw(p);
    }
    return;
  }
  if (k == "K") return KillLabelAtCursor(p);
  if (k == "L") {
    p.flags.labels = !p.flags.labels;
    // Switching labels off also drops the all-labels state set by S, so the next L brings back
    // only the ordinary labels.
    if (!p.flags.labels) p.flags.allLabels = false;
    return Prompt(p, p.flags.labels ? " Labels on (next redraw)" : " Labels off (next redraw)");
  }
  if (k == "S") {
    p.flags.labels = true;
    p.flags.allLabels = true;
    return DrawLabels(p);
  }
  if (k == key::Alt('A')) return AddPointAtCursor(p);
  if (k == key::Alt('B')) {
    if (p.dev.DigitizerActive()) NewFeatureDialogue(p, true);
    return;
  }
  if (k == key::Alt('C')) {
    m.file.header[kCentreLat] = p.view.cursorLat;
    m.file.header[kCentreLon] = p.view.cursorLon;
    // The header is written directly here, not through an edit function, so the change has to be
    // counted by hand.
    ++m.mods;
    return RedrawAt(p, p.view.cursorLat, p.view.cursorLon);
  }
  if (k == key::Alt('D')) {
    const EditResult r = DeletePoint(m);
    if (r != EditResult::Done) return EditRefused(p, r);
    // With the redraw flag off, only the status and the pointer are renewed, and the drawn
    // features wait for the next redraw.
    if (p.flags.redraw) return Redraw(p);
    ShowStatus(p);
    return ShowPointer(p);
  }
  if (k == key::Alt('K')) {
    const EditResult r = KillFeature(m);
    if (r != EditResult::Done) return EditRefused(p, r);
    return Redraw(p);
  }
  if (k == key::Alt('L')) return AddLabelAtCursor(p);
  if (k == key::Alt('M')) {
    const EditResult r = MovePoint(m, CursorMapX(p), CursorMapY(p));
    if (r != EditResult::Done) return EditRefused(p, r);
    ShowPointer(p);
    if (p.flags.redraw) Redraw(p);
    return;
  }
  if (k == key::Alt('N')) return NewFeatureDialogue(p, false);
  if (k == key::Alt('O')) return DeviceDialogue(p);
  if (k == key::Alt('R')) {
    const double range = AskNumber(p, "Enter map range");
    // A zero or an answer that is not finite leaves the header alone; the map is redrawn all the
    // same.
    if (range != 0 && std::isfinite(range)) {
      m.file.header[kMapRange] = static_cast<float>(range);
      ++m.mods;
    }
    return Redraw(p);
  }
  if (k == key::Ctrl('A')) {
    p.flags.autocenter = !p.flags.autocenter;
    ShowStatus(p);
    return Prompt(p, p.flags.autocenter ? " AUTOCENTER on" : " AUTOCENTER off");
  }
  if (k == key::Ctrl('R')) {
    p.flags.redraw = !p.flags.redraw;
    return ShowStatus(p);
  }
  if (k == key::Ctrl('C')) {
    if (!m.HasPoints()) return Refuse(p, RefusalText(EditResult::NoPoint));
    const int colour = AskColour(p);
    // An ended dialogue passes its 0 on to ChangeColour; the feature is drawn again only when the
    // answer is Done.
    if (ChangeColour(m, colour) == EditResult::Done) DrawCurrentFeature(p);
    return Prompt(p, "");
  }
  if (k == key::Ctrl('S')) {
    SaveDialogue(p);
    if (!p.scr.onMap) Redraw(p);
    return ShowStatus(p);
  }
  if (k == key::Ctrl('L')) {
    // The offer to save must come first, because loading replaces the map being edited. A load
    // that fails ends the program, unless its end was already requested.
    OfferSave(p);
    if (!LoadDialogue(p)) {
      if (!StopRequested(p.con)) RequestEnd(p.con);
      return;
    }
    return Redraw(p);
  }
  if (k == key::F1) {
    p.dev.cursorMoveMode = true;
    return ShowPointer(p);
  }
  if (k == key::F5) {
    p.flags.slowTrack = !p.flags.slowTrack;
    return;
  }
  if (k == key::F9) return MouseDialogue(p);
  if (k == key::ShiftF(3)) return ChooseCompressed(p);
  if (k == key::ShiftF(4)) {
    p.flags.compressed = false;
    return ShowStatus(p);
  }
  if (k == key::ShiftF(8)) return Marker(p);
  // This has to stand before HotKeyFeature, which takes F3 and F4 whether or not a digitizer is
  // active.
  if (p.tools.allMapsView && (k == key::F3 || k == key::F4)) return AllMapsRange(p, k == key::F3);
  if (HotKeyFeature(p, k)) return;
  if (k == "M") return MapListCommand(p);
  if (k == "O") return AllMapsCommand(p);
  if (k == "T") return PointFilterCommand(p, false);
  if (k == key::Alt('S')) return PointFilterCommand(p, true);
  if (k == key::Alt('T')) return TrimCommand(p);
  if (k == key::Alt('J')) return JoinCommand(p);
  if (k == key::Alt('I')) return ImportCommand(p, true);
  if (k == key::Ctrl('O')) return ImportCommand(p, false);
  if (k == key::F2) return ConvertCommand(p);
  if (k == "B") return PpdBoxCommand(p);
  if (k == key::Alt('G')) return TrackCommand(p);
  if (k == "U") return UsgsCommand(p, false);
  // A key that matches nothing falls through without an action, though a text page has by then
  // been left for the map.
  if (k == key::Alt('U')) return UsgsCommand(p, true);
}

}  // namespace kv
