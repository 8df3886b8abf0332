/*
 * Loads maps into the editor, saves them, and asks the operator the questions around both. A load
 * turns the typed name into a path, reads the file, cuts it to the name limit and hands it to
 * TakeMap, which replaces the map and the view. A save formats the map as text, parses that text
 * back for comparison and then writes it. The dialogues share p.fileName (the name shown),
 * p.filePath (the file an empty answer saves to) and p.map.mods, which a successful save clears
 * and OfferSave tests.
 */
#include "editor/map_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "common/platform/files.h"
#include "common/text.h"
#include "editor/draw.h"
#include "editor/name_pages.h"
#include "editor/overlays.h"
#include "editor/prompts.h"

namespace kv {

// LoadMap and the read-back in SaveMap use the same options, so a map about to be saved is judged
// by the limits a later load will apply.
MapReadOptions EditorReadOptions() {
  MapReadOptions o;
  o.maxPoints = kMaxEditPoints;
  o.maxLabels = kMaxEditLabels;
  o.keepNames = true;
  o.labelNameWidth = 0;
  o.dropBlankLastLabel = true;
  return o;
}

// The order of the tests matters: "/" wins over "\" and ":", and what is left is a bare name, so
// "COUNTY.MAP" becomes "MAPS\COUNTY.MAP".
std::filesystem::path MapPathFor(const Planko& p, const std::string& name) {
  if (name.find('/') != std::string::npos) return std::filesystem::path(name);
  if (name.find('\\') != std::string::npos || name.find(':') != std::string::npos) return p.io.files.Resolve(name);
  return p.io.files.Resolve("MAPS\\" + name);
}

// Starting at the third character keeps the points of a leading "./" or "../" from counting as an
// extension: "../county" becomes "../county.MAP", while "TOWN.OLD" stays as it is.
std::string WithMapExtension(const std::string& name) {
  return Instr(name, ".", 3) == 0 ? name + ".MAP" : name;
}

namespace {

// More features than the editor names: the map is cut before the start
// record of the first feature it cannot hold.
size_t CutToNameLimit(MapFile& f) {
  // Names run in step with the start records (x of 0), and the last name belongs to the end
  // record. With a limit of 4, the points stop before the fourth start, leaving three features,
  // and the names become those three plus the end name.
  if (f.names.size() <= static_cast<size_t>(kMaxEditNames)) return 0;
  size_t starts = 0;
  size_t cut = f.points.size();
  for (size_t i = 0; i < f.points.size(); ++i) {
    if (f.points[i].x != 0) continue;
    if (++starts == static_cast<size_t>(kMaxEditNames)) {
      cut = i;
      break;
    }
  }
  // Counted before the resize, while the tail is still there to measure.
  const size_t dropped = f.points.size() - cut;
  f.points.resize(cut);
  // The cut took the closing record away with the tail, so a new 0,0 record ends the last feature
  // kept.
  f.points.push_back({0, 0});
  const std::string endName = f.names.back();
  f.names.resize(static_cast<size_t>(kMaxEditNames) - 1);
  f.names.push_back(endName);
  return dropped;
}

// Two bad lines and five labels too many give " Read with problems: 2 bad lines skipped, 5 labels
// over the limits left out". Records lost to the name limit are added to the points the reader
// skipped. An empty string means a clean read, and the text is cut to the 80 columns of a row.
std::string LoadNote(const MapReadResult& r, size_t cutRecords) {
  std::vector<std::string> parts;
  if (r.badLines) parts.push_back(std::to_string(r.badLines) + " bad lines skipped");
  const size_t points = r.skippedPoints + cutRecords;
  if (points) parts.push_back(std::to_string(points) + " point records");
  if (r.skippedLabels) parts.push_back(std::to_string(r.skippedLabels) + " labels");
  if (parts.empty()) return "";
  std::string note = " Read with problems:";
  for (size_t i = 0; i < parts.size(); ++i) note += (i ? ", " : " ") + parts[i];
  if (points || r.skippedLabels) note += " over the limits left out";
  if (!r.problems.empty() && r.problems.front().line > 0)
    note += "; line " + std::to_string(r.problems.front().line) + ": " + r.problems.front().what;
  return Left(note, 80);
}

}  // namespace

// Does not touch p.filePath: LoadMap sets it afterwards and NewMapDialogue clears it. A new caller
// must do one or the other, or an empty answer in SaveDialogue writes to the previous map's file.
void TakeMap(Planko& p, MapFile file, const std::string& name) {
  p.map = EditMap{};
  p.map.file = std::move(file);
  ResetPointer(p.map);
  // Refers to the map in its new place, since the parameter was moved from above.
  const MapFile& f = p.map.file;
  p.view.range = RangeForMap(f.header[kMapRange]);
  // One unusable coordinate resets both to 0, so the view does not mix a real latitude with a
  // made-up longitude.
  const bool centreOk = std::isfinite(f.header[kCentreLat]) && std::isfinite(f.header[kCentreLon]);
  p.view.centreLat = centreOk ? f.header[kCentreLat] : 0;
  p.view.centreLon = centreOk ? f.header[kCentreLon] : 0;
  p.view.cursorLat = p.view.centreLat;
  p.view.cursorLon = p.view.centreLon;
  if (StartsWith(f.kind, "Map generated ")) p.flags.redraw = false;
  p.fileName = name;
  p.loaded = true;
  // The screen still shows the old map, so it is marked as no longer valid.
  p.scr.mapIntact = false;
}

// Reads into a local map first; a failed read returns before anything in p has changed, and the
// operator keeps the map he had.
MapReadStatus LoadMap(Planko& p, const std::filesystem::path& path, const std::string& name) {
  const double start = p.io.clock.Timer();
  MapFile file;
  MapReadResult r = ReadMapFile(path, file, EditorReadOptions());
  if (!r.Ok()) return r.status;
  const size_t cut = CutToNameLimit(file);
  TakeMap(p, std::move(file), name);
  p.filePath = path;
  // The absolute value keeps the time from going negative if the timer steps back during the load.
  p.loadTime = std::fabs(p.io.clock.Timer() - start);
  p.loadNote = LoadNote(r, cut);
  return MapReadStatus::Ok;
}

// The modification count is cleared only after the file has closed without error, so a failed save
// leaves the map marked as changed.
SaveStatus SaveMap(Planko& p, const std::filesystem::path& path) {
  const MapFile& f = p.map.file;
  MapWriteResult written;
  const std::string text = FormatMapFile(f, p.flags.compressed, &written);
  // Read back before anything touches the disk.
  MapFile back;
  MapReadResult r = ParseMapFile(text, back, EditorReadOptions());
  // Points are compared by value, names and labels by number. One bad line or one record lost to a
  // limit is enough to refuse the save.
  bool same = r.badLines == 0 && back.points.size() == f.points.size() && back.names.size() == f.names.size() &&
              back.labels.size() == f.labels.size();
  for (size_t i = 0; same && i < f.points.size(); ++i)
    same = back.points[i].x == f.points[i].x && back.points[i].y == f.points[i].y;
  if (!same) return SaveStatus::WouldNotReadBack;

  std::error_code ec;
  const std::filesystem::path dir = path.parent_path();
  // An empty parent means the current directory and needs no test.
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) return SaveStatus::WrongPath;
  // Written whole by the station files' rule: a temporary file that
  // replaces the old map only when complete and on disk.
  TextWriter out(path);
  out.Write(text);
  // Write errors are collected until the close, and errno then separates a refusal of permission
  // from the other failures, which are reported as a disk problem.
  if (!out.Close()) {
    const int error = out.Error();
    return error == EACCES || error == EROFS || error == EPERM ? SaveStatus::WriteProtected : SaveStatus::NoDisk;
  }
  p.map.mods = 0;
  // Points moved out of the compressed form's range since it was chosen:
  // the map went out plain, and plain is the form chosen from now on.
  p.flags.compressed = written.compressed;
  return SaveStatus::Ok;
}

