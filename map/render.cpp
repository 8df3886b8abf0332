/*
 * Draws the map and everything laid over it, and handles the menus that change what is drawn. A
 * redraw selects a map if asked, makes it current, limits the range, and lets PltLines draw
 * labels, lines and status texts; AfterRedraw then adds the cursor, DF plot, stations and notes.
 * The steps share the map state: Mode is used up by one PltLines call, and DrawInterrupted tells
 * the later steps that a key cut the drawing short. Feature switches filter lines by colour, so a
 * change shows only after the map is drawn again.
 */
#include "map/render.h"

#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/status_lines.h"
#include "common/text.h"
#include "map/cursor.h"
#include "map/maps.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/report_plots.h"
#include "map/symbols.h"
#include "stations/tables.h"

namespace kv {

namespace {

MapSlot& DrawnSlot(Kivo& k) {
  MapState& m = k.map;
  int slot = m.SelectionLocked ? m.LockedSlot : m.SlotInUse;
  return m.Slots[static_cast<size_t>(std::clamp(slot, 0, kMapSlots - 1))];
}

void PrintAt(Kivo& k, int row, int col, const std::string& text) {
  // Rows outside the screen are dropped but columns are pulled in, so a caller may compute a row
  // without checking it.
  if (row < 1 || row > k.con.Rows) return;
  k.io.screen.Locate(row, std::clamp(col, 1, kTextColumns));
  k.io.screen.Print(text);
}

int RowPx(Kivo& k, float rows) { return static_cast<int>(std::lround(rows * k.con.RowHeight)); }

// Whether a feature of colour c is drawn, and in which colour.
bool FeatureOn(const MapFeatures& f, int& c) {
  // The switches are tested on the map's own colour before dimming changes c for the caller.
  // Otherwise light red, a road colour, would be judged by its dimmed value.
  if (c < kBlack || c > kWhite) return false;
  if ((c == kRed || c == kLightGrey || c == kLightRed) && !f.roads) return false;
  if (c == kCyan && !f.water) return false;
  if (c == kBrown && !f.borders) return false;
  if (f.dim && c > kDarkGrey) c -= 8;  // the light colours to their dark ones
  return true;
}

}  // namespace

int MapForeground(Kivo& k) { return k.map.Features.tint ? kDarkGrey : kWhite; }
int MapBackground(Kivo& k) { return k.map.Features.tint ? kWhite : kBlack; }

// A name such as "$s4Town" asks for symbol s in colour 4, followed by the text "Town". Colour
// characters run 0 to 9 and then from A as 10, and anything past 15 is held at white. The symbol
// is drawn even when the margins below reject the text.
void DrawLabel(Kivo& k, const std::string& textIn, float x, float y, int rowOffset) {
  std::string text = textIn;
  if (StartsWith(text, "$")) {
    int c = CharCode(text, 3);
    int colour = kBlack;
    if (c >= '0' && c <= '9') colour = c - '0';
    else if (c >= 'A' && c <= 'Z') colour = c - 'A' + 10;
    else if (c >= 'a' && c <= 'z') colour = c - 'a' + 10;
    colour = std::clamp(colour, kBlack, kWhite);
    std::string code = Mid(text, 2, 1);
    if (!code.empty() && std::fabs(x) < 8000 && std::fabs(y) < 8000) DrawSymbol(k, code, 0, 0, x, y, colour);
    text = Mid(text, 4);
  }
  float rh = k.con.RowHeight > 0 ? k.con.RowHeight : 14;
  int len = static_cast<int>(text.size());
  if (len == 0) return;
  // The text keeps clear of the top rows and the bottom row, and x must leave room for the whole
  // text plus one character to its left.
  if (!(y > 2 * rh && y < (k.con.Rows - 1) * rh && x < 632 && x > 8.0f * (len + 1))) return;
  int row = static_cast<int>(std::lround(y / rh)) - rowOffset;
  // The text ends just left of the point: with x = 320 and four characters it starts in column 36
  // and fills pixels 280 to 311.
  int col = static_cast<int>(std::lround(x / 8 - len));
  if (row < 1 || col < 1) return;
  k.io.screen.Color(MapForeground(k), MapBackground(k));
  PrintAt(k, row, col, text);
}

void DrawLabels(Kivo& k) {
  MapSlot& slot = DrawnSlot(k);
  float a = k.con.Aspect;
  for (const MapLabel& lab : slot.labels) {
    // A label's range is the widest view that shows it: one of 64 appears at 64 and closer, but
    // not at 128.
    if (!(lab.range >= k.map.ViewRange)) continue;
    float x = XvalF(k, lab.lon), y = YvalF(k, lab.lat);
    if (k.map.PerspectiveOn) {
      Perspective(k, x, y);
      // Rows near the horizon are squeezed together, so labels there would overlap. At Aspect 1
      // the limit of 238 lies above 262.5, where the flat screen's top row lands, so labels
      // somewhat beyond that row still show.
      if (y < 238 * a) continue;
    }
    DrawLabel(k, RTrim(lab.name), x, y, 0);
  }
}

std::string FeaturesOffText(Kivo& k) {
  const MapFeatures& f = k.map.Features;
  std::string off;
  const std::pair<char, bool> sw[] = {{'A', f.all},    {'B', f.borders}, {'C', f.calls}, {'H', f.headings},
                                      {'L', f.labels}, {'R', f.roads},   {'W', f.water}};
  for (auto [letter, on] : sw)
    if (!on) off += std::string(1, letter) + " ";
  return off.empty() ? std::string() : "Features OFF = " + off;
}

// The note goes in the top row's status field; a note longer than the
// field's 20 characters widens the field to the left so that every letter
// shows (all seven switches off make 29 characters).
void FeaturesOffNote(Kivo& k) {
  const std::string t = FeaturesOffText(k);
  if (t.empty()) return;
  constexpr int kFieldColumn = 60, kFieldWidth = 20;
  // The fixed part has 15 characters and each switch adds two, so two switches off make 19 and
  // fit, while three make 21 and need the wider field.
  if (t.size() <= static_cast<size_t>(kFieldWidth)) {
    StatusField(k.con, t, kLightRed);
    return;
  }
  if (k.con.Dozing) return;
  const int col = kFieldColumn + kFieldWidth - static_cast<int>(t.size());
  PrintAt(k, 1, col, t);
  k.io.screen.Box(std::min(404, (col - 1) * 8 - 4), 0, 639, RowTop(k.con, 2), kLightRed);
}

void MapBrdrs(Kivo& k, const MapEntry& e, bool hierarchyPass) {
  MapState& m = k.map;
  Screen& s = k.io.screen;
  float r = e.range;
  float x = XvalF(k, e.lon), y = YvalF(k, e.lat);
  // The centre cross appears only for maps whose range lies strictly between half and twice the
  // view range, whether or not borders are shown.
  if (r * 2 > m.ViewRange && m.ViewRange > r / 2) {
    int colour = r >= m.ViewRange ? kYellow : kWhite;
    int ix = PixelRound(x), iy = PixelRound(y);
    s.Line(ix - 3, iy, ix + 3, iy, colour);
    s.Line(ix, iy - 3, ix, iy + 3, colour);
  }
  if (!m.BordersShown) return;
  // The order matters: for a view range below 2 the upper limit wins over the minimum of 1. The
  // result is stored, so F3 and F4 step on from the value in effect.
  if (m.BorderMin < 1) m.BorderMin = 1;
  if (m.BorderMin > m.ViewRange / 2) m.BorderMin = m.ViewRange / 2;
  float a = k.con.Aspect;
  float h = r * m.PixPerDeg * a / 60;
  float w = h / (a * 400) * 640 * m.CosLat;
  // Each doubling of the range takes the next colour: 64 gives 6 + 8 = 14, 128 gives 15, and 256
  // wraps from 16 to 9. The small addend keeps an exact power of two from falling into the colour
  // below.
  int colour = r > 0 ? static_cast<int>(std::floor(std::log2(r) + 0.00001f)) + kDarkGrey : kDarkGrey;
  if (colour < kDarkGrey) colour = kDarkGrey;
  if (colour > kWhite) colour -= 7;
  colour = std::clamp(colour, kBlack, kWhite);
  if (!(r > m.BorderMin)) return;
  int x1 = PixelRound(x - w), y1 = PixelRound(y - h), x2 = PixelRound(x + w), y2 = PixelRound(y + h);
  // With BorderMin at 16, maps of 32 and 64 are outlined and one of 128 is drawn over in black,
  // which removes its earlier outline after a step to smaller maps.
  bool erase = r > 4 * m.BorderMin;
  if (hierarchyPass && r < 4096) {
    s.FillBox(x1, y1, x2, y2, colour);
    erase = false;
  } else if (erase) {
    s.Box(x1, y1, x2, y2, kBlack);
  } else {
    s.Box(x1, y1, x2, y2, colour);
  }
  // The name goes one row above the lower right corner and ends before the right edge, so it stays
  // inside its box.
  if (!erase && r > m.ViewRange / 4) DrawLabel(k, RTrim(e.name), x + w, y + h, 1);
}

void MapListMarks(Kivo& k) {
  MapState& m = k.map;
  if (m.PerspectiveOn) {
    AltitudeScale(k);
    return;
  }
  // All filled boxes go down before the outlines of the second pass, since a later fill would
  // cover an outline already drawn.
  if (m.HierarchyOn)
    for (int n = 1; n <= m.ListCount; ++n) MapBrdrs(k, m.List[static_cast<size_t>(n)], true);
  for (int n = 1; n <= m.ListCount; ++n) MapBrdrs(k, m.List[static_cast<size_t>(n)], false);
  if (!m.BordersShown) return;
  int rows = k.con.Rows;
  std::string name = k.cfg.MapListName;
  int dot = Instr(name, ".");
  std::string ext = dot > 0 ? Mid(name, dot + 1) : std::string();
  k.io.screen.Color(MapForeground(k), MapBackground(k));
  PrintAt(k, rows - 1, 1,
          " Showing BORDERS of all MAPS in  MAPLIST." + ext + "  file with ranges of about" +
              NumText(std::floor(m.BorderMin)) + "mi.");
  PrintAt(k, rows, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  k.io.screen.Box(0, RowPx(k, rows - 2.0f), 639, RowPx(k, static_cast<float>(rows)) - 1, kYellow);
}

void OwnPositionHint(Kivo& k) {
  Screen& s = k.io.screen;
  int rows = k.con.Rows;
  s.Color(MapForeground(k), MapBackground(k));
  PrintAt(k, 3, 52, "Move cursor to your QTH with");
  PrintAt(k, 4, 52, "(shft)arrows, NumLok off and");
  PrintAt(k, 5, 52, "(ctrl) PgDn.  Then press I M");
  s.Box(404, RowPx(k, 2), 639, RowPx(k, 5), kLightGreen);
  PrintAt(k, rows - 6, 65, "Use F1 for HELP");
  s.Box(508, RowPx(k, rows - 7.0f), 639, RowPx(k, rows - 6.0f), kWhite);
  if (k.map.ListIsDefault) {
    PrintAt(k, rows - 5, 3, "Using " + k.cfg.MapListName);
    PrintAt(k, rows - 4, 3, "use M C to change");
    s.Box(12, RowPx(k, rows - 6.0f), 156, RowPx(k, rows - 4.0f), kYellow);
  }
}

bool PltLines(Kivo& k) {
  MapState& m = k.map;
  Screen& s = k.io.screen;
  DrawMode mode = m.Mode;
  // The mode is taken and reset at once, so a plot or overlay request holds for a single drawing.
  // Only normal mode clears the page.
  m.Mode = DrawMode::Normal;
  m.DrawInterrupted = false;
  if (mode == DrawMode::Normal) {
    if (k.con.TwoPages) {
      s.SetPages(1, 1);
      k.con.VisiblePage = 1;
    }
    s.Cls();
    if (MapBackground(k) != kBlack) s.FillBox(0, 0, kScreenWidth - 1, s.Height() - 1, MapBackground(k));
  }
  s.Color(MapForeground(k), MapBackground(k));
  MapSlot& slot = DrawnSlot(k);

  // This has to come before the labels and the origin, which both use the stored scale.
  SetViewScale(k);
  float ppd = slot.pixPerDeg;
  bool usable = std::isfinite(ppd) && ppd > 0;
  // Screen pixels per map unit: a view of 1250 pixels per degree on a map of 2500 gives 0.5.
  float ky = usable ? m.PixPerDeg / ppd : 0;
  float kx = ky * m.XFactor;
  // The origin is projected without the far sentinels: a map's corner may
  // lie well outside the view while most of the map is on it.
  float x0 = (m.ViewLon - slot.originLon) * m.PixPerDeg * m.XFactor + 320;
  float y0 = (m.ViewLat - slot.originLat) * m.PixPerDeg * k.con.Aspect + k.con.HalfHeight;

  PrintAt(k, 1, 54, "  Drawing  " + RTrim(slot.name));
  if (m.Features.labels) DrawLabels(k);
  TimeStamp(k);

  bool interrupted = false;
  // A map too coarse for the view gets no lines: at 10 units per degree the view range must be at
  // least 32. Labels and status texts are drawn regardless.
  if (m.Features.all && mode != DrawMode::Plot && usable && !(320 / ppd > m.ViewRange) && std::isfinite(x0) &&
      std::isfinite(y0)) {
    const std::vector<MapPoint>& pts = slot.points;
    size_t last = pts.empty() ? 0 : pts.size() - 1;  // the end record is not drawn
    bool on = false;
    int colour = kBlack;
    uint16_t style = 0xFFFF;
    int px = 0, py = 0;
    auto screenPoint = [&](const MapPoint& p, int& sx, int& sy) {
      float fx = p.x * kx + x0, fy = p.y * ky + y0;
      if (m.PerspectiveOn) Perspective(k, fx, fy);
      sx = PixelRound(fx);
      sy = PixelRound(fy);
    };
    for (size_t i = 0; i < last; ++i) {
      const MapPoint& p = pts[i];
      // A record with x = 0 starts a feature and carries its colour in y; the record after it is
      // the first point and is consumed here. Two such records in a row mean an empty feature, so
      // drawing stays off until the next start.
      if (p.x == 0) {
        colour = p.y;
        on = FeatureOn(m.Features, colour);
        style = p.y == kDarkGrey ? 0x00FF : 0xFFFF;
        if (i + 1 < last && pts[i + 1].x != 0) {
          ++i;
          screenPoint(pts[i], px, py);
          if (on) s.PSet(px, py, colour);
        } else {
          on = false;  // a feature without points
        }
        // The keyboard is read once per feature, so a long map can be broken off. The key is kept
        // in PendingKey for the command loop instead of being lost.
        std::string key = k.io.keyboard.ReadKey();
        if (!key.empty()) {
          k.exec.PendingKey = key;
          interrupted = true;
          break;
        }
        continue;
      }
      int nx, ny;
      screenPoint(p, nx, ny);
      if (on) s.Line(px, py, nx, ny, colour, style);
      px = nx;
      py = ny;
    }
  }
  ++slot.useCount;

  s.Color(MapForeground(k), MapBackground(k));
  ScaleText(k, k.cfg.MetricUnits);
  FeaturesOffNote(k);
  MapListMarks(k);

  int rows = k.con.Rows;
  s.Color(MapForeground(k), MapBackground(k));
  PrintAt(k, rows, 54, "Track Memory is" + NumText(TrackMemoryPercent(k)) + "% full.");
  s.Box(416, RowPx(k, rows - 1.0f), 639, RowPx(k, static_cast<float>(rows)) - 1, kLightRed);
  if (m.SelectionLocked) s.Box(1, RowPx(k, rows - 1.0f), 639, RowPx(k, static_cast<float>(rows)) - 1, kWhite);
  if (!m.LoadNote.empty()) {
    NoticeField(k.con, m.LoadNote, kLightRed);
    m.LoadNote.clear();
  }
  m.DrawInterrupted = interrupted;
  return !interrupted;
}

namespace {

// What follows a normal or plot redraw: cursor, stations, hint.
void AfterRedraw(Kivo& k, bool normal) {
  MapState& m = k.map;
  // The cursor returns to the view centre, which is why view commands need not move it themselves.
  m.CursorLat = m.ViewLat;
  m.CursorLon = m.ViewLon;
  if (normal) m.plot.CursorX = m.plot.CursorY = -100;  // the page was cleared: no old mark to take away
  PlotCur(k);
  if (!m.plot.DfPlot.empty()) DfSignalPass(k);
  // Stations follow the DF pass so that they lie on top of it. An interrupted drawing skips them
  // to get to the waiting key sooner.
  if (!m.DrawInterrupted) PlotAllStations(k);
  if (!m.OwnPositionSet) OwnPositionHint(k);
  if (!m.plot.ShowAll) ShowJustNote(k);
  // PltLines has already drawn this scale through MapListMarks; repeating it clears its strip of
  // stations plotted over it.
  if (m.PerspectiveOn) AltitudeScale(k);
}

void DrawCurrent(Kivo& k, bool select) {
  MapState& m = k.map;
  k.exec.MapStale = false;
  if (select) SelectMap(k);
  if (!MakeMapCurrent(k)) return;
  // The lower limit depends on the density of the map just made current, and PltLines takes its
  // scale from the limited range.
  LimitRange(k);
  // Kept in a local because PltLines resets Mode. An overlay leaves the cursor and the stations as
  // they were.
  DrawMode mode = m.Mode;
  bool overlay = mode == DrawMode::Overlay;
  PltLines(k);
  if (!overlay) AfterRedraw(k, mode == DrawMode::Normal);
}

}  // namespace

void RedrawMap(Kivo& k) { DrawCurrent(k, true); }
void DrawSelectedMap(Kivo& k) { DrawCurrent(k, false); }

FeaturesAnswer ToggleFeature(Kivo& k, const std::string& key) {
  MapFeatures& f = k.map.Features;
  FeaturesAnswer a;
  if (key.size() != 1) return a;
  switch (key[0]) {
    case 'A':
      // Turning everything on also ends dimming. The station and label answers are worked out
      // before the switches are set, as afterwards nothing would read as having been off.
      f.all = !f.all;
      if (f.all) {
        // Only what was off is "just turned on".
        a.stations = !f.calls || !f.headings;
        a.labels = !f.labels;
        f.borders = f.calls = f.headings = f.labels = f.roads = f.water = true;
        f.dim = false;
      } else {
        // Calls, headings and the borders switch keep their state, but PltLines draws no lines at
        // all, borders included, while the main switch is off.
        f.labels = f.roads = f.water = false;
      }
      break;
    case 'B': f.borders = !f.borders; break;
    case 'C': f.calls = !f.calls; a.stations = f.calls; break;
    case 'D': f.dim = !f.dim; break;
    case 'H': f.headings = !f.headings; a.stations = f.headings; break;
    case 'L': f.labels = !f.labels; a.labels = f.labels; break;
    case 'R': f.roads = !f.roads; break;
    case 'W': f.water = !f.water; break;
    case 'T':
      if (k.con.ScreenMode == 9 || k.con.ScreenMode == 8) f.tint = !f.tint;
      break;
    default: return a;
  }
  a.map = true;
  return a;
}

FeaturesAnswer FeaturesMenu(Kivo& k) {
  std::string key = MenuPrompt(k.con, "FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint");
  FeaturesAnswer a = ToggleFeature(k, key);
  FeaturesOffNote(k);
  return a;
}

std::string MapCommands(Kivo& k) {
  MapState& m = k.map;
  std::string key = MenuPrompt(k.con, "MAPcmds:  Altmap Brdrs Chng Features Hrchry Lock Overlay Plots Save Which");
  if (key.size() != 1) return "";
  Screen& s = k.io.screen;
  switch (key[0]) {
    case 'A':
    case 'O':
      SwapAlternate(k);
      m.plot.ShowAll = true;
      // Mode must be set before the draw call, which reads it.
      if (key[0] == 'O') m.Mode = DrawMode::Overlay;
      DrawSelectedMap(k);
      break;
    case 'B':
    case 'H':
      m.BordersShown = true;
      m.HierarchyOn = key[0] == 'H';
      // Borders are added to the picture already on screen, so no redraw renews the scale that
      // MapBrdrs needs.
      SetViewScale(k);
      MapListMarks(k);
      break;
    case 'C':
      ChangeMapList(k);
      ModeLine(k.con, k.cfg);
      break;
    case 'F': {
      FeaturesAnswer a = FeaturesMenu(k);
      // The full redraw brings back labels and stations as well, so the other two answers are not
      // needed here.
      if (a.map) RedrawMap(k);
      break;
    }
    case 'L':
      m.SelectionLocked = !m.SelectionLocked;
      // Locking holds the slot in use at this moment; DrawnSlot then ignores later changes of
      // SlotInUse. The black frame takes the white one away on unlocking.
      if (m.SelectionLocked) m.LockedSlot = m.SlotInUse;
      s.Box(1, 1, 639, static_cast<int>(336 * k.con.Aspect), m.SelectionLocked ? kWhite : kBlack);
      break;
    case 'P':
      return "P";  // the PLOTS menu belongs to the caller
    case 'S':
      SaveViewPrompt(k);
      break;
    case 'W':
      PrintAt(k, 1, 54, "  Drawing  " + RTrim(DrawnSlot(k).name));
      break;
    default:
      break;
  }
  return "";
}

}  // namespace kv
