/*
 * Builds the text of a demo traffic file from a single seed. One collector holds the random
 * generator and the lines gathered so far; the section functions for stations, vehicles, weather,
 * objects and the rest run one after another and add their packets to it in whatever time order
 * suits them. The collector drops lines outside the two hours and sorts the remainder when the
 * text is written. Since the sections share one random sequence, an extra draw in one of them
 * changes the values of those that follow.
 */
#include "tools/trafficgen/demo_traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

// Two hours of traffic, played in a loop by the simulator.
constexpr double kLength = 7200;
// The clock of the report time stamps: day 15 of January 2026, 14:00 UTC.
constexpr int kDay = 15;
// Stamp and HhMmSs both start from this hour, so the position reports and the GPS sentences show
// the same clock.
constexpr int kStartHour = 14;
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double lat;  // degrees north
  double lon;  // degrees west (the program's convention)
};

// A degree of longitude shrinks with latitude; near 33.75 degrees north it spans about 0.83 of a
// degree of latitude.
double CosLat(double lat) { return std::cos(lat * kPi / 180); }

// Flat-map distance with 60 units to a degree of latitude, longitude being scaled at the mean
// latitude of the two points. That is close enough for road legs of a few miles, but not for long
// distances.
double Miles(Point a, Point b) {
  double dy = b.lat - a.lat;
  double dx = (a.lon - b.lon) * CosLat((a.lat + b.lat) / 2);
  return 60 * std::sqrt(dx * dx + dy * dy);
}

// True course from a to b, 1..360 (360 is north, as reports write it).
int Course(Point a, Point b) {
  // Longitude counts west as positive, so the eastward part is a minus b and not the other way
  // round.
  double east = (a.lon - b.lon) * CosLat((a.lat + b.lat) / 2);
  double north = b.lat - a.lat;
  int c = static_cast<int>(std::lround(std::atan2(east, north) * 180 / kPi));
  // The remainder keeps the sign in C++, so 360 is added before the second one. Due west comes out
  // of atan2 as -90 and ends as 270.
  c = ((c % 360) + 360) % 360;
  return c == 0 ? 360 : c;
}

