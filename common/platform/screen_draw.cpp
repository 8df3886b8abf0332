// The graphics primitives of the screen: points, lines, boxes, circles and
// arcs, flood fill and pixel blocks. All work on the drawing page and clip
// to it pixel by pixel, so coordinates far off the page are harmless.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "common/platform/screen.h"

namespace kv {

void Screen::Plot(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return;
  MarkRows(y, y);
  Drawing()[size_t(y) * kScreenWidth + x] = c;
}

void Screen::SetLastPoint(int x, int y) {
  lastX_ = x;
  lastY_ = y;
}

void Screen::PSet(int x, int y, int colour) {
  Plot(x, y, uint8_t(MapColour(colour)));
  SetLastPoint(x, y);
  Touch();
}

void Screen::PSetAll(const std::vector<std::pair<int, int>>& points, int colour) {
  if (points.empty()) return;
  const uint8_t c = uint8_t(MapColour(colour));
  int top = height_, bottom = -1;
  for (const auto& [x, y] : points) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  MarkRows(top, bottom);
  std::vector<uint8_t>& page = Drawing();
  for (const auto& [x, y] : points)
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < height_) page[size_t(y) * kScreenWidth + size_t(x)] = c;
  SetLastPoint(points.back().first, points.back().second);
  Touch();
}

int Screen::Point(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return -1;
  Settle();
  return pages_[drawPage_][size_t(y) * kScreenWidth + x];
}

// The line's pixels are counted from its end with the smaller major
// coordinate: pixel k lies k steps along the major axis and
// round(k * minor / major) along the other (halves rounded up), the pixels
// a Bresenham walk gives, the same whichever way round the line is drawn,
// so a line can be erased by drawing it back. Only steps whose major
// coordinate falls on the page are visited, so a line of any length costs
// at most one page width. phase counts every pixel from the line's own
// start, drawn or clipped, so the 16-bit pattern (most significant bit
// first) keeps its rhythm.
void Screen::PatternLine(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern, int& phase) {
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Canonical direction: the major coordinate grows.
  const bool swapped = (xMajor ? dx : dy) < 0;
  const int64_t sx = swapped ? x2 : x1, sy = swapped ? y2 : y1;
  const int64_t cdx = swapped ? -dx : dx, cdy = swapped ? -dy : dy;
  const int64_t major = xMajor ? cdx : cdy;
  const int64_t minorSigned = xMajor ? cdy : cdx;
  const int64_t minor = std::llabs(minorSigned);
  const int ns = minorSigned < 0 ? -1 : 1;
  const int64_t m0 = xMajor ? sx : sy, n0 = xMajor ? sy : sx;
  const int64_t mLimit = xMajor ? kScreenWidth - 1 : height_ - 1;
  const int64_t nLimit = xMajor ? height_ - 1 : kScreenWidth - 1;
  const int64_t lo = std::max<int64_t>(0, -m0), hi = std::min<int64_t>(major, mLimit - m0);
  std::vector<uint8_t>& page = Drawing();
  if (lo <= hi) MarkRows(xMajor ? n0 - minor : m0 + lo, xMajor ? n0 + minor : m0 + hi);
  if (minor == 0 && pattern == 0xFFFF) {
    // Solid horizontal and vertical lines: the frames and boxes.
    if (lo <= hi && n0 >= 0 && n0 <= nLimit) {
      if (xMajor) {
        std::fill_n(page.begin() + static_cast<std::ptrdiff_t>(n0 * kScreenWidth + m0 + lo), hi - lo + 1, c);
      } else {
        for (int64_t m = m0 + lo; m <= m0 + hi; ++m) page[size_t(m) * kScreenWidth + size_t(n0)] = c;
      }
    }
  } else if (lo <= hi) {
    // off = round(k * minor / major), halves up, as (2 k minor + major) /
    // (2 major): divided once at the first visible step, then carried.
    const int64_t den = 2 * std::max<int64_t>(major, 1);
    const __int128 start = static_cast<__int128>(2) * lo * minor + major;
    int64_t off = major > 0 ? int64_t(start / den) : 0;
    int64_t rem = major > 0 ? int64_t(start % den) : 0;
    for (int64_t k = lo; k <= hi; ++k) {
      const int64_t i = swapped ? major - k : k;  // index from the line's start
      const unsigned bit = unsigned((int64_t(phase) + i) & 15);
      const int64_t n = n0 + ns * off;
      if ((pattern & (0x8000u >> bit)) && n >= 0 && n <= nLimit) {
        const int64_t m = m0 + k;
        if (xMajor) page[size_t(n) * kScreenWidth + size_t(m)] = c;
        else page[size_t(m) * kScreenWidth + size_t(n)] = c;
      }
      rem += 2 * minor;
      if (rem >= den) {
        rem -= den;
        off += 1;
      }
    }
  }
  phase = int((int64_t(phase) + major + 1) & 15);
}

