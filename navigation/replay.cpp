// Track replay: recorded positions drawn one after another on the map,
// from the track memory or from a history file, a backup's position lines
// or raw NMEA, at the operator's pace.
#include "navigation/replay.h"

#include <functional>

#include "common/console.h"
#include "common/pages.h"
#include "common/platform/files.h"
#include "common/platform/keyboard.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/render.h"
#include "navigation/nmea.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr double kFast = 0.1, kMedium = 0.4, kSlow = 1.6;  // seconds after each step
// The replayed record fills the status row but its last column: blanks
// after a short record clear what a longer one before it left.
constexpr int kRecordShown = 79;

// The next record of the replay; false at its end.
using NextRecord = std::function<bool(std::string&)>;

// The map to replay on: on a display with two pages the map page is
// shown as it stands; otherwise (or when it is out of date) redrawn.
void ShowReplayMap(Kivo& k) {
  // The tests run left to right, so SetPages is tried only for a usable page, and its failure also
  // ends in a redraw.
  if (k.con.TwoPages && !k.exec.MapStale && k.io.screen.SetPages(1, 1)) {
    k.con.VisiblePage = 1;
  } else {
    RedrawMap(k);
  }
}

// A page key (upper-cased, as the replay reads keys) changes the range as
// on the map (Home keeps it), centred on the cursor, and redraws; false
// for any other key.
bool ReplayPageKey(Kivo& k, const std::string& key) {
  // CtrlPgUp's factor of 8 equals three PgUp steps (2 x 2 x 2), and CtrlPgDn's 0.125 three PgDn
  // steps.
  if (key == key::PgUp) ZoomBy(k, 2);
  else if (key == key::PgDn) ZoomBy(k, 0.5f);
  else if (key == key::CtrlPgUp) ZoomBy(k, 8);
  else if (key == Upper(key::CtrlPgDn)) ZoomBy(k, 0.125f);
  else if (key == key::Home) Recentre(k);
  else return false;
  return true;
}

void ReplayTracks(Kivo& k, const NextRecord& next, GridPlot capGrid) {
  const bool deadReckoning = k.cfg.DeadReckoning;
  std::string filter;
  AskLine(k.con, filter, "Enter one callsign to AUTOTRACK, or hit ENTER to see all");
  filter = Upper(TrimBlanks(filter));
  ShowReplayMap(k);
  k.exec.PageName = page::Map;
  InputRow(k.con);
  bool paused = false, running = true;
  double delay = kMedium;
  ReplayKeys(k, "", paused, delay, capGrid);
  std::string rec;
  while (running && !StopRequested(k.con)) {
    if (k.exec.ErrorCode != 0) {
      k.io.screen.Locate(k.con.Rows - 10, 40);
      k.io.screen.Print("MAP not FOUND!");
    }
    if (paused) {
      k.io.screen.Locate(1, 51);
      k.io.screen.Print(" PAUSE!  Hit (P) to continue ");
    } else if (!next(rec)) {
      break;
    }
    if (rec.empty() || Upper(Left(rec, static_cast<int>(filter.size()))) != filter) continue;
    k.io.screen.Locate(k.con.Rows, 1);
    k.io.screen.Print(Pad(rec, kRecordShown));
    const RecordPos pos = RecordPosition(rec);
    if (filter.size() > 1 && AutoTrack(k, pos.lat, pos.lon, true)) RedrawMap(k);
    k.cfg.DeadReckoning = false;
    float replayRange = 1;
    DrwUnit(k, replayRange, rec, -1, k.map.plot.ShowJust, 0, 0);
    const std::string key = Upper(k.io.keyboard.ReadKey());
    if (!key.empty()) {
      k.map.CursorLat = pos.lat;
      k.map.CursorLon = pos.lon;
      ReplayPageKey(k, key);  // other extended keys do nothing
      ReplayKeys(k, key, paused, delay, capGrid);
      if (key == " ") RedrawMap(k);
      if (key == "D") k.map.plot.DotsOn = !k.map.plot.DotsOn;
      if (key == "Q") running = false;
    }
    Delay(k.con, delay);
  }
  BottomLine(k.con, "", kLightRed);  // the flag line's frame
  k.map.CursorLat = k.map.ViewLat;
  k.map.CursorLon = k.map.ViewLon;
  k.cfg.DeadReckoning = deadReckoning;
  k.map.plot.DotsOn = false;
}

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test has to come first: for a shorter s the unsigned subtraction would wrap and
  // compare would throw.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TrackFile TrackFileFor(std::string name) {
  name = Upper(TrimBlanks(name));
  // The extension is added before the endings are tested, so "trackbk" becomes HSTS\TRACKBK.HST, a
  // history file, while "track.bk" becomes BAKS\TRACK.BK, a backup. The search starts at the
  // second character, so a leading dot does not count as an extension.
  if (Instr(Mid(name, 2), ".") == 0) name += ".HST";
  TrackFile f;
  std::string dir = "HSTS";
  if (EndsWith(name, "BK")) {
    dir = "BAKS";
    f.kind = TrackFileKind::Backup;
  }
  if (EndsWith(name, "DOS")) {
    dir.clear();
    f.kind = TrackFileKind::Nmea;
  }
  // A name with a drive, a root or a parent path keeps its own directory; the kind found above
  // still applies.
  const bool asGiven = Mid(name, 2, 1) == ":" || StartsWith(name, "\\") || StartsWith(name, "..");
  f.path = asGiven ? name : dir + "\\" + name;
  return f;
}

