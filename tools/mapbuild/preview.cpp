/*
 * Draws a map for one view into a canvas of palette indexes, then writes it as an RGB PNG. Stored
 * points are scaled from the map's own grid to the view and joined into lines; labels are
 * projected from their coordinates. The output file is opened only after drawing is done.
 */
#include "tools/mapbuild/preview.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv::mapbuild {

namespace {

constexpr int kWidth = 640, kHeight = 350;

// The standard 16-colour palette.
constexpr unsigned char kPalette[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170}, {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255}, {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

struct Canvas {
  std::vector<unsigned char> pixels = std::vector<unsigned char>(kWidth * kHeight, 0);
  // This test is the only clipping by pixel, so lines may run off the canvas.
  void Set(int x, int y, int c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels[y * kWidth + x] = static_cast<unsigned char>(c);
  }
  // Bresenham, with a 16-bit pattern (bit 15 first) as the screen routines use.
  void Line(double fx0, double fy0, double fx1, double fy1, int c, unsigned pattern) {
    // Drops the whole line if an end is this far out, which also bounds the pixel loop.
    if (std::fabs(fx0) > 30000 || std::fabs(fy0) > 30000 || std::fabs(fx1) > 30000 || std::fabs(fy1) > 30000)
      return;
    int x0 = static_cast<int>(std::lround(fx0)), y0 = static_cast<int>(std::lround(fy0));
    int x1 = static_cast<int>(std::lround(fx1)), y1 = static_cast<int>(std::lround(fy1));
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, bit = 0;
    for (;;) {
      // The pattern repeats every 16 pixels and restarts with each segment.
      if (pattern & (0x8000u >> (bit++ & 15))) Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      // Both tests use this one value, so a step can be diagonal: (0,0) to (3,1) sets (0,0),
      // (1,0), (2,1), (3,1).
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
};

}  // namespace

bool WritePreview(const MapFile& map, double viewLat, double viewLon, double viewRange, const std::string& pngPath,
                  std::string& error) {
  const double pixPerDeg = 10000 / viewRange;
  const double xFactor = 1.371429 * std::cos(viewLat / 57.296);
  // Longitudes are west positive, so a larger one lands further left.
  auto xval = [&](double lon) { return (viewLon - lon) * pixPerDeg * xFactor + 320; };
  auto yval = [&](double lat) { return (viewLat - lat) * pixPerDeg + 175; };
  Canvas canvas;
  const double ppd = map.PixPerDeg() > 0 ? map.PixPerDeg() : 1;
  // With 50 pixels per degree in the map and 100 in the view, ky is 2.
  const double ky = pixPerDeg / ppd, kx = ky * xFactor;
  const double x0 = xval(map.OriginLon()), y0 = yval(map.OriginLat());
  int colour = 0;
  bool havePrev = false;
  double px = 0, py = 0;
  // Leaves out the last record; written as i + 1 because size() - 1 would wrap on an empty list.
  for (size_t i = 0; i + 1 < map.points.size(); ++i) {
    const MapPoint& p = map.points[i];
    // x of 0 marks a colour record: it sets the colour and breaks the line.
    if (p.x == 0) {
      colour = p.y & 15;
      havePrev = false;
      continue;
    }
    double x = p.x * kx + x0, y = p.y * ky + y0;
    if (havePrev) canvas.Line(px, py, x, y, colour, colour == 8 ? 0xFF00u : 0xFFFFu);
    px = x, py = y, havePrev = true;
  }
  for (const MapLabel& l : map.labels) {
    if (l.range < viewRange) continue;
    int x = static_cast<int>(std::lround(xval(l.lon))), y = static_cast<int>(std::lround(yval(l.lat)));
    for (int d = -2; d <= 2; ++d) canvas.Set(x + d, y, 15), canvas.Set(x, y + d, 15);
  }

  std::FILE* f = std::fopen(pngPath.c_str(), "wb");
  if (!f) {
    error = "cannot write " + pngPath;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Later libpng errors jump back here, so cleanup is shared.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "cannot write " + pngPath;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(kWidth * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      for (int k = 0; k < 3; ++k) row[x * 3 + k] = kPalette[canvas.pixels[y * kWidth + x]][k];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a write failure may appear only now.
  return std::fclose(f) == 0;
}

}  // namespace kv::mapbuild