std::string SaveStatusText(SaveStatus s) {
  switch (s) {
    case SaveStatus::Ok: return "";
    case SaveStatus::WouldNotReadBack: return " The map would not read back as it stands: NOT SAVED";
    case SaveStatus::WriteProtected: return " WRITE PROTECTED!...";
    case SaveStatus::WrongPath: return "Wrong Path!";
    case SaveStatus::NoDisk: return "no disk!";
  }
  return "";
}

namespace {

// The caution after saving a map that KIVO cannot hold whole.
void SizeCaution(Planko& p) {
  // The last line is the question passed to Ask; those before it are printed on alternate rows
  // from row 10.
  std::vector<std::string> lines = MapSizeCaution(p.map.file);
  if (lines.empty()) return;
  ShowTextPage(p);
  Screen& s = p.io.screen;
  int row = 10;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    s.Locate(row, 1);
    s.Print(lines[i]);
    row += 2;
  }
  Ask(p, lines.back());
  p.scr.mapIntact = false;
}

}  // namespace

// Loops until a save succeeds, the operator gives up or the program ends. p.fileName and
// p.filePath change only on success, so after a failure the prompt still offers the old name.
bool SaveDialogue(Planko& p) {
  bool failedBefore = false;
  while (!StopRequested(p.con)) {
    std::string answer = Trim(Ask(p, "Enter file name to save if other than " + p.fileName));
    std::string name = p.fileName;
    if (!answer.empty()) {
      // A path keeps its case, other names go to upper case before the extension is added:
      // "county" becomes "COUNTY.map".
      name = answer.find('/') != std::string::npos ? answer : Upper(answer);
      if (Instr(name, ".") == 0) name += ".map";
    }
    // An empty answer returns to the file the map came from, which may lie outside MAPS; without
    // such a path the shown name is looked up as if typed.
    const std::filesystem::path path = answer.empty() && !p.filePath.empty() ? p.filePath : MapPathFor(p, name);
    Prompt(p, "Saving map to file named " + name + " ...");
    // Remembered because SaveMap may clear the flag when the points no longer fit the compressed
    // form.
    const bool askedCompressed = p.flags.compressed;
    const SaveStatus st = SaveMap(p, path);
    if (st == SaveStatus::Ok) {
      p.fileName = name;
      p.filePath = path;
      if (askedCompressed && !p.flags.compressed) {
        Prompt(p, "POINTS OUT OF RANGE.  CANNOT COMPRESS: saved in ASCII format");
        if (p.scr.onMap) ShowStatus(p);
      }
      Beep(p.con, Alert::Done);
      SizeCaution(p);
      return true;
    }
    Beep(p.con, Alert::Error);
    Prompt(p, SaveStatusText(st));
    Delay(p.con, 1);
    // The name is asked again: another name (or disk) may do. A map that
    // cannot be written at all, or an empty answer a second time after a
    // failure, gives up.
    if (st == SaveStatus::WouldNotReadBack || (answer.empty() && failedBefore)) return false;
    failedBefore = true;
  }
  return false;
}