// Changes the caller's paused and delay through the references. The notices are shown on every
// call, whatever the key, so an empty key just puts them up, and the title replaces the pause
// notice at the same place.
void ReplayKeys(Kivo& k, const std::string& key, bool& paused, double& delay, GridPlot capGrid) {
  if (key == "C") k.map.Features.calls = !k.map.Features.calls;
  if (key == "F") delay = kFast;
  if (key == "M") delay = kMedium;
  if (key == "S") delay = kSlow;
  if (key == "P") paused = !paused;
  if (key == "G" && capGrid) capGrid(k);
  k.io.screen.Locate(1, 51);
  k.io.screen.Print(" **** REPLAYING TRACKS *** ");
  k.io.screen.Box(404, 0, 639, RowTop(k.con, 2), kLightCyan);
  BottomLine(k.con, " REPLAY CMDS: PgUp/Dn, HOME, Dots, Calls, Grid, Fast, Med, Slow, Pause, Quit ", kYellow);
}

void ReplayTrackFile(Kivo& k, GridPlot capGrid) {
  // ReplayTracks prints "MAP not FOUND!" on every pass while this is nonzero, so an old error must
  // not remain.
  k.exec.ErrorCode = 0;
  k.map.plot.PhgMode = 0;
  k.map.plot.DfPlot.clear();
  TextPage(k.con);
  Screen& scr = k.io.screen;
  for (const char* line :
       {"Track history files are automatically saved when ever a FILES-SAVE is performed,",
        "or periodically whenever 100 position reports have been logged.  Track history",
        "files are named TKddhhmm.HST where ddhhmm is the day, hour and minute that the",
        "file was saved.  If several files result from one event, they can be joined",
        "together using any editor and renamed for easy recall.  Note also, that you",
        "can REPLAY backup files with the .BK extension.  And now you can replay raw",
        "NMEA DOS text files by giving the path and .DOS", "",
        "The following TRACK HISTORY files are in this directory:", ""})
    scr.PrintLine(line);
  std::string names;
  for (const std::string& name : k.io.files.List("HSTS\\*.*")) names += Pad(name, 16);
  scr.PrintLine(names);
  std::string answer;
  AskLine(k.con, answer, "Enter Filename [.hst]  (.BK will load from BAKS dir)");
  const TrackFile file = TrackFileFor(answer);
  TextReader in;
  k.exec.PageName = page::Replay;
  if (!in.Open(k.io.files.Resolve(file.path))) {
    ReportMissingFile(k.con, ErrorFieldsOf(k.exec), file.path);
    InputRow(k.con);
    scr.Print("FILE ERROR!");
    return;
  }
  std::string line;
  if (file.kind == TrackFileKind::Backup) {
    // Finding the first position line consumes it from the reader. It stays in line, and first
    // makes the callback below use it before reading on.
    bool found = false;
    while (!found && in.ReadLine(line)) found = StartsWith(line, "p,");
    if (!found) return;
  }
  bool first = file.kind == TrackFileKind::Backup;
  ReplayTracks(k, [&](std::string& rec) {
    if (!first && !in.ReadLine(line)) return false;
    first = false;
    switch (file.kind) {
      case TrackFileKind::Backup:
        // Only the first unbroken run of "p," lines is replayed; the next other line ends it.
        if (!StartsWith(line, "p,")) return false;
        rec = Mid(line, 3);
        break;
      case TrackFileKind::Nmea:
        // A sentence without a good position gives an empty record, which ReplayTracks skips
        // without ending the replay.
        rec = NmeaToRecord(k, line);
        break;
      default:
        rec = line;
    }
    return true;
  }, capGrid);
}

void ReplayStationTrack(Kivo& k, GridPlot capGrid) {
  int step = 0;
  ReplayTracks(k, [&](std::string& rec) {
    // Counting starts at entry 1 and includes HistCount. The size test keeps the index inside the
    // buffer: with 100 elements, 99 is the last one read.
    if (++step > k.st.HistCount || step >= static_cast<int>(k.st.HistBuf.size())) return false;
    rec = RTrim(k.st.HistBuf[step]);
    return true;
  }, capGrid);
}

}  // namespace kv
