// The editor's view: display centre and range, the cursor, and the
// conversions between degrees, map units and screen pixels.
//
// West longitude is positive and screen y grows downward. The screen
// centre is pixel (320, 175); the display range is the miles from the
// centre to the top edge, a power of two.
#pragma once

namespace kv {

constexpr int kCentreX = 320;
constexpr int kCentreY = 175;
constexpr float kMaxDisplayRange = 8192;

struct View {
  float centreLat = 0;
  float centreLon = 0;
  float range = 64;
  float cursorLat = 0;
  float cursorLon = 0;
};

// The scale of a view on a map of ppd pixels per degree.
struct Scale {
  double k = 0;   // screen pixels per degree of latitude
  double a = 0;   // horizontal factor, 1.3714286 x cos(display latitude)
  double u = 0;   // screen pixels per map unit
  double x0 = 0;  // map X and Y at the screen centre
  double y0 = 0;
};

// A scale that can be used: a map's pixels per degree when positive and
// finite, else 1 (a garbled header still shows something).
double UsablePpd(float ppd);
// The smallest power of two at or above 320 / ppd.
float SmallestRange(double ppd);
// range held to a power of two between SmallestRange(ppd) and 8192.
float AdjustRange(float range, double ppd);
// The largest power of two not above a map's range (a map loads at it).
float RangeForMap(float mapRange);

Scale ScaleOf(const View& v, double ppd, float originLat, float originLon);

// Screen positions (unrounded) of degrees and of map units.
double ScreenXOfLon(const View& v, const Scale& s, double lon);
double ScreenYOfLat(const View& v, const Scale& s, double lat);
double ScreenXOfMap(const Scale& s, double x);
double ScreenYOfMap(const Scale& s, double y);
// Degrees at a screen pixel.
double LonAtScreenX(const View& v, const Scale& s, double x);
double LatAtScreenY(const View& v, const Scale& s, double y);
// Map units of degrees, rounded to the nearest unit; and back.
long MapXOfLon(double lon, double ppd, float originLon);
long MapYOfLat(double lat, double ppd, float originLat);
double LonOfMapX(double x, double ppd, float originLon);
double LatOfMapY(double y, double ppd, float originLat);
// The cosine of an angle in degrees (the east-west squeeze of a latitude).
double CosDegrees(double degrees);
// A screen coordinate as the drawing calls take it, held far outside the
// page so huge values cannot overflow.
int Pixel(double v);

}  // namespace kv
