// The view: projection of positions to the screen, scale, zoom and the
// stored views.
#pragma once

#include <cmath>
#include <string>

namespace kv {

struct Kivo;

// Screen coordinates this far out stand for "far away": Xval and Yval give
// them for positions more than twice the range away.
constexpr float kFarPixels = 20000;
// Holds a screen coordinate within +-kFarPixels (NaN gives -kFarPixels).
inline float ClampPixel(float v) {
  if (!(v > -kFarPixels)) return -kFarPixels;  // also NaN
  if (v > kFarPixels) return kFarPixels;
  return v;
}
// A screen coordinate rounded to the nearest pixel, held within
// +-kFarPixels so that it always fits an int.
inline int PixelRound(double v) {
  // Halves away from zero, as lround: exact for any float held in a double.
  const double f = ClampPixel(static_cast<float>(v));
  return static_cast<int>(f + std::copysign(0.5, f));
}
// True for a point nearer than the far-away coordinates.
bool NearPoint(float x, float y);

// Screen x of a longitude (west positive), screen y of a latitude, in the
// current view; +-kFarPixels for points more than twice the range away.
int Xval(Kivo& k, float lon);
int Yval(Kivo& k, float lat);
// The same without rounding, for callers that scale further.
float XvalF(Kivo& k, float lon);
float YvalF(Kivo& k, float lat);

// A flat screen point tilted into the perspective view (when PerspectiveOn).
void Perspective(Kivo& k, float& x, float& y);
void Perspective(Kivo& k, int& x, int& y);

// PixPerDeg and XFactor from ViewRange and CosLat.
void SetViewScale(Kivo& k);
// CosLat from ViewLat (taken when a map is selected for the view).
void TakeCosLat(Kivo& k);

// The cursor under a screen point (the exact inverse of Xval and Yval).
void MouseToCursor(Kivo& k, int x, int y);

// View changes; each ends with a map redraw.
void ZoomBy(Kivo& k, float factor);  // range x factor, then re-centre on the cursor
void Recentre(Kivo& k);              // centre on the cursor and redraw
void FitAllStations(Kivo& k);        // F9; no station with a position leaves the view
void RecallView(Kivo& k, int n);     // keys 1, 3, 5, 7, 9; an empty view is ignored
void SaveView(Kivo& k, int n);       // entries 3, 5, 7, 9; others store nothing
void RestoreStartView(Kivo& k);      // End
// The map command Save: asks which entry and stores the view there.
void SaveViewPrompt(Kivo& k);
// HOME on a hooked station: range brought into the band of its symbol,
// then the view centred on it.
void HomeOnStation(Kivo& k, float lat, float lon, char symbol);

// Range limits, applied after a map was made current: at most 8192, at
// least 0.125 (0.03125 on a map of 2400 pixels per degree or more).
void LimitRange(Kivo& k);
float LimitRange(float range, float mapPixPerDeg);

// Inside the box of the off-screen note.
bool OnScreen(Kivo& k, float lat, float lon);
// The off-screen note on the prompt line.
void OffScreenNote(Kivo& k);

// The scale text under the map and its yellow underline.
void ScaleText(Kivo& k, bool metric);
std::string ScaleTextFor(float range, bool metric);

// The perspective side scale: bar, "ALT(ft)", F4-UP/F3-DN, altitude marks.
void AltitudeScale(Kivo& k);
// F3 halves and F4 doubles AltScale (perspective) or BorderMin (borders).
void AltScaleStep(Kivo& k, bool up);
// Outside perspective mode AltScale follows the view range.
void FollowAltScale(Kivo& k);

}  // namespace kv