void Screen::Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  int phase = 0;
  PatternLine(x1, y1, x2, y2, uint8_t(MapColour(colour)), pattern, phase);
  SetLastPoint(x2, y2);
  Touch();
}

void Screen::Box(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  DeferBox(x1, y1, x2, y2, uint8_t(MapColour(colour)), pattern);
  SetLastPoint(x2, y2);
  Touch();
}

void Screen::DrawBox(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern) {
  int phase = 0;
  PatternLine(x1, y1, x2, y1, c, pattern, phase);
  PatternLine(x1, y2, x2, y2, c, pattern, phase);
  // The sides without the corners, which the top and bottom drew.
  if (std::llabs(int64_t(y2) - y1) > 1) {
    const int step = y2 > y1 ? 1 : -1;
    PatternLine(x1, y1 + step, x1, y2 - step, c, pattern, phase);
    PatternLine(x2, y1 + step, x2, y2 - step, c, pattern, phase);
  }
}

void Screen::FillBox(int x1, int y1, int x2, int y2, int colour) {
  const uint8_t c = uint8_t(MapColour(colour));
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
  MarkRows(top, bottom);
  for (int y = top; y <= bottom && left <= right; ++y)
    std::fill_n(Drawing().begin() + static_cast<std::ptrdiff_t>(size_t(y) * kScreenWidth + size_t(left)), right - left + 1, c);
  SetLastPoint(x2, y2);
  Touch();
}

double Screen::DefaultAspect() const { return 4.0 / 3.0 * height_ / kScreenWidth; }

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double NormalAngle(double a) {
  a = std::fmod(std::fabs(a), kTwoPi);
  return a;
}

}  // namespace

// The outline is the union of two scans: one pixel per column (x steps)
// and one per row (y steps), so it has no gaps at any slope and a fill
// inside it cannot escape. Only columns and rows on the page are scanned,
// so a huge radius costs no more than a small one.
void Screen::Circle(double cx, double cy, double radius, int colour, double start, double end,
                    double aspect) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(start) ||
      !std::isfinite(end) || std::fabs(cx) > 1e9 || std::fabs(cy) > 1e9)
    return;
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = DefaultAspect();
  radius = std::min(std::fabs(radius), 1e9);
  const double rx = std::min(aspect < 1 ? radius : radius / aspect, 1e12);
  const double ry = std::min(aspect < 1 ? radius * aspect : radius, 1e12);
  const uint8_t c = uint8_t(MapColour(colour));
  const int64_t icx = std::llround(cx), icy = std::llround(cy);
  const double a0 = NormalAngle(start), a1 = NormalAngle(end);
  const bool whole = a0 == a1;

  auto inArc = [&](int64_t dx, int64_t dy) {
    if (whole) return true;
    const double u = rx > 0 ? dx / rx : 0, v = ry > 0 ? -dy / ry : 0;
    double t = std::atan2(v, u);
    if (t < 0) t += kTwoPi;
    const double eps = 1e-9;
    if (a0 <= a1) return t >= a0 - eps && t <= a1 + eps;
    return t >= a0 - eps || t <= a1 + eps;
  };
  MarkRows(icy - std::llround(ry) - 1, icy + std::llround(ry) + 1);
  auto plot = [&](int64_t dx, int64_t dy) {
    const int64_t x = icx + dx, y = icy + dy;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return;
    if (inArc(dx, dy)) Drawing()[size_t(y) * kScreenWidth + size_t(x)] = c;
  };
  auto plot4 = [&](int64_t dx, int64_t dy) {
    plot(dx, dy);
    plot(-dx, dy);
    plot(dx, -dy);
    plot(-dx, -dy);
  };
  // Offsets d in [0, r] with centre + d or centre - d in [0, limit].
  auto onPage = [](int64_t centre, int64_t limit, int64_t d) {
    return (centre + d >= 0 && centre + d <= limit) || (centre - d >= 0 && centre - d <= limit);
  };
  auto scanRange = [](int64_t centre, int64_t limit, double r, int64_t& lo, int64_t& hi) {
    const int64_t rMax = int64_t(std::floor(r));
    // |centre +- d| on the page: d within [dist to nearest edge, dist to farthest].
    int64_t near = centre < 0 ? -centre : centre > limit ? centre - limit : 0;
    int64_t far = std::max(std::llabs(centre), std::llabs(centre - limit));
    lo = near;
    hi = std::min(rMax, far);
  };

  int64_t lo, hi;
  scanRange(icx, kScreenWidth - 1, rx, lo, hi);
  for (int64_t ix = lo; ix <= hi; ++ix) {
    if (!onPage(icx, kScreenWidth - 1, ix)) continue;
    const double q = rx > 0 ? double(ix) / rx : 0;
    plot4(ix, std::llround(ry * std::sqrt(std::max(0.0, 1 - q * q))));
  }
  scanRange(icy, height_ - 1, ry, lo, hi);
  for (int64_t iy = lo; iy <= hi; ++iy) {
    if (!onPage(icy, height_ - 1, iy)) continue;
    const double q = ry > 0 ? double(iy) / ry : 0;
    plot4(std::llround(rx * std::sqrt(std::max(0.0, 1 - q * q))), iy);
  }
  // A negative angle also draws the radius to that end of the arc.
  auto radiusLine = [&](double a) {
    const int64_t ex = icx + std::llround(rx * std::cos(a)), ey = icy - std::llround(ry * std::sin(a));
    int phase = 0;
    auto clampInt = [](int64_t v) { return int(std::clamp<int64_t>(v, -2000000000, 2000000000)); };
    PatternLine(clampInt(icx), clampInt(icy), clampInt(ex), clampInt(ey), c, 0xFFFF, phase);
  };
  if (start < 0) radiusLine(a0);
  if (end < 0) radiusLine(a1);
  SetLastPoint(int(icx), int(icy));
  Touch();
}

