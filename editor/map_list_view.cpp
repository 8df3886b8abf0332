/*
 * Reads the map list on first use and shows it either as text pages or as rectangles over the map.
 * Both commands go through EnsureList, which keeps the list in p.tools, so the file is read once
 * and the question is not asked again. The rectangle view is a flag plus a smallest range: the
 * commands change these, and DrawAllMaps, also called from DrawOverlays, draws from them.
 */
#include "editor/map_list_view.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/prompts.h"

namespace kv {

namespace {

// Two decimals, cut rather than rounded (floor of the hundredths), of the
// value as the file holds it: the cut is made on its decimal text, since a
// single-precision 46.8 lies just below 46.8 and would cut to 46.79.
std::string Cut2(float v) {
  // Works on the digits as text: 46.8 gives whole "46" and fraction "80", so 4680 hundredths. For
  // -71.256 the digits give 7125, and the 6 left over pushes it down to -71.26.
  if (!std::isfinite(v)) return " ?";
  const std::string text = NumTextTrim(v);
  // Text with an exponent cannot be split at its point, so the floor is taken on the number
  // itself.
  if (text.find_first_of("eE") != std::string::npos) return NumText(std::floor(static_cast<double>(v) * 100) / 100);
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  long long hundredths = 0;
  for (char c : whole + Left(fraction + "00", 2)) hundredths = hundredths * 10 + (c - '0');
  // Floor: a negative value with more beyond the cut goes one hundredth down.
  if (negative && fraction.size() > 2 && fraction.find_first_not_of('0', 2) != std::string::npos) ++hundredths;
  return NumText((negative ? -1.0 : 1.0) * static_cast<double>(hundredths) / 100);
}

// A name without "/" is resolved as typed; unlike MapPathFor, no MAPS directory is put in front.
std::filesystem::path ListPathFor(const Planko& p, const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return p.io.files.Resolve(name);
}

// Reads the list once; false when it cannot be opened.
bool EnsureList(Planko& p) {
  // Set only after a successful read, so a wrong file name is asked for again at the next command.
  if (p.tools.listRead) return true;
  std::string name = Trim(Ask(p, "FileSpec for MAPLIST.kiv if not \\KIVO\\MAPLIST.KIV"));
  if (name.empty()) name = "\\kivo\\Maplist.kiv";
  MapListReadOptions o;
  o.maxEntries = kMaxEditorListEntries;
  o.maxNameLength = 0;
  // Suppressed entries are kept because the pages list them too; ActiveEntries leaves them out of
  // the count.
  o.keepSuppressed = true;
  MapList list;
  const MapReadStatus st = ReadMapList(ListPathFor(p, name), list, o);
  if (st != MapReadStatus::Ok) {
    Refuse(p, st == MapReadStatus::NotFound ? "  file-" + name + "-not-found" : "Wrong Path!");
    return false;
  }
  if (list.entries.size() > kMaxEditorListEntries) list.entries.resize(kMaxEditorListEntries);
  p.tools.list = std::move(list);
  p.tools.listRead = true;
  if (ActiveEntries(p.tools.list) >= kListWarnActive) {
    ShowTextPage(p);
    At(p, 2, 5, "WARNING: Too many ACTIVE MAPS (more than 150) in MAPLIST.map file for KIVO");
    At(p, 4, 10, "Use EDITOR to suppress mapnames with an (*) that you don't need.");
    Prompt(p, "HIT RETURN to continue");
    // The list is already stored here, so ending at this key stops the command but not a later use
    // of the list.
    if (!WaitKey(p)) return false;
  }
  return true;
}

void ListHeadings(Planko& p) {
  ShowTextPage(p);
  At(p, 1, 1, "MAPS in MAPLIST.map (*MAPS are suppressed)     [For now, use EDITOR to modify]");
  At(p, 3, 1, "MAP NAME      LATcen LONcen  RANGE COmments");
  At(p, 4, 1, "------------  ------ ------- ----- -------------------------------------------");
}

}  // namespace

size_t ActiveEntries(const MapList& list) {
  return static_cast<size_t>(std::count_if(list.entries.begin(), list.entries.end(),
                                           [](const MapListEntry& e) { return Left(e.name, 1) != "*"; }));
}

// Padding to 13, 20, 28 and 35 starts the next fields at columns 14, 21, 29 and 36. While the
// fields fit, the 43 characters of comment end at column 78, inside the row.
std::string ListLine(const MapListEntry& e) {
  std::string line = Pad(Left(e.name, 12), 13);
  line = Pad(line + Cut2(e.lat), 20);
  line = Pad(line + Cut2(e.lon), 28);
  line = Pad(line + NumText(e.range), 35);
  return line + Left(LTrim(e.comment), 43);
}

// The bounds are exclusive: a range of exactly 128 gets light red, and 129 gets light cyan.
int AllMapsColour(float range) {
  if (range > 256) return kLightMagenta;
  if (range > 128) return kLightCyan;
  if (range > 64) return kLightRed;
  if (range > 32) return kYellow;
  return kWhite;
}

void MapListCommand(Planko& p) {
  if (!EnsureList(p)) return;
  ListHeadings(p);
  int row = 5, onPage = 0;
  for (const MapListEntry& e : p.tools.list.entries) {
    // Tested before an entry is printed, so a list of exactly 19 entries ends without a needless
    // key press.
    if (onPage == kListPageEntries) {
      Prompt(p, "HIT RETURN to continue");
      if (!WaitKey(p)) return;
      ListHeadings(p);
      row = 5;
      onPage = 0;
    }
    At(p, row++, 1, ListLine(e));
    ++onPage;
  }
  Prompt(p, "LIST COMPLETE. CONTINUE WITH NEXT PLANKO COMMAND...");
}

void AllMapsCommand(Planko& p) {
  if (!EnsureList(p)) return;
  p.tools.allMapsView = true;
  // Lowers the limit to half the view's range but does not raise it, so maps about as large as the
  // view are included. With a view of 64 and a limit of 100 it becomes 32.
  p.tools.smallestRange = std::min(p.tools.smallestRange, p.view.range / 2);
  p.tools.smallestRange = std::clamp(p.tools.smallestRange, 1.0f, 1000.0f);
  Redraw(p);
}

// Halves or doubles the limit within 1 to 1000. A full Redraw is needed only when a text page is
// showing; otherwise the rectangles go over the map as it stands.
void AllMapsRange(Planko& p, bool smaller) {
  float& r = p.tools.smallestRange;
  r = smaller ? std::max(1.0f, r / 2) : std::min(1000.0f, r * 2);
  if (!p.scr.onMap) return Redraw(p);
  DrawAllMaps(p);
}

void EndAllMaps(Planko& p) {
  p.tools.allMapsView = false;
  Redraw(p);
}

void DrawAllMaps(Planko& p) {
  if (!p.tools.allMapsView) return;
  Screen& s = p.io.screen;
  const Scale sc = CurrentScale(p);
  const double widthFactor = 1.6 * CosDegrees(p.view.centreLat);
  for (const MapListEntry& e : p.tools.list.entries) {
    // Written as a negated comparison so that a range that is not a number is skipped as well.
    if (!(e.range > p.tools.smallestRange)) continue;
    const double cx = ScreenXOfLon(p.view, sc, e.lon), cy = ScreenYOfLat(p.view, sc, e.lat);
    // Sixty miles make a degree of latitude, so range / 60 is the half height in degrees and sc.k
    // turns it into pixels. The width is corrected for the view's latitude, not the entry's.
    const double h = e.range * sc.k / 60, w = h * widthFactor;
    s.Box(Pixel(cx - w), Pixel(cy - h), Pixel(cx + w), Pixel(cy + h), AllMapsColour(e.range));
    // Rectangles no larger than a quarter of the view's range stay unnamed to keep the picture
    // readable.
    if (!(e.range > p.view.range / 4)) continue;
    // The name inside the lower right corner, where it fits.
    const std::string name = Trim(e.name);
    const int len = static_cast<int>(name.size());
    const int row = Pixel((cy + h) / 8);
    // Characters are 8 pixels wide: a right edge at pixel 400 and an 8-letter name give column 42,
    // so the name ends at column 49, just inside.
    const int col = Pixel((cx + w) / 8) - len;
    if (len == 0 || len * 8 > 2 * w || row < 5 || row > 41 || col < 1 || col + len - 1 > 80) continue;
    s.Color(AllMapsColour(e.range), kBlack);
    s.Locate(row, col);
    s.Print(name);
  }
  s.Line(0, (kPromptRow - 1) * 8 - 1, 639, (kPromptRow - 1) * 8 - 1, kYellow);
  Prompt(p, " Drawing all maps >" + NumText(p.tools.smallestRange) + "mi.  F3 to see smaller, F4 for bigger, SPACE to cancel.");
}

}  // namespace kv