// The inverse of Miles and Course for a short step: the cosine is taken at the starting latitude,
// and the eastward part is subtracted because longitude grows to the west.
Point Toward(Point a, int course, double miles) {
  double rad = course * kPi / 180;
  Point p;
  p.lat = a.lat + miles * std::cos(rad) / 60;
  p.lon = a.lon - miles * std::sin(rad) / (60 * CosLat(a.lat));
  return p;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // Output beyond 511 characters is cut off. Text of unknown length is therefore appended with +
  // by the callers instead of going through here.
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// Hundredths of a minute of arc, so that 59.995 minutes rounds into the
// next degree instead of printing "60.00".
void Split(double deg, int& d, int& m, int& h) {
  // Rounding once to a whole number of hundredths and then dividing keeps the three parts
  // consistent: 33.99995 degrees becomes 204000, that is 34 degrees, 0 minutes, 0 hundredths. The
  // sign is dropped, and callers express it as a hemisphere letter.
  long total = std::lround(std::fabs(deg) * 6000);
  d = static_cast<int>(total / 6000);
  m = static_cast<int>(total % 6000 / 100);
  h = static_cast<int>(total % 100);
}

// The result is eight characters wide for valid latitudes, and the GPS sentences rely on that when
// they cut off the letter: 33.8053 gives "3348.32N".
std::string LatText(double lat) {
  int d, m, h;
  Split(lat, d, m, h);
  return Format("%02d%02d.%02d%c", d, m, h, lat >= 0 ? 'N' : 'S');
}

// Three digits of degrees make this one character wider than a latitude: 84.1455 gives
// "08408.73W".
std::string LonText(double lon) {
  int d, m, h;
  Split(lon, d, m, h);
  return Format("%03d%02d.%02d%c", d, m, h, lon >= 0 ? 'W' : 'E');
}

// "3345.12N/08423.45W" with the given table character.
std::string Pos(Point p, char table = '/') { return LatText(p.lat) + table + LonText(p.lon); }

// DDHHMM of the report clock, t seconds into the file.
std::string Stamp(double t) {
  // The fraction of a minute is dropped and the day advances past midnight. At t = 7199 this is
  // 119 + 840 = 959 minutes, which prints as "151559".
  long minutes = static_cast<long>(t / 60) + kStartHour * 60;
  return Format("%02ld%02ld%02ld", kDay + minutes / 1440, minutes / 60 % 24, minutes % 60);
}

std::string HhMmSs(double t) {
  long s = static_cast<long>(t) + kStartHour * 3600;
  return Format("%02ld%02ld%02ld", s / 3600 % 24, s / 60 % 60, s % 60);
}

// The clamp holds the speed to three digits, because the comment text follows directly and a wider
// number would shift it.
std::string CourseSpeed(int course, int speed) { return Format("%03d/%03d", course, std::clamp(speed, 0, 999)); }

std::string WithChecksum(const std::string& body) {
  unsigned sum = 0;
  // The checksum is the exclusive or of the characters between "$" and "*"; neither of those two
  // signs is part of it.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X", sum);
}

// The compressed report: six destination characters and six information
// characters carrying the position, course and speed.
char DestChar(int v) { return static_cast<char>(v <= 8 ? '0' + v : 'A' + (v - 9)); }
// Takes 0 to 63 and yields "@" and the characters after it; 63 would give 127, the value Compress
// steps around.
char InfoChar(int v) { return static_cast<char>(64 + v); }

struct Compressed {
  std::string dest;
  std::string info;
};

// Degrees and minutes travel in the destination address, while hundredths, course and speed travel
// in the information field. The packet is therefore readable only when both strings are sent
// together.
Compressed Compress(Point p, int course, int speed) {
  int latD, latM, latH, lonD, lonM, lonH;
  Split(p.lat, latD, latM, latH);
  Split(p.lon, lonD, lonM, lonH);
  // Character 127 is no printable character: step around the values that
  // would need it.
  if (latH % 64 == 63) --latH;
  // Hundredths run from 0 to 99, so 63 is the one value affected. Lowering it costs a hundredth of
  // a minute and never borrows from the minutes.
  if (lonH % 64 == 63) --lonH;
  // Course 163 becomes 162, for example; the hundreds digit cannot change, because 63 has room
  // below it.
  if (course % 100 % 64 == 63) --course;
  if (speed % 64 == 63) --speed;
  speed = std::clamp(speed, 0, 127);
  int a = p.lat >= 0 ? 1 : 0, o = p.lon >= 0 ? 1 : 0;
  int h = lonD / 100;
  // The tens digits of both coordinates share one number: latitude 33 and longitude 84 give 38.
  // Its high part, 38 / 32 = 1, goes into d[0] and the low part, 6, into d[1]. The hundreds of the
  // longitude are carried apart in h.
  int tens = 10 * (latD / 10) + (lonD / 10) % 10;
  int d[6];
  d[0] = 16 * a + 8 * o + 4 * h + tens / 32;
  d[1] = tens % 32;
  // Minutes reach 59 and need six bits. The top bit rides beside the units digit of the degrees,
  // and the other five follow in the next character. The values stay within 0 to 31, which
  // DestChar maps to digits and capital letters.
  d[2] = 16 * (latM / 32) + latD % 10;
  d[3] = latM % 32;
  d[4] = 16 * (lonM / 32) + lonD % 10;
  d[5] = lonM % 32;
  Compressed c;
  for (int v : d) c.dest += DestChar(v);
  int q = course / 100, rem = course % 100;
  c.info += static_cast<char>(28);
  // The bits that do not fit in the six-bit characters are collected here. Longitude hundredths of
  // 73 set the lowest bit, and 73 % 64 = 9 is sent as "I" two characters later.
  c.info += InfoChar(32 + 2 * (latH / 64) + lonH / 64);  // a fresh fix
  c.info += InfoChar(latH % 64);
  c.info += InfoChar(lonH % 64);
  // Course 280 at speed 66 splits into q = 2 and rem = 80, so this value is 16 + 4 + 1 = 21, sent
  // as "U". The low parts 16 and 2 follow as "P" and "B".
  c.info += InfoChar(8 * q + 4 * (rem / 64) + (speed / 64));
  c.info += InfoChar(rem % 64);
  c.info += InfoChar(speed % 64);
  return c;
}

// A road as a list of points, driven back and forth.
struct Route {
  // The order of the points sets the forward direction; distance is measured from the first one.
  std::vector<Point> points;
  double Length() const {
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Miles(points[i - 1], points[i]);
    return total;
  }
  // Position and course at distance s along the route.
  void At(double s, Point& p, int& course) const {
    // Walks the legs and takes each passed one off s, until the remainder falls within a leg. The
    // last leg accepts whatever is left, so a rounding excess past the end lands on the final
    // point.
    for (size_t i = 1; i < points.size(); ++i) {
      double leg = Miles(points[i - 1], points[i]);
      if (s <= leg || i + 1 == points.size()) {
        // Two equal points make a leg of length zero, which must not be divided by.
        double f = leg > 0 ? std::clamp(s / leg, 0.0, 1.0) : 0;
        p.lat = points[i - 1].lat + f * (points[i].lat - points[i - 1].lat);
        p.lon = points[i - 1].lon + f * (points[i].lon - points[i - 1].lon);
        course = Course(points[i - 1], points[i]);
        return;
      }
      s -= leg;
    }
    // A route of a single point has no legs and arrives here.
    p = points.front();
    course = 360;
  }
};

// Roads around the city (approximate, for the demo only).
const Route kI75 = {{{34.30, 84.86}, {34.17, 84.80}, {34.10, 84.70}, {34.03, 84.60}, {33.99, 84.55}, {33.93, 84.50}, {33.88, 84.46}, {33.80, 84.40},
                     {33.75, 84.39}, {33.70, 84.40}, {33.64, 84.39}, {33.57, 84.33}, {33.50, 84.24},
                     {33.44, 84.17}, {33.30, 84.05}, {33.16, 83.99}, {33.03, 83.94}}};
const Route kI85 = {{{33.77, 84.39}, {33.81, 84.36}, {33.85, 84.30}, {33.90, 84.22}, {33.94, 84.16},
                     {33.98, 84.10}, {34.03, 84.02}, {34.08, 83.90}, {34.11, 83.80}, {34.20, 83.60},
                     {34.24, 83.46}}};
const Route kI85South = {{{33.75, 84.40}, {33.70, 84.41}, {33.64, 84.44}, {33.59, 84.53}, {33.56, 84.60},
                          {33.49, 84.68}, {33.41, 84.75}, {33.38, 84.80}, {33.20, 84.92}, {33.04, 85.03}}};
const Route kI20 = {{{33.70, 85.15}, {33.73, 84.92}, {33.73, 84.75}, {33.75, 84.58}, {33.75, 84.45}, {33.75, 84.39},
                     {33.74, 84.30}, {33.72, 84.20}, {33.69, 84.08}, {33.66, 84.00}, {33.61, 83.86},
                     {33.60, 83.60}, {33.59, 83.47}}};
// The first and last points are the same, so the road closes into a ring. A vehicle still stops
// there and turns back, since Vehicles treats it like any other route.
const Route kI285 = {{{33.92, 84.36}, {33.91, 84.26}, {33.86, 84.23}, {33.79, 84.24}, {33.72, 84.27},
                      {33.66, 84.31}, {33.64, 84.40}, {33.66, 84.49}, {33.73, 84.53}, {33.80, 84.51},
                      {33.88, 84.47}, {33.92, 84.41}, {33.92, 84.36}}};
const Route kGa400 = {{{33.85, 84.37}, {33.89, 84.36}, {33.93, 84.35}, {33.98, 84.34}, {34.02, 84.32},
                       {34.07, 84.28}, {34.13, 84.21}, {34.21, 84.14}, {34.30, 84.12}, {34.40, 84.10}}};

// Collects lines in any time order and owns the random generator behind them. The simulator has
// another kv::Traffic in traffic.h; this one sits in the unnamed namespace, and including that
// header here would make the name ambiguous in GenerateDemoTraffic.
class Traffic {
 public:
  explicit Traffic(uint32_t seed) : rng_(seed) {}

  // The standard fixes the number sequence of mt19937 but not the results of its distribution
  // classes, so scaling by hand keeps the values independent of the library. The quotient lies
  // from 0 up to, but not including, 1.
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(rng_()) / 4294967296.0); }
  // Both ends are included, so Int(0, 2) gives 0, 1 or 2; hi must not be below lo.
  int Int(int lo, int hi) { return lo + static_cast<int>(rng_() % static_cast<uint32_t>(hi - lo + 1)); }

  void Add(double t, const std::string& line) {
    // Sections may run past the end without checking, as a follow-up to a late packet does: a
    // second sentence due at 7200.5 is simply dropped.
    if (t < 0 || t >= kLength) return;
    // Times are kept in tenths of a second, as they are printed. Rounding can make two of them
    // equal, and the sequence number then preserves the order of adding.
    lines_.push_back({std::round(t * 10) / 10, seq_++, line});
  }

  // A packet from src to dest, heard direct or through one of the city's
  // digipeaters.
  void Packet(double t, const std::string& src, const std::string& dest, const std::string& info, bool viaDigi) {
    static const char* kDigis[] = {"N0SMTN", "N0KENN", "N0SWTM"};
    // The random pick of a digipeater takes place just for relayed packets, so switching a packet
    // to direct also shifts the later random values. A relayed path looks like ",N0KENN*,WIDE".
    std::string path = viaDigi ? Format(",%s*,WIDE", kDigis[Int(0, 2)]) : "";
    Add(t, src + ">" + dest + path + ":" + info);
  }
  bool Coin(double p) { return Uniform(0, 1) < p; }

  std::string Text() {
    // Sorts by time, then writes the lines in the SECONDS, TAB, text form that ParseTraffic reads.
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
      return a.t < b.t || (a.t == b.t && a.seq < b.seq);
    });
    std::string out =
        "# KIVO demo traffic: about two hours around Atlanta, Georgia, played in a\n"
        "# loop by the TNC simulator. Every callsign is fictional (N0 and four\n"
        "# letters is a form that is never issued). Written by kivo-trafficgen;\n"
        "# regenerate with scripts/gen-traffic.sh instead of editing by hand.\n"
        "# Each line: seconds from the start, a TAB, the monitor line. The report\n"
        "# time stamps are renewed as the lines are played, for a clock on US\n"
        "# Eastern time as the demo configuration has it.\n" +
        Format("#LOOP %d\n", static_cast<int>(kLength)) + "#RESTAMP -5\n";
    // The line is appended outside Format, whose fixed buffer would cut off long ones.
    for (const auto& l : lines_) out += Format("%.1f\t", l.t) + l.line + "\n";
    return out;
  }

 private:
  struct Line {
    double t;
    int seq;
    std::string line;
  };
  std::mt19937 rng_;
  std::vector<Line> lines_;
  int seq_ = 0;
};

