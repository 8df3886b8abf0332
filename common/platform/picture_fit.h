// Where the screen's picture lands in a window of any size: its aspect
// kept, centred, sharp at whole factors and smoothed between them.
#pragma once

#include <algorithm>
#include <cmath>

namespace kv {

struct PictureFit {
  int x = 0, y = 0, w = 0, h = 0;
  bool smooth = false;  // scaled by a fraction: filtered, not pixel-doubled
};

// The picture (picW x picH) in an output of outW x outH pixels. A window
// within 3 % of a whole factor shows that factor sharp, a little
// letterboxed, rather than a blurred picture a few pixels larger.
inline PictureFit FitPicture(int outW, int outH, int picW, int picH) {
  PictureFit fit;
  if (outW <= 0 || outH <= 0 || picW <= 0 || picH <= 0) return fit;
  const double s = std::min(double(outW) / picW, double(outH) / picH);
  const double whole = std::floor(s);
  double used = s;
  if (whole >= 1 && s - whole <= 0.03 * whole) {
    used = whole;
  } else {
    fit.smooth = true;
  }
  fit.w = std::max(1, int(std::lround(picW * used)));
  fit.h = std::max(1, int(std::lround(picH * used)));
  fit.w = std::min(fit.w, outW);
  fit.h = std::min(fit.h, outH);
  fit.x = (outW - fit.w) / 2;
  fit.y = (outH - fit.h) / 2;
  return fit;
}

}  // namespace kv