void OfferSave(Planko& p) {
  if (p.map.mods == 0) return;
  const bool yes =
      AskYes(p, "**** MAP HAS BEEN MODIFIED" + NumText(p.map.mods) + " TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)");
  // A run that ended while the question waited (a second close, the end
  // of --run-for) has no answer: nothing is written unasked.
  if (StopRequested(p.con)) return;
  if (yes) SaveDialogue(p);
}

// Declining needs a Redraw because the text page has covered the map. Once quitting is confirmed
// the result is true, whatever OfferSave's question led to.
bool QuitDialogue(Planko& p) {
  ShowTextPage(p);
  Beep(p.con, Alert::Warning);
  if (!AskYes(p, "Really quit PLANKO (Y/N) [Y]")) {
    Redraw(p);
    return false;
  }
  OfferSave(p);
  return true;
}

void MapDirectory(Planko& p) {
  ShowTextPage(p);
  Screen& s = p.io.screen;
  const char* lines[] = {"MAP FILES DIRECTORY", "",
                         "To display MAP files, enter the path to your xxxxxxx.MAP files.",
                         "For example, the default '\\KIVO\\MAPS\\*.MAP' will show all maps in the KIVO",
                         "directory.  Similarly '*.map' will search your present directory.",
                         "For any other path, enter the full file specification."};
  int row = 2;
  for (const char* l : lines) {
    s.Locate(row++, 1);
    s.Print(l);
  }
  std::string pattern = "\\kivo\\MAPS\\*.map";
  std::string answer = Trim(Ask(p, "Enter Filespec for searching the DIRECTORY (" + pattern + ")"));
  if (!answer.empty()) pattern = answer;
  std::vector<std::string> names = p.io.files.List(pattern);
  // Row 9 leaves the instructions in rows 2 to 7 standing above the names.
  if (!ShowNamePages(p, names, 9)) return;
  Prompt(p, " " + std::to_string(names.size()) + " files.  SPACE BAR for map...");
}

bool LoadDialogue(Planko& p) {
  while (!StopRequested(p.con)) {
    const std::string typed = Trim(Ask(p, "Enter map FILENAME, or NEW, or ? for a list, or Q to quit)"));
    // An empty answer goes back to the loop's test, which is also the way out when the program
    // ends during the question.
    if (typed.empty()) continue;
    const std::string answer = Upper(typed);
    if (answer == "Q") return false;
    if (answer == "?") {
      MapDirectory(p);
      continue;
    }
    if (answer == "NEW") {
      return NewMapDialogue(p);
    }
    // The typed case is kept for a path, since host file names may depend on it; a DOS-style name
    // uses the upper-case form.
    const std::string name = typed.find('/') != std::string::npos ? WithMapExtension(typed) : WithMapExtension(answer);
    Prompt(p, " Loading " + name + "...");
    const MapReadStatus st = LoadMap(p, MapPathFor(p, name), name);
    if (st == MapReadStatus::Ok) return true;
    Beep(p.con, Alert::Error);
    Prompt(p, st == MapReadStatus::NotFound ? "  file-" + name + "-not-found" : "Wrong Path!");
    Delay(p.con, 1);
  }
  return false;
}

// Sets the choice for later saves and writes nothing itself; SaveMap decides again from the points
// as they are then.
void ChooseCompressed(Planko& p) {
  if (!MapCompressible(p.map.file)) {
    Refuse(p, "POINTS OUT OF RANGE.  CANNOT COMPRESS");
    p.flags.compressed = false;
  } else {
    p.flags.compressed = true;
  }
  ShowStatus(p);
}

}  // namespace kv