// Fixed stations: homes, digipeaters, club stations.
struct Fixed {
  const char* call;
  Point p;
  // "#" also makes FixedStations treat the station as a digipeater, with a steady period, direct
  // reports and an identification beacon.
  char symbol;
  const char* phg;  // "" for none
  // Starts with "/" when phg is set, because the two are written without a separator.
  const char* comment;
  const char* status;  // beacon text, "" for none
  char form;           // '@' time-stamped, '!' untimed, '/' time-stamped without messaging, 'z' local-less
};

const Fixed kFixed[] = {
    {"N0SMTN", {33.8053, 84.1455}, '#', "PHG7560", "/Stone Mountain digipeater", "", '!'},
    {"N0KENN", {33.9831, 84.5778}, '#', "PHG6560", "/Kennesaw Mountain digipeater", "", '!'},
    {"N0SWTM", {34.0735, 84.4490}, '#', "PHG5550", "/Sweat Mountain digipeater", "", '!'},
    {"N0MARI", {33.9526, 84.5499}, '-', "PHG2360", "/Marietta, on 146.52 most evenings", "Marietta ARC net Tue 8pm 147.24",
     '@'},
    {"N0DECA", {33.7748, 84.2963}, '-', "PHG5130", "/Decatur", "Listening 146.52 and 145.13", '@'},
    {"N0ROSW", {34.0232, 84.3616}, 'y', "PHG4460", "/Roswell - beam toward Chattanooga", "QRV 6m and 2m SSB", '@'},
    {"N0PTCY", {33.3968, 84.5958}, '-', "PHG2240", "/Peachtree City", "Peachtree City station", '/'},
    {"N0LAWR", {33.9562, 83.9880}, '-', "", "Lawrenceville, hamfest this weekend!", "Gwinnett ARES member", '!'},
    {"N0CARL", {33.5801, 85.0766}, '-', "PHG3330", "/Carrollton", "", '@'},
    {"N0JCKS", {33.2946, 83.9660}, '-', "", "Jackson, Butts Co ARES", "Butts County skywarn spotter", '!'},
    {"N0JASP", {34.4679, 84.4291}, '-', "PHG2160", "/Jasper, Pickens County", "Jasper - mostly HF", 'z'},
    {"N0MADI", {33.5957, 83.4680}, '-', "PHG3360", "/Madison", "", '@'},
    {"N0CART", {34.1651, 84.8000}, '-', "PHG4360", "/Cartersville", "Bartow ARC", '@'},
    {"N0GAIN", {34.2979, 83.8241}, 'y', "PHG5350", "/Gainesville, Lake Lanier", "Hall County ARES", '/'},
    {"N0ROME", {34.2570, 85.1647}, '-', "PHG3260", "/Rome", "", '@'},
    {"N0LAGR", {33.0393, 85.0313}, '-', "", "LaGrange, Troup County", "Troup ARC net Thu 8pm", '!'},
    {"N0BARN", {33.0546, 84.1555}, '-', "PHG2230", "/Barnesville", "", 'z'},
    {"N0NEWN", {33.3807, 84.7997}, '-', "", "Newnan, Coweta County", "Coweta ARC: VE session 1st Sat", '!'},
    {"N0CUMG", {34.2073, 84.1402}, '-', "PHG4350", "/Cumming, Lake Lanier side", "", '@'},
    {"N0CNTN", {34.2368, 84.4908}, '-', "PHG2230", "/Canton", "Cherokee ARC", '/'},
    {"N0GRIF", {33.2468, 84.2641}, '-', "PHG3250", "/Griffin", "Spalding County", '@'},
    {"N0SMYR", {33.8840, 84.5144}, 'K', "PHG1020", "/Smyrna school club station", "School club: on air Fri afternoons", '@'},
    {"N0EOCA", {33.7490, 84.3880}, 'h', "PHG5360", "/City EOC - ARES served agency", "EOC station: ARES net Sun 9pm 145.35",
     '@'},
    {"N0BBSA", {33.8500, 84.2500}, '[', "", "Mailbox and BBS, 145.01", "", '!'},
    {"N0TLMA", {33.9000, 84.0800}, '&', "PHG4460", "/Solar-powered relay site with telemetry", "", '!'},
};

