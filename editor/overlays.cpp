/*
 * Starts new maps, loads track histories and draws what lies over the map: the all-maps
 * rectangles, the purple scale box and the track points. The commands store their results in
 * p.tools, and DrawOverlays draws from there, so the overlays can be put back after the map is
 * redrawn. Track lines pass through ParseTrackLine one by one, whether they come from text in
 * memory or from a file. Longitudes are positive to the west throughout.
 */
#include "editor/overlays.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/text.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/map_files.h"
#include "editor/map_list_view.h"
#include "editor/name_pages.h"
#include "editor/prompts.h"

namespace kv {

namespace {

// The position columns of a station record of the main program, as its
// history files hold them ("DDMM.mmN" and "DDDMM.mmW").
namespace hst {
// Start column and length. The fields of a coordinate adjoin: latitude degrees fill 26 and 27,
// minutes 28 to 32, the hemisphere 33. Column 34 is passed over, and a line must reach column 43
// to be parsed.
constexpr Field LatDegrees{26, 2};
constexpr Field LatMinutes{28, 5};
constexpr Field LatHemisphere{33, 1};
constexpr Field LonDegrees{35, 3};
constexpr Field LonMinutes{38, 5};
constexpr Field LonHemisphere{43, 1};
}  // namespace hst

bool AllDigits(std::string_view s) {
  // An empty field would otherwise pass the loop and be read as 0 degrees.
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "MM.mm": digits with at most one point.
bool MinutesText(std::string_view s) {
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.')
      ++points;
    else if (std::isdigit(static_cast<unsigned char>(c)))
      ++digits;
    else
      return false;
  }
  // The digit count refuses a lone "." and an empty field, which hold no number.
  return points <= 1 && digits > 0;
}

// Checks the text before Val, so that a damaged record is refused and not read as a wrong
// position. "46" and "30.50" give 46 + 30.5 / 60, about 46.508; minutes of 60 or more are refused.
// The upper limit on degrees is left to ParseTrackLine.
std::optional<double> Coordinate(std::string_view line, Field deg, Field min) {
  const std::string_view d = MidView(line, deg), m = MidView(line, min);
  if (!AllDigits(d) || !MinutesText(m)) return std::nullopt;
  const double minutes = Val(m);
  if (minutes >= 60) return std::nullopt;
  return Val(d) + minutes / 60;
}

void ShowText(Planko& p, int row, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    // Lines that would reach the prompt row are dropped, so the question there stays readable.
    if (row >= kPromptRow) break;
    At(p, row++, 1, l);
  }
}

}  // namespace

// Puts the centre 500 pixels below and 756 to the right of the origin; right is east, hence the
// subtraction from a west-positive longitude. The range is those 500 pixels in miles at 60 to a
// degree: 1800 pixels per degree give 0.278 degrees, or 16.7 miles. ppd must be above 0, since it
// is the divisor.
MapFile NewMapFor(double originLat, double originLon, double ppd) {
  return NewMapFile(static_cast<float>(originLat), static_cast<float>(originLon), static_cast<float>(ppd),
                    static_cast<float>(originLat - 500 / ppd), static_cast<float>(originLon - 756 / ppd),
                    static_cast<float>(30000 / ppd));
}

// Takes "46, 30" or "46 30" as 46.5. The minutes move away from zero on the side of the degrees
// and their own sign is ignored, so "-71, 15" is -71.25. An empty answer gives 0.
double OriginDegrees(std::string_view answer) {
  std::string text(answer);
  for (char& c : text)
    if (c == ',') c = ' ';
  const std::vector<std::string> words = SplitWords(text);
  if (words.empty()) return 0;
  const double deg = Val(words[0]);
  const double min = words.size() > 1 ? Val(words[1]) : 0;
  // Minutes of a place at 0 degrees count on the side the text says.
  const bool negative = deg < 0 || (deg == 0 && Left(Trim(words[0]), 1) == "-");
  return deg + (negative ? -1 : 1) * std::fabs(min) / 60;
}