// Scan-line fill with an explicit stack and a visited map: no recursion,
// and every pixel is taken at most once whatever the colours.
void Screen::Paint(int x, int y, int fillColour, int borderColour) {
  SetLastPoint(x, y);
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return;
  const uint8_t fill = uint8_t(MapColour(fillColour));
  const uint8_t border = uint8_t(MapColour(borderColour));
  std::vector<uint8_t>& page = Drawing();
  const int w = kScreenWidth;
  auto at = [&](int px, int py) { return size_t(py) * w + px; };
  if (page[at(x, y)] == border) return;
  MarkRows(0, height_ - 1);
  std::vector<uint8_t> seen(page.size(), 0);
  auto open = [&](int px, int py) { return !seen[at(px, py)] && page[at(px, py)] != border; };
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      seen[at(px, sy)] = 1;
      page[at(px, sy)] = fill;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !inRun) stack.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
  Touch();
}

PixelBlock Screen::Get(int x1, int y1, int x2, int y2) const {
  // Corners far off the page are brought within a page's size of it, so a
  // wild request cannot ask for a huge block.
  auto cx = [&](int v) { return std::clamp(v, -kScreenWidth, 2 * kScreenWidth); };
  auto cy = [&](int v) { return std::clamp(v, -height_, 2 * height_); };
  const int left = cx(std::min(x1, x2)), right = cx(std::max(x1, x2));
  const int top = cy(std::min(y1, y2)), bottom = cy(std::max(y1, y2));
  PixelBlock block;
  block.width = right - left + 1;
  block.height = bottom - top + 1;
  block.pixels.assign(size_t(block.width) * block.height, kBlack);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int v = Point(x, y);
      if (v >= 0) block.pixels[size_t(y - top) * block.width + (x - left)] = uint8_t(v);
    }
  return block;
}

void Screen::Put(int x, int y, const PixelBlock& block, PutMode mode) {
  if (block.width <= 0 || block.height <= 0 ||
      block.pixels.size() < size_t(block.width) * size_t(block.height))
    return;
  std::vector<uint8_t>& page = Drawing();
  MarkRows(y, int64_t(y) + block.height - 1);
  for (int by = 0; by < block.height; ++by) {
    const int64_t py = int64_t(y) + by;
    if (py < 0 || py >= height_) continue;
    for (int bx = 0; bx < block.width; ++bx) {
      const int64_t px = int64_t(x) + bx;
      if (px < 0 || px >= kScreenWidth) continue;
      const uint8_t v = uint8_t(MapColour(block.pixels[size_t(by) * block.width + bx]));
      uint8_t& dst = page[size_t(py) * kScreenWidth + size_t(px)];
      dst = mode == PutMode::Xor ? uint8_t(dst ^ v) : v;
    }
  }
  Touch();
}

}  // namespace kv