std::string FixedReport(const Fixed& f, double t) {
  // The first table entry yields "3348.32N/08408.73W#PHG7560/Stone Mountain digipeater", to which
  // the switch adds the leading type character and, except for "!", a time.
  std::string body = Pos(f.p) + f.symbol + f.phg + f.comment;
  switch (f.form) {
    case '!':
      return "!" + body;
    case 'z':
      return "@" + Stamp(t) + "/" + body;  // local time stamp
    default:
      // Here the form character is itself the first character of the report, which suits "@" and
      // "/".
      return std::string(1, f.form) + Stamp(t) + "z" + body;
  }
}

void FixedStations(Traffic& tr) {
  for (const auto& f : kFixed) {
    std::string call = f.call;
    bool digi = f.symbol == '#';
    // Digipeaters keep a base of 600 seconds; the others draw theirs once. The loop then varies
    // each interval by up to a minute.
    double period = digi ? 600 : tr.Uniform(600, 1200);
    // Everybody is heard within the first minutes, so the map fills quickly.
    for (double t = tr.Uniform(2, 90); t < kLength; t += period + tr.Uniform(-60, 60)) {
      // The same t goes to the packet and to its time stamp, so the two agree when the file is
      // played. A digipeater skips the coin and is heard direct.
      tr.Packet(t, call, "KIVO", FixedReport(f, t), !digi && tr.Coin(0.4));
    }
    if (f.status[0] != '\0') {
      for (double t = tr.Uniform(100, 400); t < kLength; t += tr.Uniform(1200, 1800)) {
        tr.Packet(t, call, "BEACON", f.status, tr.Coin(0.3));
      }
    }
    if (digi) {
      // The TNC's identification beacon.
      for (double t = tr.Uniform(30, 300); t < kLength; t += 600) tr.Add(t, call + ">ID:" + call + "/R RELAY/D");
    }
  }
}