// Asks until the scale is a positive number, then installs an empty map through TakeMap. False
// means the program ended during a question or at the last key.
bool NewMapDialogue(Planko& p) {
  double ppd = 0, lat = 0, lon = 0;
  while (!(ppd > 0)) {
    if (StopRequested(p.con)) return false;
    ShowTextPage(p);
    ShowText(p, 2, {"BEGINNING A NEW MAP FROM SCRATCH...",
                    "All points in an KIVO map are measured to the right and down from an origin."});
    lat = OriginDegrees(Ask(p, "Enter the LATITUDE  of the ORIGIN in degrees , minutes (DD, mm.xx)"));
    lon = OriginDegrees(Ask(p, "Enter the LONGITUDE of the ORIGIN in degrees , minutes (DDD, mm.xx)"));
    ShowText(p, 5, {"Choose the number of pixels per degree to set the map scale:", "",
                    "Approximate size              Range from center  Resolution Pixels/Deg",
                    "----------------              -----------------  ---------- ----------",
                    "Typical state                        128 mi       400 yds      240",
                    "Several County region                 64 mi       200 yds      450",
                    "Typical VHF range                     32 mi       100 yds      900",
                    "Big metro area     1:100,000 scale    16 mi       160 ft      1800",
                    "Four 7.5 min maps                      8 mi        80 ft      3600",
                    "One 7.5 min map    1: 24,000 scale     4 mi        40 ft      7200"});
    ppd = AskNumber(p, "Enter desired Pixels/Deg");
    // One unusable number clears ppd, which sends the loop back to ask for all three again.
    if (!std::isfinite(ppd) || !std::isfinite(lat) || !std::isfinite(lon)) ppd = 0;
  }
  TakeMap(p, NewMapFor(lat, lon, ppd), "NEW.MAP");
  // The new map has no file yet. Without this, an empty answer in SaveDialogue would write it over
  // the map loaded before.
  p.filePath.clear();
  ShowTextPage(p);
  ShowText(p, 2,
           {"YOU ARE NOW READY TO DRAW A NEW MAP...", "",
            "The YELLOW box shows the maximum values permitted for this ORIGIN and SCALE.",
            "The PURPLE box shows the same limits, but moves with the current map center.",
            "The WHITE  box shows the current map range to be entered into MAPLIST.xxx.", "",
            "USING CURSOR WITHOUT DIGITIZER:  Move coursor to starting point for a NEW",
            "feature and hit ALT-N.  Then enter new feature name (for reference purposes)",
            "and continue moving cursor to the next point and hit ALT-A to add more points.",
            "Continue in this fashion, using ALT-N whenever you want to begin a NEW feature.", "",
            "USING A DIGITIZER:  First, use ALT-O once to OPEN the digitizer COM port.  Then",
            "use ALT-B to BEGIN each new map feature.  Enter the name and color of the new",
            "feature.  Then use the digitizer mouse to add more points.", "",
            "Add LABELS on the map at the current cursor location by using the ALT-L key. ", "",
            "When you are finished, be sure to SAVE the map using the CTRL-S command...", "",
            "FOR HELP, REMEMBER THE  H  KEY!"});
  Prompt(p, "Hit ENTER to proceed...");
  return WaitKey(p);
}

// Text from the first comma on is ignored. Missing columns, other hemisphere letters, or a result
// past 90 or 180 degrees give no point; the check comes after the minutes are added, so 90 degrees
// 30 minutes is refused. South and east become negative.
std::optional<TrackPoint> ParseTrackLine(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma != std::string_view::npos) line = line.substr(0, comma);
  if (static_cast<int>(line.size()) < hst::LonHemisphere.Last()) return std::nullopt;
  const std::string ns = Upper(Mid(line, hst::LatHemisphere)), ew = Upper(Mid(line, hst::LonHemisphere));
  if ((ns != "N" && ns != "S") || (ew != "E" && ew != "W")) return std::nullopt;
  const auto lat = Coordinate(line, hst::LatDegrees, hst::LatMinutes);
  const auto lon = Coordinate(line, hst::LonDegrees, hst::LonMinutes);
  if (!lat || !lon || *lat > 90 || *lon > 180) return std::nullopt;
  return TrackPoint{ns == "S" ? -*lat : *lat, ew == "E" ? -*lon : *lon};
}

// Shared by both readers so that they count alike. Blank lines are passed over uncounted, and a
// line is tested before the limit, so overLimit counts readable positions only.
void AddTrackLine(TrackRead& out, std::string_view line, size_t limit) {
  if (Trim(std::string(line)).empty()) return;
  const auto pt = ParseTrackLine(line);
  if (!pt) {
    ++out.badLines;
  } else if (out.points.size() >= limit) {
    ++out.overLimit;
  } else {
    out.points.push_back(*pt);
  }
}

TrackRead ParseTrack(std::string_view text, size_t limit) {
  TrackRead out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline ends at the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Removes the carriage return that DOS line ends leave before the newline.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AddTrackLine(out, line, limit);
  }
  return out;
}

TrackRead ReadTrack(TextReader& in, size_t limit) {
  TrackRead out;
  std::string line;
  while (in.ReadLine(line)) {
    AddTrackLine(out, line, limit);
  }
  return out;
}

// An empty answer changes nothing, while 0, a negative or a non-finite number turns the box off.
// DrawOverlays needs more than 1, so a smaller scale is stored but draws no box.
void PpdBoxCommand(Planko& p) {
  const std::string answer = Trim(Ask(p, "Enter the desired PPD (enter 0 to eliminate purple box)"));
  if (answer.empty()) return;
  const double ppd = Val(answer);
  p.tools.boxPpd = std::isfinite(ppd) && ppd > 0 ? ppd : 0;
  p.tools.usgsOriginSet = false;
  Redraw(p);
}

