#include "map/symbols.h"

#include <bitset>
#include <cmath>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"

namespace kv {

namespace {

// Half size of the box a symbol's fill may cover. A fill that reaches the
// box edge has found a gap in its outline; it is dropped rather than let
// loose over the map.
constexpr int kFillReach = 48;

// The drawing-string command that sets the pen colour.
std::string Pen(int colour) { return "C" + std::to_string(colour); }

// The weather phenomena drawn by the weather glyphs when those are on.
bool IsWeatherGlyph(char c) {
  // Of the vehicle letters A to J only A and C are missing here, so with weather symbols on those
  // two are still drawn as letters while the other eight become weather glyphs.
  return std::string_view("\"TD*IGJHESBF").find(c) != std::string_view::npos;
}

// While a symbol is measured (MeasureSymbol), what its fills may reach
// whatever lies under the symbol. Coordinates are the pen's offsets.
struct FillReach {
  PixelRect reads;   // pixels a fill may look at
  PixelRect writes;  // pixels a fill may paint
  // Pixels painted by a fill so far: over another picture some of them
  // stay as they were, so later fills must not count them as outline.
  std::bitset<(2 * kFillReach + 1) * (2 * kFillReach + 1)> painted;
};

class SymbolPen {
 public:
  SymbolPen(Screen& s, float x, float y, int colour, FillReach* reach = nullptr)
      : s_(s), x_(static_cast<int>(std::lround(x))), y_(static_cast<int>(std::lround(y))),
        colour_(colour), reach_(reach) {}

  int X() const { return x_; }
  int Y() const { return y_; }
  int Colour() const { return colour_; }

  // A drawing string in the symbol colour from the pen's present point.
  void Str(const std::string& commands) { s_.Draw(Pen(colour_) + commands); }
  // The same from (dx, dy) off the station point.
  void StrAt(int dx, int dy, const std::string& commands) {
    // Drawing strings move relative to the screen's last point, so it has to be set first, or the
    // picture would start wherever the previous drawing stopped.
    s_.SetLastPoint(x_ + dx, y_ + dy);
    Str(commands);
  }
  // A string that sets its own colours, from (dx, dy).
  void RawAt(int dx, int dy, const std::string& commands) {
    s_.SetLastPoint(x_ + dx, y_ + dy);
    s_.Draw(commands);
  }
  void Dot(int dx, int dy, int colour) { s_.PSet(x_ + dx, y_ + dy, colour); }
  void Ring(double dx, double dy, double r, int colour, double aspect = -1) {
    s_.Circle(x_ + dx, y_ + dy, r, colour, 0, 0, aspect);
    // Leaves the last point at the centre, so a Str that follows starts from there.
    s_.SetLastPoint(static_cast<int>(std::lround(x_ + dx)), static_cast<int>(std::lround(y_ + dy)));
  }
  void Arc(double dx, double dy, double r, double start, double end, int colour) {
    s_.Circle(x_ + dx, y_ + dy, r, colour, start, end);
    s_.SetLastPoint(static_cast<int>(std::lround(x_ + dx)), static_cast<int>(std::lround(y_ + dy)));
  }
  // A filled disc: the ring, then the inside filled to it.
  void Disc(int dx, int dy, int r, int colour) {
    Ring(dx, dy, r, colour);
    // The fill starts one pixel right of the centre. With a radius of 1 that pixel lies on the
    // ring itself, so there is nothing to fill.
    if (r >= 2) Fill(dx + 1, dy, colour);
    s_.SetLastPoint(x_ + dx, y_ + dy);
  }
  // The pattern is a 16-bit dash mask; the default of all ones gives a solid line.
  void Line(int dx1, int dy1, int dx2, int dy2, int colour, uint16_t pattern = 0xFFFF) {
    s_.Line(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, colour, pattern);
    s_.SetLastPoint(x_ + dx2, y_ + dy2);
  }
  void Block(int dx1, int dy1, int dx2, int dy2, int colour) {
    s_.FillBox(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, colour);
    s_.SetLastPoint(x_ + dx2, y_ + dy2);
  }
  void Frame(int dx1, int dy1, int dx2, int dy2, int colour) {
    s_.Box(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, colour);
    s_.SetLastPoint(x_ + dx2, y_ + dy2);
  }
  // The plus and the cross set no colour and so appear in the symbol colour; the digits and
  // letters switch to black in their own strings.
  void Glyph(int index, int dx, int dy) { StrAt(dx, dy, GlyphString(index)); }