// A vehicle driving a route back and forth.
struct Vehicle {
  const char* call;
  const Route* route;
  // Typical speed; Vehicles varies it by up to 6 at each report.
  double mph;
  double start;  // fraction of the route at the start
  // Written in the "@" and "!" forms only, as is the comment; the compressed and GPS forms have no
  // place for them here.
  char symbol;
  const char* comment;
  char form;  // '@' time-stamped, '!' untimed, 'c' compressed, 'r' NMEA RMC, 'g' NMEA GGA+VTG
  // Seconds between reports, varied by up to 10 either way. It must stay above 10, or time in the
  // loop could stand still or run backward.
  double period;
};

const Vehicle kVehicles[] = {
    {"N0TRKA-14", &kI75, 62, 0.1, 'k', "", 'r', 60},
    {"N0CARB-9", &kI85, 66, 0.3, '>', "", 'c', 90},
    {"N0VANC-7", &kI20, 58, 0.5, 'v', "/Headed to the hamfest", '@', 75},
    {"N0JEEP-5", &kI285, 55, 0.0, 'j', "/Around the perimeter", '!', 60},
    {"N0BUSE-11", &kGa400, 45, 0.6, 'U', "/Club bus, 146.52 simplex", '@', 120},
    {"N0AMBU-3", &kI85South, 50, 0.2, 'a', "", 'g', 90},
    {"N0CARD-9", &kI75, 70, 0.7, '>', "/Mobile 147.06 rptr", '@', 100},
};

// Simulates the vehicles one at a time. The distance along the route, the direction and the end of
// a stop carry over from report to report; each pass moves the vehicle first, then reads its
// position from the route and writes it in the vehicle's own form.
void Vehicles(Traffic& tr) {
  for (const auto& v : kVehicles) {
    std::string call = v.call;
    double length = v.route->Length();
    double s = v.start * length;
    int dir = 1;
    double parkedUntil = -1;
    // The first move therefore covers the time since the start of the file.
    double last = 0;
    if (v.form == 'g') tr.Packet(3, call, "BEACON", "{a}Ambulance 7 - EMS comms support", false);
    for (double t = tr.Uniform(1, 40); t < kLength; t += v.period + tr.Uniform(-10, 10)) {
      // Move since the last report.
      double mph = 0;
      if (t >= parkedUntil) {
        mph = v.mph + tr.Uniform(-6, 6);
        // Distance is speed times the hours since the last report: 62 for 60 seconds adds about
        // 1.03.
        s += dir * mph * (t - last) / 3600;
        if (s >= length || s <= 0) {
          // Pulling s back to the end before reversing keeps the next move inside the route.
          // Without it, a short move could leave s outside and reverse the vehicle again.
          s = std::clamp(s, 0.0, length);
          dir = -dir;
          parkedUntil = t + tr.Uniform(240, 480);  // a stop at the end of the road
          mph = 0;
        }
      }
      // Updated during a stop as well; otherwise the first move afterwards would include the time
      // spent parked.
      last = t;
      Point p;
      int course;
      v.route->At(s, p, course);
      // Route::At reports the forward course. The reverse stays within 1 to 360: 180 becomes 360,
      // and 360 becomes 180.
      if (dir < 0) course = course > 180 ? course - 180 : course + 180;
      int speed = static_cast<int>(std::lround(mph));
      bool moving = speed > 0;
      // A standing vehicle reports course 0, which stays distinct from north, written as 360.
      if (!moving) course = 0;
      // Drawn before the switch for each form, although the GGA and VTG pair does not use it.
      bool digi = tr.Coin(0.5);
      switch (v.form) {
        case 'c': {
          Compressed c = Compress(p, moving ? course : 0, speed);
          std::string info = c.info + (tr.Coin(0.2) ? "*I-85 commute" : "");
          // The destination carries part of the position here, so it takes the place of the usual
          // "KIVO".
          tr.Packet(t, call, c.dest, info, digi);
          break;
        }
        case 'r': {
          int knots = static_cast<int>(std::lround(speed / 1.1508));
          // The cut to 7 and 8 characters removes the hemisphere letter, which the sentence wants
          // as a field of its own. "N" and "W" are fixed, so routes must stay north of the equator
          // and west of Greenwich.
          std::string body = "GPRMC," + HhMmSs(t) + ",A," + LatText(p.lat).substr(0, 7) + ",N," +
                             LonText(p.lon).substr(0, 8) + ",W," + Format("%05.1f,%05.1f", knots * 1.0, course * 1.0) +
                             Format(",%02d0126,,", kDay);
          tr.Packet(t, call, "GPS", WithChecksum(body), digi);
          break;
        }
        case 'g': {
          // Speeds are kept in miles per hour and converted for the sentence: 62 / 1.1508 rounds
          // to 54 knots.
          int knots = static_cast<int>(std::lround(speed / 1.1508));
          std::string gga = "GPGGA," + HhMmSs(t) + "," + LatText(p.lat).substr(0, 7) + ",N," +
                            LonText(p.lon).substr(0, 8) + ",W,1,07,1.2," + Format("%d", tr.Int(260, 320)) + ",M,,,,";
          // GGA has position but neither course nor speed, so this second sentence supplies them,
          // with speed in knots and in kilometres per hour. It is sent one second after the first.
          std::string vtg = "GPVTG," + Format("%05.1f", course * 1.0) + ",T,,M," + Format("%05.1f", knots * 1.0) +
                            ",N," + Format("%05.1f", speed * 1.609) + ",K";
          tr.Packet(t, call, "GPS", WithChecksum(gga), false);
          tr.Packet(t + 1, call, "GPS", WithChecksum(vtg), false);
          break;
        }
        case '!':
          tr.Packet(t, call, "KIVO", "!" + Pos(p) + v.symbol + CourseSpeed(course, speed) + v.comment, digi);
          break;
        default:
          tr.Packet(t, call, "KIVO",
                    "@" + Stamp(t) + "z" + Pos(p) + v.symbol + CourseSpeed(course, speed) + v.comment, digi);
          break;
      }
    }
  }
}