namespace {

// Where a history file is: a path, a DOS name as typed, or one of the
// main program's history directory.
std::filesystem::path TrackPathFor(const Planko& p, const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  // A file found under the bare name comes before one of the same name in HSTS.
  if (p.io.files.Exists(name) || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
    return p.io.files.Resolve(name);
  return p.io.files.Resolve("HSTS\\" + name);
}

void TrackDirectory(Planko& p) {
  ShowTextPage(p);
  ShowText(p, 2, {"HISTORY FILES DIRECTORY", "",
                  "To display HISTORY files, enter the path to your xxxxxxx.HST files.",
                  "For example, the default '\\KIVO\\*.HST' will show all history files in the KIVO",
                  "directory.  Similarly '*.hst' will search your present directory."});
  const std::string defaultPattern = "\\kivo\\*.hst";
  std::string pattern = Trim(Ask(p, "Enter Filespec for searching the DIRECTORY (" + defaultPattern + ")"));
  std::vector<std::string> names;
  if (pattern.empty() || Upper(pattern) == Upper(defaultPattern)) {
    // The default means the main program's history files: those it writes
    // in HSTS and any kept in the station directory itself. A bare name
    // loads from either place.
    names = p.io.files.List("HSTS\\*.HST");
    for (const std::string& n : p.io.files.List("*.HST")) names.push_back(n);
    // Sorting without regard to case brings equal names together, which std::unique needs because
    // it drops only neighbours. A file present in both places is then listed once.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }),
                names.end());
  } else {
    if (pattern.find('.') == std::string::npos) pattern += ".HST";
    names = p.io.files.List(pattern);
  }
  // The result may be ignored, as TrackCommand tests for the end of the program before asking
  // again.
  ShowNamePages(p, names, 9);
}

}  // namespace

// Asks for a name, showing the directory on an empty answer, then replaces the track and draws it.
// The old track stays until the new file has given at least one position.
void TrackCommand(Planko& p) {
  std::string name;
  while (name.empty()) {
    if (StopRequested(p.con)) return;
    name = Trim(Ask(p, "Which history file to load (ENTER for list, Q to quit)"));
    if (StopRequested(p.con)) return;  // the empty answer of an ending program lists nothing
    if (Upper(name) == "Q") {
      BackToMap(p);
      return Prompt(p, "");
    }
    if (name.empty()) TrackDirectory(p);
  }
  // As in WithMapExtension, points in the first two characters do not count.
  if (Instr(name, ".", 3) == 0) name += ".hst";
  name = Upper(name);
  // Read a line at a time, each cut to the line cap: what is kept is the
  // 1000 points, whatever the file holds.
  TextReader in(TrackPathFor(p, name));
  if (!in.IsOpen() || in.Eof()) {
    BackToMap(p);
    return Refuse(p, "  file-" + name + "-not-found or empty");
  }
  // Brings the map back before the file is read, because the points are drawn onto it.
  BackToMap(p);
  Prompt(p, "Loading track history from " + name);
  TrackRead r = ReadTrack(in);
  // Returns before the track is replaced, so a file without positions does not wipe out the one on
  // show.
  if (r.points.empty()) return Refuse(p, " No positions in " + name + "; " + NumTextTrim(r.badLines) + " lines skipped");
  p.tools.track = std::move(r.points);
  std::string note = "File loading is complete.  GPS data is plotted.";
  if (r.badLines) note += " " + NumTextTrim(r.badLines) + " bad lines skipped.";
  if (r.overLimit) note += " " + NumTextTrim(r.overLimit) + " over 1000 left out.";
  Prompt(p, note);
  DrawOverlays(p);
  // Shown again because DrawOverlays writes its own prompts when the all-maps view or the purple
  // box is on.
  Prompt(p, note);
}

// Draws over whatever is on the screen and clears nothing. The track comes last, so its circles
// lie on top of the rectangles and the box.
void DrawOverlays(Planko& p) {
  DrawAllMaps(p);
  Screen& s = p.io.screen;
  const Scale sc = CurrentScale(p);
  if (p.tools.boxPpd > 1) {
    const int cx = Pixel(ScreenXOfLon(p.view, sc, p.view.cursorLon));
    const int cy = Pixel(ScreenYOfLat(p.view, sc, p.view.cursorLat));
    // The same rule as in NewMapFor: 30000 / ppd is the range in miles and / 60 makes it degrees.
    // A scale of 1800 gives a half height of 0.278 degrees, which sc.k turns into pixels.
    const double h = 30000 / (p.tools.boxPpd * 60) * sc.k;
    const double w = h * 820 / 400 * CosDegrees(p.view.centreLat);
    s.Box(Pixel(cx - w), Pixel(cy - h), Pixel(cx + w), Pixel(cy + h), kLightMagenta);
    Prompt(p, "Purple box shows the largest KIVO map that can be made with that scale.       ");
  }
  // Below a range of 2 the circles grow as the view closes in: radius 6 at a range of 1, meeting
  // the fixed 3 at a range of 2.
  const double radius = p.view.range < 2 ? 3 * 2 / p.view.range : 3;
  for (const TrackPoint& t : p.tools.track) {
    s.Circle(Pixel(ScreenXOfLon(p.view, sc, t.lon)), Pixel(ScreenYOfLat(p.view, sc, t.lat)), radius, kLightMagenta);
    // The pause after a point lets the operator watch the track being drawn in the order of the
    // file.
    if (p.flags.slowTrack) WaitStep(p.con, 0.01);
  }
}

}  // namespace kv
