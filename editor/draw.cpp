/*
 * Paints the map page and its text rows from the program's state. The view and the file header
 * give a Scale, and the scale turns map units or degrees into pixels. Redraw is the full pass over
 * a cleared page, while the cursor, pointer and status routines also work alone between redraws.
 * For that, p.scr remembers where the cursor and pointer were last drawn, so the old mark can be
 * taken away before the new one appears.
 */
#include "editor/draw.h"

#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "editor/overlays.h"

namespace kv {

namespace {


// A number as the program prints it: the number text and one space.
std::string Num(double v) { return NumText(v) + " "; }

int PixelX(const MapPoint& r, const Scale& s) { return Pixel(ScreenXOfMap(s, r.x)); }
int PixelY(const MapPoint& r, const Scale& s) { return Pixel(ScreenYOfMap(s, r.y)); }

// Colour 8 keeps its number but is dashed; 0 and 15 both come out white and dotted; other colours
// are solid.
void FeatureLook(int colour, int& drawColour, uint16_t& pattern) {
  drawColour = colour;
  pattern = kSolid;
  if (colour == 8) pattern = kDashes;
  if (colour == 0 || colour == 15) {
    drawColour = kWhite;
    pattern = kDotted;
  }
}

}  // namespace

void At(Planko& p, int row, int col, const std::string& text) {
  p.io.screen.Color(kWhite, kBlack);
  p.io.screen.Locate(row, col);
  p.io.screen.Print(text);
}

// Worked out afresh from view and header on each call, so a Scale kept across a change of view is
// stale.
Scale CurrentScale(const Planko& p) {
  const MapFile& f = p.map.file;
  return ScaleOf(p.view, UsablePpd(f.PixPerDeg()), f.OriginLat(), f.OriginLon());
}

long CursorMapX(const Planko& p) {
  return MapXOfLon(p.view.cursorLon, UsablePpd(p.map.file.PixPerDeg()), p.map.file.OriginLon());
}
long CursorMapY(const Planko& p) {
  return MapYOfLat(p.view.cursorLat, UsablePpd(p.map.file.PixPerDeg()), p.map.file.OriginLat());
}

// Tries two, one and then no decimals until the text fits. With width 9, -123.5 gives "-123 30.00"
// (ten characters) and then "-123 30.0", which fits. If even whole minutes are too long, that last
// text is returned as it is.
std::string DegMinText(double v, int width) {
  // NaN or infinity cannot be converted to int below.
  if (!std::isfinite(v)) return "?";
  const double a = std::fabs(v);
  std::string text;
  for (int decimals = 2; decimals >= 0; --decimals) {
    const double scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    int deg = static_cast<int>(a);
    double min = std::round((a - deg) * 60 * scale) / scale;
    // Rounding can reach a full 60 minutes: 12.99999 would read "12 60.00" and is carried over to
    // "13 00.00".
    if (min >= 60) {
      ++deg;
      min -= 60;
    }
    char buf[32];
    // The sign comes from v because whole degrees of 0 cannot carry it: -0.1 reads "-0 06.00".
    std::snprintf(buf, sizeof buf, "%s%d %0*.*f", v < 0 ? "-" : "", deg, decimals ? 3 + decimals : 2, decimals, min);
    text = buf;
    if (static_cast<int>(text.size()) <= width) break;
  }
  return text;
}

void ShowMapPage(Planko& p) {
  p.io.screen.SetPages(kMapPage, kMapPage);
  p.con.VisiblePage = kMapPage;
  p.scr.onMap = true;
}

void ShowTextPage(Planko& p) {
  p.io.screen.SetPages(kTextPage, kTextPage);
  p.con.VisiblePage = kTextPage;
  p.io.screen.Color(kWhite, kBlack);
  p.io.screen.Cls();
  p.scr.onMap = false;
}

// The padding wipes what a longer, earlier message left on the row. The text position is then put
// just behind the message, at column 80 at the furthest.
void Prompt(Planko& p, const std::string& text) {
  At(p, kPromptRow, 1, Pad(text, 80));
  p.io.screen.Locate(kPromptRow, std::min(80, static_cast<int>(text.size()) + 1));
}

void DrawFeatures(Planko& p, int from, int colour, uint16_t pattern, int to) {
  Screen& s = p.io.screen;
  const EditMap& m = p.map;
  const Scale sc = CurrentScale(p);
  const int n = m.Count();
  // Record n only closes the list, so drawing stops at n - 1 at the latest.
  const int last = to > 0 ? std::min(to, n - 1) : n - 1;
  int i = std::max(from, 1);
  int drawColour = kWhite;
  uint16_t linePattern = kSolid;
  bool begun = false;
  auto look = [&](int featureColour) {
    if (colour >= 0) {
      drawColour = colour;
      linePattern = pattern;
    } else {
      FeatureLook(featureColour, drawColour, linePattern);
    }
    // Under the all-maps rectangles the bright colours are dimmed.
    if (p.tools.allMapsView && drawColour > 8) drawColour -= 8;
  };
  // Starting inside a feature, the look must come from its start record, which the loop will not
  // meet. The opening circle is due only at the first point: with the start at record 5, from = 6
  // draws it and from = 7 does not.
  if (i <= n && !m.IsStart(i)) {
    const int start = m.StartOf(i);
    look(m.Rec(start).y);
    begun = start == i - 1;
  }
  for (; i <= last; ++i) {
    const MapPoint& r = m.Rec(i);
    if (r.x == 0) {
      look(r.y);
      begun = true;
      continue;
    }
    const int x = PixelX(r, sc), y = PixelY(r, sc);
    if (begun) {
      s.PSet(x, y, drawColour);
      s.Circle(x, y, 2, kLightBlue);
      begun = false;
    }
    // Each point draws the line leading on to the next one, so with a limit the line from record
    // `to` to its successor is still drawn. The closing start record makes the last feature end
    // here like the others.
    if (i + 1 <= n && !m.IsStart(i + 1)) {
      const MapPoint& q = m.Rec(i + 1);
      s.Line(x, y, PixelX(q, sc), PixelY(q, sc), drawColour, linePattern);
    } else {
      s.Circle(x, y, 3, kLightGreen);  // the feature ends here
    }
  }
  // A pass in a forced colour leaves the current colour alone.
  if (colour < 0 && m.HasPoints()) p.map.colour = m.FeatureColour();
}

void DrawLabels(Planko& p) {
  Screen& s = p.io.screen;
  const Scale sc = CurrentScale(p);
  s.Color(kWhite, kBlack);
  for (const MapLabel& lab : p.map.file.labels) {
    // A label of range 8 shows at view ranges up to 8 and is hidden at 16, unless all labels are
    // wanted.
    if (!p.flags.allLabels && lab.range < p.view.range) continue;
    const int x = Pixel(ScreenXOfLon(p.view, sc, lab.lon));
    const int y = Pixel(ScreenYOfLat(p.view, sc, lab.lat));
    s.PSet(x, y, kYellow);
    const std::string name = RTrim(lab.name);
    const int row = y / 8;
    // The name ends to the left of its dot: x = 200 and five letters give columns 20 to 24. The
    // dot is already set, so it stays even where the name does not fit.
    const int col = x / 8 - static_cast<int>(name.size());
    // Only where the whole text fits, and clear of the status rows.
    if (x < 0 || y < 0 || row < 5 || row > 39 || col < 1 || col + static_cast<int>(name.size()) - 1 > 80) continue;
    s.Locate(row, col);
    s.Print(name);
  }
}

// Putting the same image at the same place a second time with XOR restores the pixels beneath.
// This is why the position is remembered and the shown flag must be true to the page.
void HideCursor(Planko& p) {
  if (!p.scr.cursorShown) return;
  if (p.io.screen.DrawPage() == kMapPage)
    p.io.screen.Put(p.scr.cursorX - 4, p.scr.cursorY - 3, p.scr.cursorImage, PutMode::Xor);
  p.scr.cursorShown = false;
}

void DrawCursor(Planko& p) {
  HideCursor(p);
  const Scale sc = CurrentScale(p);
  // Stored before drawing, as HideCursor must later hit exactly this place.
  p.scr.cursorX = Pixel(ScreenXOfLon(p.view, sc, p.view.cursorLon));
  p.scr.cursorY = Pixel(ScreenYOfLat(p.view, sc, p.view.cursorLat));
  p.io.screen.Put(p.scr.cursorX - 4, p.scr.cursorY - 3, p.scr.cursorImage, PutMode::Xor);
  p.scr.cursorShown = true;
  ShowCursorFields(p);
}

void ShowCursorFields(Planko& p) {
  // Each field ends before the decimal column 15.
  At(p, 2, 2, Pad("LAT " + DegMinText(p.view.cursorLat), 13));
  At(p, 3, 2, Pad("LON " + DegMinText(p.view.cursorLon), 13));
  At(p, 1, 15, "Decimal ");
  At(p, 2, 15, Pad(Left(NumText(p.view.cursorLat), 8), 9));
  At(p, 3, 15, Pad(Left(NumText(p.view.cursorLon), 8), 9));
  At(p, 42, 1, "Cursor coordnts:");
  At(p, 42, 17, Pad(NumText(static_cast<double>(CursorMapX(p))), 6));
  At(p, 42, 23, Pad(NumText(static_cast<double>(CursorMapY(p))), 8));
}

void ShowStatus(Planko& p) {
  const MapFile& f = p.map.file;
  At(p, 1, 2, "RNG" + Right(Spaces(4) + NumTextTrim(p.view.range), 4) + " Miles");
  char load[16];
  std::snprintf(load, sizeof load, "%5.1f", p.loadTime);
  // Both alternatives of each choice are 14 characters long, so the line fills columns 25 to 69,
  // covers the older wording and stays clear of the counts at column 71.
  At(p, 1, 25,
     "LOAD TIME" + Right(load, 5) + "   " + (p.flags.compressed ? "COMPRESSED    " : Spaces(14)) +
         (p.flags.redraw && !p.scr.redrawHeld ? "REDRAW ENABLED" : "NO ReDraw...  "));
  At(p, 1, 71, Pad("PTS" + Num(p.map.Count()), 10));
  At(p, 2, 71, Pad("LBLS " + Num(static_cast<double>(f.labels.size())), 10));
  At(p, 3, 71, Pad("PPD" + Num(f.PixPerDeg()), 10));
  At(p, 4, 71, Pad("Rng" + Left(NumText(f.header[kMapRange]), 5), 10));
  ShowCursorFields(p);
}

void ShowPointer(Planko& p) {
  Screen& s = p.io.screen;
  EditMap& m = p.map;
  if (p.scr.pointerShown && s.DrawPage() == kMapPage)
    s.Circle(p.scr.pointerX, p.scr.pointerY, 10, kBlack);
  p.scr.pointerShown = false;
  const int feature = m.Feature();
  At(p, 40, 1, Pad("Fture#" + Num(feature), 11));
  At(p, 40, 12, Pad(m.FeatureName(feature), 12));
  if (!m.HasPoints()) {
    At(p, 41, 1, Pad("MapPt#" + Num(m.pointer), 40));
    return;
  }
  const MapPoint& r = m.Rec(m.pointer);
  const Scale sc = CurrentScale(p);
  const int x = Pixel(ScreenXOfMap(sc, r.x)), y = Pixel(ScreenYOfMap(sc, r.y));
  // Only the inner area, x 40 to 600 and y 40 to 300, counts as in view: a pointer at x = 620
  // recentres the map.
  if (p.flags.autocenter && p.scr.onMap && (x < 40 || x > 600 || y < 40 || y > 300)) {
    const double ppd = UsablePpd(m.file.PixPerDeg());
    RedrawAt(p, static_cast<float>(LatOfMapY(r.y, ppd, m.file.OriginLat())),
             static_cast<float>(LonOfMapX(r.x, ppd, m.file.OriginLon())));
    return;  // the redraw shows the pointer
  }
  s.Circle(x, y, 10, p.dev.cursorMoveMode ? kLightRed : kWhite);
  p.scr.pointerShown = true;
  p.scr.pointerX = x;
  p.scr.pointerY = y;
  // A fourth digit takes the place of the "s", so 999 and 1000 give texts of equal length and the
  // coordinates stay at column 17.
  At(p, 41, 1, Pad("MapPt#" + Num(m.pointer) + (m.pointer > 999 ? "val:" : "vals:"), 16));
  At(p, 41, 17, Pad(NumText(r.x), 6));
  At(p, 41, 23, Pad(NumText(r.y), 8));
}

void RedrawAt(Planko& p, float lat, float lon) {
  p.view.centreLat = lat;
  p.view.centreLon = lon;
  p.view.cursorLat = lat;
  p.view.cursorLon = lon;
  Redraw(p);
}

void Redraw(Planko& p) {
  if (p.scr.redrawHeld) {
    // The USGS lines exist only on the page: keep it, and let Space redraw
    // once the operator is done with them.
    if (!p.scr.onMap) ShowMapPage(p);
    p.scr.mapIntact = false;
    Prompt(p, "While USGS OVERLAYED, do not redraw map or you will have to do it again...");
    return;
  }
  Screen& s = p.io.screen;
  const MapFile& f = p.map.file;
  ShowMapPage(p);
  s.Color(kWhite, kBlack);
  s.Cls();
  // The page was just cleared. With these flags still set, the cursor's XOR would paint a stray
  // image and the pointer's black circle would cut into the new drawing.
  p.scr.cursorShown = false;
  p.scr.pointerShown = false;
  At(p, 1, 2, "Redrawing Map");
  const double ppd = UsablePpd(f.PixPerDeg());
  // The range must be settled before the scale is taken from the view.
  p.view.range = AdjustRange(p.view.range, ppd);
  const Scale sc = CurrentScale(p);
  // The largest map this origin and scale can hold.
  s.Box(Pixel(ScreenXOfMap(sc, 0)), Pixel(ScreenYOfMap(sc, 0)), Pixel(ScreenXOfMap(sc, 1512)),
        Pixel(ScreenYOfMap(sc, 1024)), kYellow);
  const int cx = Pixel(ScreenXOfLon(p.view, sc, f.header[kCentreLon]));
  const int cy = Pixel(ScreenYOfLat(p.view, sc, f.header[kCentreLat]));
  s.Line(cx - 27, cy, cx + 27, cy, kWhite);
  s.Line(cx, cy - 20, cx, cy + 20, kWhite);
  s.Circle(cx, cy, 10, kWhite);
  s.Circle(Pixel(ScreenXOfMap(sc, 0)), Pixel(ScreenYOfMap(sc, 0)), 12, kYellow);
  DrawFeatures(p, 1);
  DrawCursor(p);
  ShowStatus(p);
  if (p.flags.labels) DrawLabels(p);
  // The border of the map's own range around its centre.
  const double mapRange = std::isfinite(f.header[kMapRange]) ? f.header[kMapRange] : 0;
  // h and w are half the height and width in pixels: h = 100 at latitude 60 gives w = 80. A range
  // that is not finite counts as 0 and shrinks the box to a point.
  const double h = mapRange * sc.k / 60;
  const double w = h * 1.6 * CosDegrees(p.view.centreLat);
  s.Box(Pixel(cx - w), Pixel(cy - h), Pixel(cx + w), Pixel(cy + h), kWhite);
  p.scr.mapIntact = true;
  Prompt(p, p.loadNote.empty() ? "Use +/- to move MAPpoint.  N/P for Next/Previous Feature.  H for HELP!."
                               : p.loadNote);
  // A load note is shown by one redraw only; the next brings back the key help.
  p.loadNote.clear();
  DrawOverlays(p);
  // Saved and put back, because ShowPointer with autocenter on could call Redraw again from inside
  // this one.
  const bool autocenter = p.flags.autocenter;
  p.flags.autocenter = false;  // the redraw's own pointer stays where it is
  ShowPointer(p);
  p.flags.autocenter = autocenter;
}

}  // namespace kv