// Weather stations in each of their report forms.
void Weather(Traffic& tr) {
  struct Station {
    const char* call;
    Point p;
    char form;  // 'p' position report with weather, '!' data logger, '*' short record, '$' logger with rain
    const char* comment;
  };
  const Station stations[] = {
      {"N0WXDK", {33.8010, 84.2300}, 'p', "DeKalb weather"},
      {"N0WXCB", {33.9100, 84.6000}, 'p', "Cobb County weather"},
      {"N0WXFY", {33.4500, 84.4500}, '!', "Fayette weather, data logger"},
      {"N0WXGW", {33.9600, 84.0500}, '*', "Gwinnett weather"},
      {"N0WXHN", {33.5000, 84.2200}, '$', "Henry County weather"},
  };
  for (const auto& s : stations) {
    std::string call = s.call;
    double temp = tr.Uniform(58, 66);  // Fahrenheit, rising into the afternoon
    int wind = tr.Int(200, 280);
    double rain = 0;
    int rainCount = tr.Int(100, 300);
    for (double t = tr.Uniform(5, 80); t < kLength; t += tr.Uniform(280, 320)) {
      // The drift averages +0.15 a report, or some 3 to 4 degrees over the roughly 24 reports of
      // the file.
      temp += tr.Uniform(-0.3, 0.6);
      // The limits also keep the direction from wrapping through north, so the report formats need
      // no special case.
      wind = std::clamp(wind + tr.Int(-15, 15), 180, 300);
      int speed = tr.Int(3, 14);
      if (t > 3600 && t < 4800) {
        // The two rain figures grow separately: rain feeds the position report, rainCount the raw
        // forms.
        rain += tr.Uniform(0, 4);  // a shower passes
        rainCount += tr.Int(0, 4);
      }
      int tf = static_cast<int>(std::lround(temp));
      if (s.form == 'p') {
        // The remainders keep the rain fields at three digits, since the fields have fixed widths.
        std::string wx = Format("_%03d/%03d/T%03d/R%03d/P%03d/H%02d/B%03d", wind, speed, tf, static_cast<int>(rain) % 1000,
                                static_cast<int>(rain * 1.5) % 1000, tr.Int(45, 70), 132 + tr.Int(-3, 3));
        tr.Packet(t, call, "KIVO", "@" + Stamp(t) + "z" + Pos(s.p) + wx + " " + s.comment, tr.Coin(0.3));
        continue;
      }
      // The raw forms carry no position: the station sends one now and then.
      if (t < 400 || tr.Coin(0.15)) tr.Packet(t - 2, call, "KIVO", "!" + Pos(s.p) + "_" + s.comment, false);
      switch (s.form) {
        case '*': {
          // Short record: direction in sixteenths, speed, temperature + 56, rain count.
          tr.Packet(t, call, "KIVO",
                    Format("*%X%02X%02X0000%04X", wind * 16 / 360 % 16, speed, tf + 56, rainCount & 0xFFFF), false);
          break;
        }
        case '!': {
          // Data logger: speed x16, direction / 1.40625, temperature x10, rain, barometer x10, ...
          std::string info = Format("!!%04X%04X%04X%04X%04X%04X%04X%04X%04X%04X", speed * 16,
                                    static_cast<int>(wind / 1.40625), tf * 10, rainCount, 10132 + tr.Int(-30, 30), 0,
                                    tr.Int(400, 700), 0, tr.Int(450, 700), 0);
          tr.Packet(t, call, "KIVO", info, false);
          break;
        }
        default: {
          // The same fields in the same order as the data logger, with one more zero at the end.
          std::string info = Format("$ULTW%04X%04X%04X%04X%04X%04X%04X%04X%04X%04X%04X", speed * 16,
                                    static_cast<int>(wind / 1.40625), tf * 10, rainCount, 10132 + tr.Int(-30, 30), 0,
                                    tr.Int(400, 700), 0, tr.Int(450, 700), 0, 0);
          tr.Packet(t, call, "KIVO", info, false);
          break;
        }
      }
    }
  }
}

std::string ObjectInfo(const std::string& name, char state, double t, Point p, char symbol, const std::string& rest) {
  // Names take exactly nine characters: shorter ones are filled with blanks and longer ones cut,
  // because the state character follows at a fixed place.
  std::string padded = (name + "         ").substr(0, 9);
  return padded + state + Stamp(t) + "z" + Pos(p) + symbol + rest;
}