  // Fills the region around (dx, dy) with colour up to pixels of colour.
  // Returns false, drawing nothing, when the start is on the outline or
  // the region is not closed within reach of the symbol.
  bool Fill(int dx, int dy, int colour) { return FillTo(dx, dy, colour, colour); }
  bool FillTo(int dx, int dy, int colour, int border) {
    if (reach_) Reach(dx, dy, colour, border);
    std::vector<std::pair<int, int>> region;
    if (Region(dx, dy, colour, border, false, region) != Found::Closed) return false;
    if (reach_)
      for (const auto& [px, py] : region) reach_->painted.set(Bit(px - x_, py - y_));
    s_.PSetAll(region, colour);
    return true;
  }
  // Fills from the first candidate offset that lies inside a closed part
  // of the outline; the offsets are turned by angle degrees
  // (counter-clockwise) like the rotated drawing strings.
  void FillFirst(std::initializer_list<std::pair<int, int>> offsets, double angle = 0) {
    const double t = angle / 57.29578;
    auto turned = [&](const std::pair<int, int>& o, int& rx, int& ry) {
      const auto [dx, dy] = o;
      rx = static_cast<int>(std::lround(dx * std::cos(t) + dy * std::sin(t)));
      ry = static_cast<int>(std::lround(-dx * std::sin(t) + dy * std::cos(t)));
    };
    // Over another picture a candidate may find its start taken and the
    // next one fill instead: a measure takes in every candidate.
    if (reach_)
      for (const auto& o : offsets) {
        int rx, ry;
        turned(o, rx, ry);
        Reach(rx, ry, colour_, colour_);
      }
    for (const auto& o : offsets) {
      int rx, ry;
      turned(o, rx, ry);
      if (Fill(rx, ry, colour_)) return;
    }
  }

 private:
  static size_t Bit(int dx, int dy) {
    constexpr int kSide = 2 * kFillReach + 1;
    return static_cast<size_t>((dy + kFillReach) * kSide + (dx + kFillReach));
  }
  // The region a fill from (dx, dy) paints: the start and what joins it
  // up, down, left and right, short of the border colour and the fill
  // colour (the symbol's own lines close outlines drawn in another
  // colour). False when the start is taken or the region runs out of
  // reach of the symbol's centre (a gap in its outline). loose: pixels
  // an earlier fill painted count as open, as they may be under another
  // picture; every pixel looked at goes into the measure.
  enum class Found { Closed, Taken, Open };
  Found Region(int dx, int dy, int colour, int border, bool loose, std::vector<std::pair<int, int>>& region) {
    if (std::abs(dx) >= kFillReach || std::abs(dy) >= kFillReach) return Found::Taken;
    // Nothing is drawn while the region is found: the page is read as it
    // stands (as Point reads it, -1 off the page).
    const std::vector<uint8_t>& page = s_.Page(s_.DrawPage());
    const int height = s_.Height();
    auto blocked = [&](int px, int py) {
      const int ax = x_ + px, ay = y_ + py;
      const int c = ax < 0 || ay < 0 || ax >= kScreenWidth || ay >= height
                        ? -1
                        : page[static_cast<size_t>(ay) * kScreenWidth + static_cast<size_t>(ax)];
      if (loose) {
        reach_->reads.Add(px, py);
        if (reach_->painted.test(Bit(px, py))) return false;
      }
      return c < 0 || c == border || c == colour;
    };
    if (blocked(dx, dy)) return Found::Taken;
    // The pixels looked at lie within reach of the symbol's centre (and
    // one beyond): a bit each, kept on the stack.
    constexpr int kSide = 2 * kFillReach + 1;
    std::bitset<kSide * kSide> seen;
    std::vector<std::pair<int, int>> todo{{dx, dy}};
    todo.reserve(64);
    region.reserve(64);
    seen.set(Bit(dx, dy));
    while (!todo.empty()) {
      auto [px, py] = todo.back();
      todo.pop_back();
      if (std::abs(px) >= kFillReach || std::abs(py) >= kFillReach) return Found::Open;
      region.push_back({x_ + px, y_ + py});
      const std::pair<int, int> next[4] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
      for (const auto& n : next) {
        if (seen.test(Bit(n.first, n.second)) || blocked(n.first, n.second)) continue;
        seen.set(Bit(n.first, n.second));
        todo.push_back(n);
      }
    }
    return Found::Closed;
  }
  // Takes what a fill from (dx, dy) may reach into the measure: a region
  // found with painted pixels open holds every region the fill can have
  // over any picture, since more pixels taken only make it smaller; one
  // that runs out of reach may close over another picture anywhere within.
  void Reach(int dx, int dy, int colour, int border) {
    std::vector<std::pair<int, int>> region;
    const Found found = Region(dx, dy, colour, border, true, region);
    for (const auto& [px, py] : region) reach_->writes.Add(px - x_, py - y_);
    if (found != Found::Open) return;
    const PixelRect box{-kFillReach, -kFillReach, kFillReach, kFillReach};
    reach_->reads.Add(box);
    reach_->writes.Add(box);
  }