void Objects(Traffic& tr) {
  // The hamfest and the net control point, announced by the EOC station.
  Point hamfest{33.9520, 84.0010}, netctl{33.7600, 84.3900};
  // One t serves both objects, so they share a rhythm, with NETCTL five seconds behind HAMFEST.
  for (double t = tr.Uniform(20, 60); t < kLength; t += tr.Uniform(540, 660)) {
    tr.Packet(t, "N0EOCA", "KIVO", ObjectInfo("HAMFEST", '*', t, hamfest, ';', "Gwinnett hamfest Sat 8am-2pm, talk-in 147.075"),
              false);
    tr.Packet(t + 5, "N0EOCA", "KIVO", ObjectInfo("NETCTL", '*', t, netctl, 'y', "ARES net control, 145.35"), false);
  }
  // A traffic accident on the perimeter highway, cleared later.
  Point wreck{33.8990, 84.2580};
  for (double t = 1500; t < 3900; t += 300) {
    tr.Packet(t, "N0DECA", "KIVO", ObjectInfo("ACCIDENT", '*', t, wreck, '+', "I-285 EB at exit 34, right lanes blocked"),
              tr.Coin(0.5));
  }
  for (double t = 3900; t < 4200; t += 100) {
    // The name and position match the earlier reports while the state changes from "*" to "_",
    // which withdraws the object. Three of these go out, at 3900, 4000 and 4100.
    tr.Packet(t, "N0DECA", "KIVO", ObjectInfo("ACCIDENT", '_', t, wreck, '+', "Cleared"), false);
  }
  // A weather balloon from Peachtree City, drifting east and climbing
  // until it bursts.
  Point balloon{33.3968, 84.5958};
  int feet = 900;
  for (double t = 600; t < 6600; t += 180) {
    int course = 80 + tr.Int(-10, 10);
    // Stronger wind above 30000 feet. At about 2850 feet a report, the balloon gets there after
    // some eleven reports.
    int speed = feet < 30000 ? tr.Int(8, 15) : tr.Int(25, 45);
    // The position accumulates from step to step, and 180 must match the loop's interval. A speed
    // of 10 moves it by 0.5.
    balloon = Toward(balloon, course, speed * 180.0 / 3600);
    tr.Packet(t, "N0PTCY", "KIVO",
              ObjectInfo("BALLOON1", '*', t, balloon, 'O', CourseSpeed(course, speed) + Format("/A=%06d Sounding balloon", feet)),
              true);
    // Feet per minute times the three minutes between reports, so a change of the interval has to
    // be made here too.
    feet += tr.Int(850, 1050) * 3;
  }
  for (double t = 6600; t < 6900; t += 100) {
    // The balloon variable still holds the last drifted position, so the final reports appear
    // where the flight ended.
    tr.Packet(t, "N0PTCY", "KIVO", ObjectInfo("BALLOON1", '_', t, balloon, 'O', "Burst, payload down"), false);
  }
}

void FoxHunt(Traffic& tr) {
  Point fox{33.7050, 84.2810};  // hidden; never heard as a station
  struct Hunter {
    const char* call;
    std::vector<Point> spots;
  };
  const Hunter hunters[] = {
      {"N0HNTA-2", {{33.7800, 84.3500}, {33.7400, 84.3100}, {33.7150, 84.2950}}},
      {"N0HNTB-2", {{33.6500, 84.2000}, {33.6800, 84.2500}, {33.6950, 84.2700}}},
      {"N0HNTC-2", {{33.7700, 84.2000}, {33.7300, 84.2500}}},
  };
  for (const auto& h : hunters) {
    double t = 2400 + tr.Uniform(0, 120);
    for (Point spot : h.spots) {
      // Time runs on across the spots: four bearings from one place, then the drive, then four
      // from the next.
      for (int i = 0; i < 4; ++i, t += tr.Uniform(140, 200)) {
        int bearing = Course(spot, fox) + tr.Int(-6, 6);
        // The error of up to 6 degrees can leave the range, and this brings it back to 1 to 360:
        // 363 becomes 3, and -2 becomes 358.
        bearing = (bearing + 359) % 360 + 1;
        // The signal grows as the hunter gets closer. The first spot is about 5.7 from the fox,
        // which truncates to 5 and gives strength 4.
        int strength = std::clamp(9 - static_cast<int>(Miles(spot, fox)), 1, 9);
        std::string info = "@" + Stamp(t) + "z" + Pos(spot) + "\\" + Format("DFS%d360/%03d/%d98", strength, bearing, tr.Int(4, 8)) +
                           "/BRG/QAL/ on 146.565 fox hunt";
        tr.Packet(t, h.call, "KIVO", info, false);
      }
      t += 400;  // driving to the next spot
    }
  }
  // Added last but sorted to its time, ahead of the first bearings, which start at 2400 or later.
  tr.Packet(2300, "N0HNTA-2", "BEACON", "Fox hunt today 2:40pm, fox on 146.565", false);
}

void Messages(Traffic& tr) {
  // A chat between two home stations, with acknowledgements.
  struct Say {
    double t;
    const char* from;
    const char* to;
    const char* text;
  };
  const Say chat[] = {
      {700, "N0MARI", "N0ROSW", "Are you going to the hamfest Saturday?"},
      {760, "N0ROSW", "N0MARI", "Yes, leaving at 7. Need a ride?"},
      {830, "N0MARI", "N0ROSW", "That would be great, thanks"},
      {900, "N0ROSW", "N0MARI", "See you at 7 then. 73"},
      {5200, "N0MADI", "N0DECA", "Did the shower reach Decatur?"},
      {5270, "N0DECA", "N0MADI", "About a tenth of an inch here"},
      {2450, "N0HNTB-2", "N0HNTA-2", "Strong signal south of I-20, heading there"},
      {2520, "N0HNTA-2", "N0HNTB-2", "Copy, I have it east of me"},
  };
  int id = 1;
  // The entries need not be in time order, since the lines are sorted when the text is written.
  for (const auto& m : chat) {
    // The addressee field is nine characters, filled with blanks, in front of the colon.
    std::string to = (std::string(m.to) + "         ").substr(0, 9);
    std::string from = (std::string(m.from) + "         ").substr(0, 9);
    std::string ident(1, static_cast<char>('0' + id));
    tr.Packet(m.t, m.from, "KIVO", to + ":" + m.text + "{" + ident, tr.Coin(0.5));
    // The receiver answers 4 to 12 seconds later with the same identifier, which ties the
    // acknowledgement to its message.
    tr.Packet(m.t + tr.Uniform(4, 12), m.to, "KIVO", from + ":ack" + ident, false);
    // Runs from 1 to 9 and back to 1, so the identifier stays a single digit.
    id = id % 9 + 1;
  }
  // One message for the demo station itself.
  tr.Packet(1800, "N0DECA", "KIVO", "N0DEMO   :Welcome to the demo! R shows messages, Space the map{5", true);
  // Bulletins from the EOC.
  for (double t = 400; t < kLength; t += 1800) {
    // Bulletins use the message form with the bulletin name as addressee, already padded to nine
    // characters by hand.
    tr.Packet(t, "N0EOCA", "KIVO", "BLN1     :ARES net tonight 2100 local on 145.35, all welcome", false);
    tr.Packet(t + 20, "N0EOCA", "KIVO", "BLN2     :Skywarn: showers this afternoon, spotters stand by", false);
  }
  tr.Packet(3000, "N0LAWR", "KIVO", "BLNA     :Hamfest talk-in 147.075, parking at gate 3", true);
  // Queries: a general one and a weather one.
  tr.Packet(3300, "N0PTCY", "KIVO", "?KIVO?", false);
  tr.Packet(4300, "N0GRIF", "KIVO", "?WX?", false);
  tr.Packet(650, "N0SMYR", "KIVO", "Ping! (test pkt VIA RELAY)", false);
}

void Telemetry(Traffic& tr) {
  const char* defs[] = {
      "N0TLMA   :PARM.Battery,Solar,Temp,Radio,Reltv4,Door,Fan,Heater,Beacon,Spare",
      "N0TLMA   :UNIT.Volts,Amps,DegF,Watts,Pct,open,on,on,on,on",
      "N0TLMA   :EQNS.0,0.075,0,0,0.02,0,0,1,-40,0,0.5,0,0,0.5,0",
      "N0TLMA   :BITS.10111,Relay site telemetry",
  };
  // The definitions are repeated every half hour, so a listener who starts late still gets names,
  // units and scaling.
  for (double t = 50; t < kLength; t += 1800) {
    for (int i = 0; i < 4; ++i) tr.Packet(t + i * 8, "N0TLMA", "KIVO", defs[i], false);
  }
  int serial = 1;
  for (double t = tr.Uniform(60, 120); t < kLength; t += 300, ++serial) {
    // Values are raw counts, scaled by the EQNS line above: 170 * 0.075 is 12.75 volts. Solar
    // output drops after 4500 seconds.
    int battery = 170 + tr.Int(-3, 3), solar = t < 4500 ? tr.Int(40, 80) : tr.Int(5, 20);
    // The third EQNS group subtracts 40, so a count of 100 stands for 60 degrees.
    int temp = 100 + tr.Int(-4, 6), radio = tr.Int(0, 60);
    std::string bits = Format("%d%d%d%d%d", tr.Coin(0.05) ? 0 : 1, tr.Coin(0.7) ? 1 : 0, 0, 1, 1);
    tr.Packet(t, "N0TLMA", "KIVO", Format("T#%03d,%03d,%03d,%03d,%03d,", serial % 1000, battery, solar, temp, radio) + bits,
              false);
  }
}

// The less common forms: grid squares, the plain-text HF form, other
// traffic a TNC hears on the channel.
void Others(Traffic& tr) {
  for (double t = 200; t < kLength; t += 1500) {
    tr.Packet(t, "N0GRID", "KIVO", "[EM74]Portable, grid square only", false);
    tr.Packet(t + 40, "N0GRDB-7", "KIVO", "[EM73ts]Field day site", tr.Coin(0.5));
  }
  for (double t = 900; t < kLength; t += 1800) {
    // This form has no source and destination header, so it goes through Add instead of Packet.
    tr.Add(t, "KIVO DE N0HFAB9/" + Stamp(t) + "/3357.30'08322.50(-HF station in Athens, 10.147 MHz");
  }
  for (double t = 120; t < kLength; t += 900) {
    tr.Packet(t, "N0BBSA", "MAIL", "Mail for: N0ROSW N0MARI N0LAWR", false);
    tr.Add(t + 300, "N0NODE-7>NODES:ATLNOD N0SMTN-7 STNMTN");
  }
}

}  // namespace

// The order of the calls is part of the result: it decides which random values a section gets and
// how lines with equal times are arranged. Text comes last, once the sections have added their
// lines.
std::string GenerateDemoTraffic(uint32_t seed) {
  Traffic tr(seed);
  FixedStations(tr);
  Vehicles(tr);
  Weather(tr);
  Objects(tr);
  FoxHunt(tr);
  Messages(tr);
  Telemetry(tr);
  Others(tr);
  return tr.Text();
}

}  // namespace kv