  Screen& s_;
  int x_, y_;
  int colour_;
  FillReach* reach_;
};

// Converts a clockwise course into the counter-clockwise angle of drawing strings, in whole
// degrees from -360 to 0: 90 gives -90 and 45.5 gives -46. Negative courses, courses above 360 and
// values that aren't finite give 0, an unturned picture.
double RotationAngle(float course) {
  double a = std::floor(-static_cast<double>(course));
  if (!std::isfinite(a) || a > 0 || a < -360) a = 0;
  return a;
}

void DrawCloud(SymbolPen& p) {
  const int c = p.Colour();
  p.Arc(2, -2, 10, 0, 3.1, c);
  p.Arc(20, 0, 11, 0, 2.5, c);
  p.Arc(-15, 0, 9, 0, 3.3, c);
  p.Line(-26, 2, 11, 2, c);
  p.Line(-8, 0, 30, 0, c);
}

// The low sun of "$" (also used by the partly cloudy symbol).
void DrawLowSun(SymbolPen& p) {
  const int c = p.Colour();
  p.Arc(0, 0, 11, 3.1, 0, c);
  p.Line(-22, 0, -14, 0, c);
  p.Line(14, 0, 22, 0, c);
  p.Line(-16, 12, -11, 7, c);
  p.Line(16, 12, 11, 7, c);
  p.Line(0, 16, 0, 10, c);
}

// Seven short slanting strokes, 8 pixels apart, below the station point.
void DrawStreaks(SymbolPen& p) {
  for (int i = -24; i <= 24; i += 8) p.Line(i, 6, i + 4, 10, p.Colour());
}

void DrawFlake(SymbolPen& p, int dx) {
  p.Glyph(kGlyphPlus, dx, 0);
  p.Glyph(kGlyphCross, dx, 0);
}

// Area objects: a circle, corridor, triangle or box between the station
// point and the far corner (x2, y2); the shape type is colour mod 10.
void DrawArea(Screen& s, float x, float y, float x2, float y2, int k, float width) {
  // A negative value would give a negative remainder and match no shape; as 0 it becomes an open
  // circle in colour 0.
  if (k < 0) k = 0;
  const int type = k % 10;
  // The tens carry the colour: 146 is type 6 in colour 14. The mask keeps the result within 0 to
  // 15.
  const int colour = (k / 10) & 15;
  const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
  const int jx = static_cast<int>(std::lround(x2)), jy = static_cast<int>(std::lround(y2));
  // Types 5, 8 and 9 are the filled forms of 0, 3 and 4. Types 1 and 6 draw the same corridor, and
  // 2 and 7 draw nothing.
  switch (type) {
    case 0:
    case 5:
      // The radius is the horizontal distance to the far corner alone; y2 has no effect on a
      // circle.
      s.Circle(ix, iy, std::fabs(x2 - x), colour);
      if (type == 5) s.Paint(ix, iy, colour, colour);
      break;
    case 1:
    case 6: {
      s.Line(jx, jy, ix, iy, colour);
      if (width != 0) {
        // Dashed sides at the corridor width, square to the centre line.
        const double dx = x - x2, dy = y - y2;
        const double len = std::hypot(dx, dy);
        // When both ends are the same point the line has no direction, and the division below
        // would be by zero.
        if (len > 0) {
          // A vector square to the centre line, as long as the width. From (100, 100) to (100, 40)
          // with width 5 it is (-5, 0), so the sides run 5 pixels left and right of the line and
          // the corridor is 10 across.
          const int ox = static_cast<int>(std::lround(-dy / len * width));
          const int oy = static_cast<int>(std::lround(dx / len * width));
          s.Line(jx + ox, jy + oy, ix + ox, iy + oy, colour, 255);
          s.Line(jx - ox, jy - oy, ix - ox, iy - oy, colour, 255);
        }
      }
      break;
    }
    case 3:
    case 8:
      s.Line(jx, jy, ix, iy, colour);
      // The far corner is the apex, and the base is mirrored about it: with ix 100 and jx 130 the
      // base runs from 100 to 160.
      s.Line(ix, iy, 2 * jx - ix, iy, colour);
      s.Line(2 * jx - ix, iy, jx, jy, colour);
      // The seed is on the axis halfway between base and apex, which is inside the outline: y 200
      // and y2 100 give 150.
      if (type == 8) s.Paint(jx, static_cast<int>(std::lround(y - (y - y2) / 2)), colour, colour);
      break;
    case 4:
      s.Box(jx, jy, ix, iy, colour);
      break;
    case 9:
      s.FillBox(jx, jy, ix, iy, colour);
      break;
    default:
      break;
  }
}

void DrawWeatherGlyph(SymbolPen& p, char c) {
  const int col = p.Colour();
  switch (c) {
    case '"':
    case 'D':
    case 'F':
      // The three codes share two discs; D adds tails, and F adds an arc over one disc and under
      // the other.
      p.Disc(-6, 0, 3, col);
      p.Disc(6, 0, 3, col);
      if (c == 'D') p.StrAt(6, 0, "r5d4g2l2bl12r2e2u4");
      if (c == 'F') {
        p.Arc(-6, 0, 6, 0, 3.1416, col);
        p.Arc(6, 0, 6, 3.1416, 0, col);
      }
      break;
    case 'T': p.StrAt(0, 0, "bl6d6u12l2r14g5f5g4u3f3l3"); break;
    case '*': p.StrAt(0, 0, "bl6nu3ne2nr4nf2nd3ng2nl4nh2br12nu3ne2nr4nf2nd3ng2nl4nh2"); break;
    case 'I':
      p.Disc(0, -6, 3, col);
      p.StrAt(0, -6, "bd14m-6,-10r12m-6,10");
      break;
    case 'G': p.StrAt(0, 0, "bu6nu3ne2nr4nf2nd3ng2nl4nh2bd14m-6,-10r12m-6,10"); break;
    case 'J': p.StrAt(0, 0, "ne6f7u3g3r3"); break;
    case 'H': p.StrAt(0, 0, "br6bu3m-12,+6l4h2u2e2r4m+12,+6r4e2u2h2l4"); break;
    case 'E': p.StrAt(0, 0, "bd6bl6u10erf2re2rf2re2rf"); break;
    case 'S': p.StrAt(0, 0, "d8u16f3l6e3d7br3h2l3g2df2r3f2dg2l3h2"); break;
    case 'B': p.StrAt(0, 0, "d6u12f3l6e3d6l9r17h3d6e3"); break;
    default: break;
  }
}

void DrawVehicle(SymbolPen& p, char c) {
  const int col = p.Colour();
  p.Ring(-4, 3, 1, col);
  p.Ring(4, 3, 1, col);
  // The bicycle shares only the wheels, so it returns before the body block is drawn.
  if (c == 'b') {
    p.StrAt(4, 3, "u6l2r2d2l9h1r2fg3r5e3");
    return;
  }
  p.Block(-7, 0, 7, 2, col);
  switch (c) {
    case '>':
    case 'P':
      p.StrAt(7, 2, "m-12,-3e2r3d3u3r3f3");
      // The stripe brings its own colour, so it goes through RawAt, after the body it is painted
      // on.
      if (c == 'P') p.RawAt(6, 0, Pen(kLightBlue) + "l12dr12dl12");
      break;
    case 'v':
    case 'a':
      p.StrAt(7, 2, "m-14,-2u3rd3u3r4d3u3r4d3u3r2f3");
      if (c == 'a') p.RawAt(7, 0, Pen(kLightRed) + "bll11dr11");
      break;
    case '=': p.StrAt(7, 2, "m-14,-3u3l2r6d3r6u3r2d3"); break;
    case 'j': p.StrAt(7, 2, "m-14,-3u3r5f3"); break;
    case 'k':
    case 'f':
      p.StrAt(7, 2, "ru4r2f2d2l4u2");
      p.Ring(10, 3, 1, col);
      if (c == 'f') p.RawAt(8, 0, Pen(kLightRed) + "bm-4,-4l13dr13dl13");
      break;
    default: break;
  }
}

// Every symbol drawn by its own picture (the common step 6 of the codes
// that are neither glyphs nor weather glyphs).
void DrawPicture(SymbolPen& p, const SymbolStyle& style, char c, float course) {
  const int col = p.Colour();
  // The area codes c, q and ? are drawn in the colour fills stop at on
  // the map's background: red on the tinted one.
  const int areaColour = style.tinted ? kRed : col;
  // The turn is needed in two forms: as a prefix that rotates the drawing string, and in degrees
  // to rotate the fill seeds. Both must come from the same course, or the seeds would miss the
  // picture.
  const double turn = RotationAngle(course);
  const std::string rotation = RotationPrefix(course);
  switch (c) {
    case '-':
      p.StrAt(0, 0, "be2d3l6u4g2e5f5h2u7d2ngf");
      p.FillFirst({{-1, 0}, {-2, -1}});
      break;
    case 'y':
      p.StrAt(0, 0, "be2d3l6u4g2e5f5h2u7r4l7g1e2bd2bre2bd2bre2");
      p.FillFirst({{-1, 0}, {-2, -1}});
      break;
    case '_': p.Disc(0, 0, 6, col); break;
    case 'W':
      p.Disc(0, 0, 5, col);
      p.Ring(0, 0, 8, col);
      break;
    case '#':
      p.StrAt(0, 0, "dg3lu3h3r3e3rf3r3g3d3lh4");
      p.FillFirst({{0, -2}, {1, -1}, {0, -3}});
      break;
    case '=':
    case '>':
    case 'j':
    case 'a':
    case 'b':
    case 'P':
    case 'v':
    case 'k':
    case 'f': DrawVehicle(p, c); break;
    case ']':
    case '[':
      p.StrAt(0, 0, "bd4l5u8r10d8l5bu4");
      if (c == ']') p.Glyph(kGlyphCross, 0, 0);
      if (c == '[') p.FillFirst({{1, 1}, {-1, -1}});
      break;
    case '&':
    case '}':
    case 'x':
      p.StrAt(0, 0, "bd5h5e5f5g5bu5");
      if (c == '}') p.Glyph(kGlyphPlus, 0, 0);
      if (c == '&') p.FillFirst({{1, 0}, {-1, 0}});
      break;
    case ';': p.StrAt(0, 0, "l5m+5,-10m+5,10lm-4,-9m-4,+9"); break;
    case '.': p.Glyph(kGlyphCross, 0, 0); break;
    case '/': p.Disc(0, 0, 3, col); break;
    case '\'':
      p.StrAt(0, 0, rotation + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
      // The angle stays in force on the screen until it is changed, so it is reset here before
      // anything else is drawn.
      p.Str("TA0");
      p.FillFirst({{0, 2}, {0, 3}, {0, -2}, {3, 0}, {-3, 0}}, turn);
      break;
    case '^':
      p.StrAt(0, 0, rotation + "bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4");
      p.Str("TA0");
      p.FillFirst({{0, 2}, {0, 3}, {0, 1}, {0, -2}, {3, 4}, {-3, 4}}, turn);
      break;
    case 'Z':
      p.StrAt(0, 0, "bdl2u4r4d4l2");
      p.FillFirst({{1, -1}, {-1, -1}});
      break;
    case 'O':
      p.Ring(0, -8, 8, col);
      p.Block(-3, 0, 3, 3, col);
      p.Fill(0, -10, col);
      // Drawn after the fill, which stops only at the symbol colour and would otherwise paint over
      // this black seam.
      p.Ring(0, -8, 7, kBlack, 2);
      break;
    case 'X':
      p.Ring(5, -3, 5, col);
      p.Block(0, 0, 10, 1, col);
      p.StrAt(10, 1, "l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22");
      break;
    case 's':
    case 'Y':
      p.StrAt(0, 0, "l6d2r13e2l8");
      p.FillFirst({{0, 1}, {-2, 1}});
      if (c == 'Y') p.StrAt(1, 0, "r3u11m-8,8r13m-4,-4");
      if (c == 's') p.StrAt(1, 0, "l4u4r8f3h6");
      break;
    case 'o': p.Ring(0, 0, 4, col); break;
    case ')': p.Arc(0, 0, 4, 0, 3.2, col); break;
    case 'u': p.Arc(0, 0, 4, 3.2, 0, col); break;
    case 'i':
      p.Ring(0, 0, 15, col);
      p.StrAt(0, 0, "r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7");
      // Continues from the point where the string above ended, so nothing that moves the last
      // point may come between the two.
      p.Str("m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7");
      p.FillFirst({{-5, -2}, {-4, -1}});
      break;
    case '!':
      for (int k : {-5, -1, 3}) p.Block(k, -3, k + 2, 3, col);
      break;
    case ',':
      p.Block(-5, 1, 3, 3, col);
      p.Block(0, -3, 3, 3, col);
      break;
    case '+':
      p.Block(-2, -3, 2, 3, col);
      p.Block(-5, -1, 5, 1, col);
      break;
    case '(':
    case 'p':
    case '"':
    case 'T':
      DrawCloud(p);
      if (c == 'p') DrawLowSun(p);
      if (c == '"') DrawStreaks(p);
      if (c == 'T') {
        p.Arc(5, -10, 12, 0, 2.7, col);
        p.Arc(-8, -8, 7, 0.4, 3.4, col);
        p.RawAt(5, 0, Pen(kWhite) + "u4g12m+10,-21f6m+12,-21m+8,4m-21,25");
        // The bolt is outlined in white, so the fill has to stop at white while painting in the
        // symbol colour.
        p.FillTo(6, -5, col, kWhite);
      }
      break;
    case 't': {
      // Each row is a radius, then dx and dy. The rings widen as they rise, from radius 2 just
      // above the point to 14 at 22 pixels up.
      const int t[6][3] = {{2, 2, -2}, {3, 5, -4}, {5, 8, -7}, {8, 10, -11}, {11, 13, -16}, {14, 15, -22}};
      for (const auto& r : t) p.Ring(r[1], r[2], r[0], col);
      break;
    }
    case ':':
      // The fire uses fixed colours instead of the symbol's, and later shapes cover earlier ones,
      // so the order of the calls is part of the picture.
      p.Block(-12, -2, 12, 0, kLightRed);
      p.Block(-1, -16, 3, 0, kBrown);
      p.Disc(-6, -5, 5, kBrown);
      p.Disc(6, -4, 4, kBrown);
      p.Disc(0, -5, 6, kRed);
      p.Arc(-12, -13, 19, 5.5, 1, kYellow);
      p.Arc(-16, -10, 15, 5.5, 1, kYellow);
      p.Arc(-1, -12, 12, 5.5, 1, kYellow);
      p.Arc(12, -13, 17, 2.2, 4, kYellow);
      p.Arc(5, -12, 16, 2.2, 4, kYellow);
      p.Arc(16, -10, 11, 2.2, 4, kYellow);
      break;
    case 'S':
      p.Ring(0, 0, 9, col);
      p.Ring(0, 0, 5, col);
      p.Line(10, -6, -12, 5, col);
      p.Line(-10, -6, 12, 5, col);
      break;
    case '\\':
      p.StrAt(0, 0, "bd4l7e7f7l7");
      p.FillFirst({{0, 2}, {0, 1}, {1, 2}});
      break;
    case '%':
      p.Ring(0, -2, 3, col);
      p.Ring(-3, 2, 3, col);
      p.Ring(3, 2, 3, col);
      break;
    case 'z':
      for (int k : {-5, -2, 1}) p.Block(-4, k, 4, k + 1, col);
      break;
    case 'w':
      for (int i : {-10, 0, 10}) p.Arc(i, 0, 5, 3.1, 0, col);
      for (int i : {-15, -5, 5, 15}) p.Arc(i, 5, 5, 3.1, 0, col);
      break;
    case '$':
      p.Ring(0, 0, 11, kYellow);
      p.Line(-16, -12, -11, -7, kYellow);
      p.Line(16, -12, 11, -7, kYellow);
      p.Line(0, -16, 0, -10, kYellow);
      // Must follow the yellow ring: it redraws the lower half and its rays in the symbol colour,
      // which leaves only the upper half yellow.
      DrawLowSun(p);
      break;
    case '<':
    case 'g':
      p.RawAt(0, 0, Pen(kLightRed) + "bm+5,+10m-10,-22r12g7");
      // The pennant is outlined in light red whatever the symbol colour, so that is the colour the
      // fill stops at.
      p.FillTo(0, -10, kLightRed, kLightRed);
      if (c == 'g') {
        p.RawAt(0, -5, Pen(kLightRed) + "d5r11g7");
        p.FillTo(5, 2, kLightRed, kLightRed);
      }
      break;
    case '*':
      for (int dx : {-20, -8, 4, 16}) DrawFlake(p, dx);
      break;
    case 'e':
      p.StrAt(0, 0, "bd2l3e4f4l4bl12l3e4f4l4br20e4f4l8");
      DrawStreaks(p);
      break;
    case '{':
      for (int i = -15; i <= 30; i += 5)
        for (int j : {-5, 0, 5}) p.Dot(i, j, col);
      break;
    case 'Q':
      // The radii grow by a factor of 1.7 from 1 to about 41, which makes eight rings.
      for (double r = 1; r <= 42; r *= 1.7) p.Ring(0, 0, r, col);
      break;
    case 'r': p.StrAt(0, 0, "m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3"); break;
    case 'U':
    case 'R':
      p.Ring(-8, 3, 1, col);
      p.Ring(8, 3, 1, col);
      p.Block(-11, -1, 11, 2, col);
      p.StrAt(11, 2, "l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3");
      if (c == 'R') {
        p.Block(-3, -4, 7, -1, col);
        p.Block(1, -3, 2, 1, kBlack);
      }
      break;
    case 'M': {
      // Dark grey keeps the whole picture in one colour. With another colour the body turns light
      // red and the coloured bands are laid over it.
      const int apple = col == kDarkGrey ? kDarkGrey : kLightRed;
      p.Disc(0, 0, 5, apple);
      p.RawAt(0, 0, Pen(apple) + "u5h2l");
      if (apple != kDarkGrey) {
        p.Dot(-4, -3, kLightGreen);
        p.RawAt(-4, -3, Pen(kLightGreen) + "r8f1l9");
        p.Dot(-5, -1, kYellow);
        p.RawAt(-5, -1, Pen(kYellow) + "r10dl10");
        p.Dot(-4, 3, kLightCyan);
        p.RawAt(-4, 3, Pen(kLightCyan) + "r8gl6");
        p.Dot(-1, -3, kBlack);
        p.RawAt(-1, -3, Pen(kBlack) + "ul2br6l2d");
      }
      break;
    }
    case 'n': p.StrAt(0, 0, "bdl3e4f4l4"); break;
    case 'm':
      if (style.viewRange < 64) {
        // Snaps the box to a grid of 8 by 14 pixels. A point at (100, 100) goes to (104, 98), so
        // the string starts 4 pixels right of the station and 2 above it.
        const int gx = static_cast<int>(std::floor(p.X() / 8.0 + 0.501) * 8);
        const int gy = static_cast<int>(std::floor(p.Y() / 14.0 + 0.501) * 14);
        p.StrAt(gx - p.X(), gy - p.Y(), "l2u16r28d16l27");
      }
      break;
    case 'd':
    case 'K':
      p.StrAt(0, 0, "lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l");
      if (c == 'K') p.Str("l16u7r30d7l16r10u16f3dh3");
      break;
    case 'h': p.StrAt(0, 0, "l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5"); break;
    case 'V': p.StrAt(0, 0, "bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3"); break;
    case 'c':
      if (style.viewRange > 256) {
        // The size halves as the range doubles: 512 miles gives a radius of 64 pixels. The limits
        // for c, q and ? are chosen so that the scale stays below 128 in each case, and they also
        // keep a range of zero out of the division.
        const double s = 32768 / style.viewRange;
        p.Ring(0.6 * s, -0.2 * s, s, areaColour);
      }
      break;
    case 'q':
      if (style.viewRange > 64) {
        const double s = 8192 / style.viewRange;
        // At a range of 128 the scale is 64, so the frame runs from 128 pixels left to 64 right
        // and from 38 above to 35 below the station.
        p.Frame(static_cast<int>(std::lround(-2 * s)), static_cast<int>(std::lround(-0.6 * s)),
                static_cast<int>(std::lround(s)), static_cast<int>(std::lround(0.55 * s)), areaColour);
      }
      break;
    case '?':
      if (style.viewRange > 4) {
        const double s = 512 / style.viewRange;
        p.Frame(static_cast<int>(std::lround(-s)), static_cast<int>(std::lround(-0.6 * s)),
                static_cast<int>(std::lround(s)), static_cast<int>(std::lround(0.55 * s)), areaColour);
      }
      break;
    case '@':
      p.Arc(5, 3, 14, 0, 2.1, col);
      p.Arc(2, -4, 14, 2.1, 4.2, col);
      p.Arc(-4, 2, 14, 4.2, 6.2, col);
      p.Disc(0, 0, 3, col);
      break;
    case 'L':
      // A pen command inside the text replaces the symbol colour that StrAt puts in front, so one
      // string can change colour midway.
      p.StrAt(0, 0, "bl3m+2,-12u3r2d3l2r2m+2,12" + Pen(kLightGreen) + "l9r12lbu14");
      p.Str(Pen(kYellow) + "m+7,+3bu8m-7,3bl10m-7,-3bd8m+7,-3");
      break;
    case 'N':
      p.StrAt(0, 0, "l3m+2,-7m+4,+1m-2,7br11");
      p.Str(Pen(kLightCyan) + "g2h2g2h4g2h2g2h2g2h2bd6br4e2f2e2f2");
      break;
    default:  // "`", "|" and codes without a picture: the centre dot only
      break;
  }
}

}  // namespace

std::string RotationPrefix(float course, bool upright) {
  double a = RotationAngle(course);
  // Keeps pictures from hanging upside down on westerly courses: 270 gives -270 and then -90.
  // Exactly -180 is left as it is.
  if (upright && a < -180) a += 180;
  return "TA" + NumTextTrim(a);
}

// Copies the settings that symbols depend on, so DrawSymbolOn needs no program state. DrawSymbol
// takes a fresh copy each time, so a new range or tint shows with the next symbol.
SymbolStyle SymbolStyleOf(const Kivo& k) {
  SymbolStyle style;
  style.aspect = k.con.Aspect;
  style.wxSymbols = k.cfg.WxSymbolOption;
  style.viewRange = k.map.ViewRange;
  style.tinted = k.map.Features.tint;
  return style;
}

namespace {

void DrawSymbolWith(Screen& screen, const SymbolStyle& style, const std::string& code, float course,
                    float speed, float x, float y, int colour, float extra, FillReach* reach) {
  if (code.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
  const char c = code[0];
  screen.Draw("TA0");
  if (c == 'l') {
    DrawArea(screen, x, y, speed, course, colour, extra);
    return;
  }
  SymbolPen p(screen, x, y, colour, reach);

  const bool weather = style.wxSymbols && IsWeatherGlyph(c);
  int glyph = -1;
  if (c >= 'A' && c <= 'J' && !weather) {
    glyph = c - 54;
    const float aspect = style.aspect > 0 ? 0.75f / style.aspect : 0.75f;
    p.Ring(0, 0, 5, colour, aspect);
  } else if (c >= '0' && c <= '9') {
    glyph = c - '0';
    p.Block(-4, -4, 5, 3, colour);
  }
  if (glyph >= 0) {
    p.Fill(0, -1, colour);
    p.Glyph(glyph, 1, 0);
    p.Glyph(glyph, 0, 0);
    return;
  }

  p.Dot(0, 0, colour);
  if (weather) {
    DrawWeatherGlyph(p, c);
    return;
  }
  DrawPicture(p, style, c, course);
}

}  // namespace

void DrawSymbolOn(Screen& screen, const SymbolStyle& style, const std::string& code, float course,
                  float speed, float x, float y, int colour, float extra) {
  DrawSymbolWith(screen, style, code, course, speed, x, y, colour, extra, nullptr);
}

bool SymbolMeasurable(char code) { return std::string_view("lmcq?").find(code) == std::string_view::npos; }

SymbolReach MeasureSymbol(Screen& scratch, const SymbolStyle& style, char code, float course, int colour) {
  SymbolReach r;
  if (!SymbolMeasurable(code)) {
    r.writes = r.reads = SymbolReach::kAnywhere;
    return r;
  }
  scratch.ClearUntouched();
  const int cx = kScreenWidth / 2, cy = scratch.Height() / 2;
  FillReach reach;
  constexpr int kUnset = -1;
  scratch.SetDrawColour(kUnset);
  DrawSymbolWith(scratch, style, std::string(1, code), course, 0, static_cast<float>(cx),
                 static_cast<float>(cy), colour, 0, &reach);
  r.drawColour = scratch.DrawColour();
  const std::vector<uint8_t>& page = scratch.Page(scratch.DrawPage());
  for (int y = 0; y < scratch.Height(); ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (page[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] != Screen::kUntouched)
        r.writes.Add(x - cx, y - cy);
  r.writes.Add(reach.writes);
  r.reads = reach.reads;
  // A stroke that met the page's edge may go on beyond it.
  if (r.writes.x1 <= -cx || r.writes.x2 >= kScreenWidth - 1 - cx || r.writes.y1 <= -cy ||
      r.writes.y2 >= scratch.Height() - 1 - cy) {
    r.writes = r.reads = SymbolReach::kAnywhere;
  }
  return r;
}

void DrawSymbol(Kivo& k, const std::string& code, float course, float speed, float x, float y,
                int colour, float extra) {
  // Set before drawing and replaced afterwards, so if the drawing is broken off the text still
  // names the symbol and its values.
  k.exec.ErrorSite.Assign("DrawSymbol=" + code + "  CSE,SPD=" + NumText(course) + NumText(speed));
  DrawSymbolOn(k.io.screen, SymbolStyleOf(k), code, course, speed, x, y, colour, extra);
  k.exec.ErrorSite = "Finished Draw Symbol";
}

// Shows the codes from "!" to "}" with the present style, so the weather option changes what some
// letters look like here.
void SymbolChart(Kivo& k) {
  TextPage(k.con);
  Screen& s = k.io.screen;
  s.Locate(1, 1);
  s.Print("ASCII ORDER OF ");
  s.Locate(2, 1);
  s.Print("KIVO  SYMBOLS: ");
  const float a = k.con.Aspect;
  for (int c = 33; c <= 125; ++c) {
    // Twelve columns, 50 pixels apart. Code 33 is at x 185, code 42 wraps round to 35. The height
    // grows by 3 units per code, so a row slopes gently and the next begins 36 units lower in the
    // same column.
    const float x = static_cast<float>(((50 * c - 1500) % 600) + 35);
    const float y = 14 * a + a * static_cast<float>(3 * c - 90);
    // The area object's course and speed are its far corner: a small box
    // beside its point rather than one reaching to the screen's corner.
    if (c == 'l') DrawSymbol(k, "l", y - 8, x + 8, x, y, kYellow);
    else DrawSymbol(k, std::string(1, static_cast<char>(c)), 0, 0, x, y, kYellow);
  }
  s.Box(0, 0, 639, static_cast<int>(std::lround(334 * a)), kWhite);
}

// Returns the chosen symbol code, or an empty string when the prompt gives no key or one the menu
// doesn't have. S and then B, for example, goes from the top menu to menu 2 and returns "N".
std::string SymbolPicker(Kivo& k) {
  const auto& menus = SymbolMenus();
  int menu = 0;
  // Each step descends one level; the menus form a tree, so this ends.
  for (size_t steps = 0; steps < menus.size(); ++steps) {
    const std::string key = MenuPrompt(k.con, menus[static_cast<size_t>(menu)].prompt);
    if (key.empty()) return "";
    const SymbolMenuItem* hit = nullptr;
    for (const auto& item : menus[static_cast<size_t>(menu)].items)
      if (key.size() == 1 && key[0] == item.key) hit = &item;
    if (!hit) return "";
    if (hit->sub < 0) return hit->code;
    menu = hit->sub;
  }
  return "";
}

// Takes no action: the drawing strings are constants in the program, so no symbol depends on this
// having been called.
void LoadSymbolStrings(Kivo&) {}

}  // namespace kv
