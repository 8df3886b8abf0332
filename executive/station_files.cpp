/*
 * Writes the station picture to a backup file as text lines, each with a tag before its first
 * comma, and reads such files back into the shared tables. BackupLines puts the own station line
 * ahead of the messages, and LoadBackup depends on that order to decide whether messages may come
 * back. A load either replaces the tables, after ClearForLoad, or adds to them; slot 0 of the
 * station lists is the own station and is kept. The menu, start-up, quit and network-copy routines
 * settle on a file name and pass it to SaveBackup or LoadBackup.
 */
#include "executive/station_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "common/errors.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/keys.h"
#include "map/render.h"
#include "navigation/nmea.h"
#include "protocol/schedule.h"
#include "stations/lists.h"
#include "stations/record_files.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

// Most records a backup load takes of each kind, as on the classic
// tables; larger tables keep their own limit.
constexpr int kLoadedLog = 48;
constexpr int kRingSlots = 23;
// Message lines beyond the next two limits are counted as skipped, not loaded.
constexpr int kLoadedOutgoing = 8;
constexpr int kLoadedIncoming = 22;
constexpr int kLoadedHours = 22;

bool EndsWithName(std::string_view s, std::string_view tail) { return EndsWith(Upper(s), Upper(tail)); }

// The quit's own backup (BACKUP.BK, the demo's DEMO.BK): saved without
// a track history and a log.
bool IsQuitBackup(const Kivo& k, std::string_view dosName) {
  return EndsWithName(dosName, "BACKUP.BK") || EndsWithName(dosName, k.exec.BackupName);
}

// A number item of a backup line; false for anything that is not one.
bool ParseNumber(std::string_view text, double& value) {
  const std::string t(TrimBlanks(text));
  if (t.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old value must go first.
  errno = 0;
  value = std::strtod(t.c_str(), &end);
  // The whole text must be used up, so 12x fails; isfinite turns away inf and nan, which strtod
  // accepts. value has been written even when the result is false, so callers use it only after
  // true.
  return end == t.c_str() + t.size() && errno == 0 && std::isfinite(value);
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // Empty items are kept: "a,,b" gives three, and an empty text gives one empty item, so the
    // list has at least one entry.
    items.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

std::string Stamp(Kivo& k) {
  TimeStamp(k);
  return k.st.ReceiveStamp;
}

void ClearForLoad(Kivo& k) {
  StationTables& t = k.st;
  // Slot 0, the own station's, survives in the lists filled from 1. LoadBackup relies on this when
  // it takes ownKey from it after the clearing.
  std::fill(t.PathList.begin() + 1, t.PathList.end(), Spaces(kPRecordWidth));
  t.PList.Fill(1, t.PList.size(), Spaces(kPRecordWidth));
  std::fill(t.MarkFlag.begin() + 1, t.MarkFlag.end(), 0.0f);
  t.LList.Fill(1, t.LList.size(), Spaces(kLRecordWidth));
  std::fill(t.AllLog.begin(), t.AllLog.end(), Spaces(kLRecordWidth));
  for (auto& slot : t.HeardCounts) std::fill(slot.begin(), slot.end(), 0);
  std::fill(t.TrafficRing.begin(), t.TrafficRing.end(), Spaces(kPRecordWidth));
  std::fill(t.BltnList.begin(), t.BltnList.end(), Spaces(kPRecordWidth));
  k.proto.Outgoing.clear();
  k.proto.Incoming.clear();
  t.PCount = t.LCount = t.AllCount = t.HourSlot = t.TrafficPos = t.BltnCount = 0;
  t.PM = t.LM = -1;
  // These indexes name rows of the tables just blanked; left as they were, they would point at
  // whatever station is loaded there next.
  t.TrackedIndex = t.AlarmIndex = t.SecondGpsIndex = -1;
  k.exec.HookedIndex = -1;
}

}  // namespace

std::string InDirectory(const std::string& dir, const std::string& name) {
  // A name with a drive, a leading backslash or a leading ".." already says where it is and is not
  // put under dir.
  if ((name.size() >= 2 && name[1] == ':') || StartsWith(name, "\\") || StartsWith(name, "..")) return name;
  if (dir.empty()) return name;
  // A directory written with its separator ("NET\\") gets no second one.
  if (dir.back() == '\\' || dir.back() == '/') return dir + name;
  return dir + "\\" + name;
}

std::vector<std::string> BackupLines(Kivo& k) {
  const StationTables& t = k.st;
  std::vector<std::string> lines;
  lines.push_back("c," + NumText(k.map.ViewLat) + " ," + NumText(k.map.ViewLon) + " ," + NumText(k.map.ViewRange) + " ");
  // Starts at 0, so the own station is the first l line, which LoadBackup compares to recognise
  // its own backup. The p lines start at 1 and leave the own position out.
  for (int i = 0; i <= t.LCount; ++i) lines.push_back("l," + RTrim(t.LList[i]));
  for (const auto& m : k.proto.Outgoing) lines.push_back("s," + m.text);
  for (const auto& m : k.proto.Incoming) lines.push_back("t," + m.text);
  for (int i = 1; i <= t.PCount; ++i) lines.push_back("p," + RTrim(t.PList[i]));
  for (int i = 1; i <= t.AllCount; ++i) lines.push_back("a," + t.AllLog[i]);
  // The ring in age order: the oldest slot is the one after the last written.
  for (int n = 1; n <= kRingSlots; ++n) {
    // With TrafficPos 5, n = 1 gives slot 6 and n = 23 gives slot 5, the newest. Slots are
    // numbered 1 to 23, hence the + 1 after the remainder.
    const int slot = (t.TrafficPos + n - 1) % kRingSlots + 1;
    lines.push_back("r," + Pad(t.TrafficRing[static_cast<size_t>(slot)], kPRecordWidth));
  }
  // Bulletins follow as lines of their own; a reader that does not know
  // the tag skips them.
  for (int i = 1; i <= t.BltnCount; ++i) lines.push_back("b," + RTrim(t.BltnList[static_cast<size_t>(i)]));
  const int hours = std::clamp(t.HourSlot, 0, kHourSlots - 1);
  lines.push_back(HeardCountRow(t, "TIME", 0, hours));
  for (int i = 1; i <= t.LCount; ++i) lines.push_back(HeardCountRow(t, Mid(t.LList[i], llist::Call), i, hours));
  return lines;
}

bool SaveBackup(Kivo& k, const std::string& dosName, std::string* why) {
  bool written = false;
  // NONE means save nothing: the result is false but why stays untouched. SaveBackupAtQuit goes by
  // that text, so it does not take NONE for a failure.
  if (Upper(dosName) != "BAKS\\NONE.BK") {
    const int row = k.con.Rows - 2;
    k.io.screen.Locate(row, 1);
    k.io.screen.Print(" SAVING " + dosName);
    TextWriter out(k.io.files.Resolve(dosName));
    for (const std::string& line : BackupLines(k)) out.WriteLine(line);
    k.exec.ErrorCode = 0;
    if (!out.Close()) {
      // The old file stays as it was; the save stops here.
      const int error = out.Error() ? out.Error() : EIO;
      ReportFileError(k.con, ErrorFieldsOf(k.exec), dosName, error, true);
      if (why) *why = dosName + ": " + std::system_category().message(error);
      return false;
    }
    written = true;
    Beep(k.con, Alert::Done);
    FrameRow(k.con, row - 1, kYellow);
    FrameRow(k.con, row, kYellow);
    if (!IsQuitBackup(k, dosName) && !EndsWithName(dosName, "DAT")) {
      SaveHistory(k, true);
      SaveLog(k, true);
    }
  }
  // Reached for NONE as well, so an open NMEA log is switched off even when nothing is saved, but
  // not after a failed write.
  if (!k.nav.NmeaLogName.empty()) SetNmeaLog(k, false);
  return written;
}

LoadReport LoadBackup(Kivo& k, const std::string& dosName, char mode) {
  StationTables& t = k.st;
  ExecState& e = k.exec;
  LoadReport report;
  if (!k.cfg.CopyDir.empty()) StatusField(k.con, " Getting " + dosName, kLightGreen);
  e.ErrorCode = 0;
  TextReader in;
  if (!in.Open(k.io.files.Resolve(dosName))) {
    // The tables stay as they were.
    ReportFileError(k.con, ErrorFieldsOf(e), dosName, errno ? errno : ENOENT, false);
    return report;
  }
  report.opened = true;
  if (Upper(dosName) != Upper(InDirectory("BAKS", k.exec.BackupName))) {
    k.cfg.Fading = false;
    e.FadingOffTime = k.io.clock.Timer();
  }
  // With no positions or no stations there is nothing to add to, so adding becomes replacing.
  // Ring, bulletin and count lines, which only a replacing load takes, are then read too.
  if (t.PCount == 0 || t.LCount == 0) mode = 'L';
  const bool replace = mode == 'L';
  if (replace) ClearForLoad(k);

  // Loading stops at size - 2 at the latest, so the last slot of each table stays free: a table of
  // 200 takes records up to slot 198. The outer max keeps the limit from going negative.
  const int pCap = std::max(0, std::min(t.PSize - 1, static_cast<int>(t.PList.size()) - 2));
  const int lCap = std::max(0, std::min(t.LSize - 1, static_cast<int>(t.LList.size()) - 2));
  const int allCap = std::min(kLoadedLog, t.AllTop - 1);
  const std::string ownKey = Left(t.LList[0], 9);
  bool firstStation = true;
  int ringRead = 0;
  bool timeRowRead = false;
  std::string line;
  while (in.ReadLine(line)) {
    const size_t comma = line.find(',');
    const std::string tag(TrimBlanks(std::string_view(line).substr(0, comma)));
    const std::string rest = comma == std::string::npos ? std::string() : line.substr(comma + 1);
    if (comma == std::string::npos && tag.empty()) continue;  // a blank line
    if (tag == "c") {
      const auto items = SplitCommas(rest);
      double lat = 0, lon = 0, range = 0;
      // All three numbers must be good before one is used, so a damaged line leaves the old view
      // whole.
      if (items.size() == 3 && ParseNumber(items[0], lat) && ParseNumber(items[1], lon) &&
          ParseNumber(items[2], range) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180 && range > 0) {
        k.map.ViewLat = static_cast<float>(lat);
        k.map.ViewLon = static_cast<float>(lon);
        k.map.ViewRange = static_cast<float>(range);
      } else {
        report.skipped += 1;
      }
    } else if (tag == "p") {
      if (t.PCount >= pCap) {
        report.skipped += 1;
        continue;
      }
      t.PCount += 1;
      std::string& rec = t.PList[static_cast<size_t>(t.PCount)];
      // BackupLines trims trailing blanks, so the record is padded back to its full width, which
      // the fixed columns count on. Longer lines are cut.
      rec = Pad(Left(rest, kPRecordWidth), kPRecordWidth);
      // An own object comes back waiting, not transmitting.
      if (Mid(rec, plist::ReportType) == "+") SetMid(rec, plist::ReportType, "*");
    } else if (tag == "l") {
      const std::string rec = Pad(Left(rest, kLRecordWidth), kLRecordWidth);
      if (firstStation) {
        firstStation = false;
        // Only the first l line is tested. A match is not stored, since slot 0 already holds the
        // own station; when the backup is another station's, its own line is kept as an ordinary
        // entry.
        if (Left(rec, 9) == ownKey) {
          report.ownBackup = true;
          continue;
        }
      }
      if (t.LCount >= lCap) {
        report.skipped += 1;
        continue;
      }
      t.LCount += 1;
      t.LList[static_cast<size_t>(t.LCount)] = rec;
    } else if (tag == "a") {
      if (t.AllCount >= allCap) {
        report.skipped += 1;
        continue;
      }
      t.AllCount += 1;
      t.AllLog[static_cast<size_t>(t.AllCount)] = Pad(Left(rest, kLRecordWidth), kLRecordWidth);
    } else if (tag == "r") {
      if (!replace) continue;
      if (ringRead >= kRingSlots) {
        report.skipped += 1;
        continue;
      }
      // The file lists the ring oldest first, so filling from slot 1 keeps the age order.
      ringRead += 1;
      t.TrafficRing[static_cast<size_t>(ringRead)] = Pad(Left(rest, kPRecordWidth), kPRecordWidth);
    } else if (tag == "b") {
      if (!replace) continue;
      if (t.BltnCount >= kRingSlots) {
        report.skipped += 1;
        continue;
      }
      t.BltnCount += 1;
      t.BltnList[static_cast<size_t>(t.BltnCount)] = Pad(Left(rest, kPRecordWidth), kPRecordWidth);
    } else if (tag == "s" || tag == "t") {
      // Message lines come back only from this station's own backup.
      if (!replace || !report.ownBackup) continue;
      if (tag == "s") {
        if (static_cast<int>(k.proto.Outgoing.size()) >= kLoadedOutgoing) {
          report.skipped += 1;
          continue;
        }
        // Cut to the line's width: these lines go on the air as they stand.
        k.proto.Outgoing.push_back({Left(rest, outmsg::Width), k.io.clock.Timer(), 8});
      } else {
        if (static_cast<int>(k.proto.Incoming.size()) >= kLoadedIncoming) {
          report.skipped += 1;
          continue;
        }
        k.proto.Incoming.push_back({Left(rest, inmsg::Width), 0});
      }
    } else if (tag == "h") {
      if (!replace) continue;
      const auto items = SplitCommas(rest);
      const int station = HeardCountStation(t, items);
      // station is used as an index into HeardCounts, so one outside the table is dropped before
      // the row is read.
      if (station < 0 || station >= static_cast<int>(t.HeardCounts[0].size())) {
        report.skipped += 1;
        continue;
      }
      const bool timeRow = station == 0;
      const int hours = ReadHeardCountRow(t, items, station, kLoadedHours);
      // The TIME row decides HourSlot. A station row sets it only while no TIME row has been read,
      // so a file without one still gives a value.
      if (timeRow || !timeRowRead) t.HourSlot = hours;
      timeRowRead = timeRowRead || timeRow;
    } else {
      report.skipped += 1;
    }
  }
  // The last slot filled becomes the last written. After 23 lines that is 23, and BackupLines
  // again starts with slot 1, the oldest.
  if (replace) t.TrafficPos = ringRead;
  in.Close();
  e.MapStale = true;
  if (report.skipped > 0) {
    StatusField(k.con, " " + dosName + ": " + NumTextTrim(report.skipped) + " lines skipped", kYellow);
  }
  if (!k.cfg.CopyDir.empty()) {
    RedrawMap(k);
  } else {
    ShowLatestList(k);
  }
  e.ErrorCode = 0;
  return report;
}

// An empty answer keeps the proposed name. N becomes NONE, then BAKS\NONE.BK, the name SaveBackup
// takes as no save. EVENT becomes BAKS\EVENT.BK, while FREQ145.79 already has its extension.
std::string ChooseSaveName(Kivo& k, const std::string& proposed) {
  std::string name = proposed;
  StatusRow(k.con, "", kBlack);
  BottomLine(k.con, " Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.", kYellow);
  std::string answer;
  AskLine(k.con, answer, "Enter (N)ONE or filename if other than (" + name + ")");
  answer = std::string(TrimBlanks(answer));
  if (!answer.empty()) name = answer == "N" ? "NONE" : answer;
  // An extension needs a dot after the first two characters.
  if (name.size() < 3 || name.find('.', 2) == std::string::npos) name += ".BK";
  BottomLine(k.con, "", kBlack);
  return InDirectory("BAKS", name);
}

bool SaveLog(Kivo& k, bool requested) {
  StationTables& t = k.st;
  if (t.AllCount <= 0) return true;
  bool ok = true;
  // A request writes the log even with logging off. With neither, the result is still true, as
  // nothing failed.
  if (k.cfg.Logging || requested) {
    const std::string name = (k.cfg.DxMode ? "DX" : "BL") + Stamp(k) + ".LOG";
    if (!k.con.Dozing) {
      k.io.screen.Locate(k.con.Rows - 2, 50);
      k.io.screen.Print(" Saving " + name);
    }
    const std::string dosName = "LOGS\\" + name;
    ok = WriteRecordFile(k, dosName, t.AllLog, 1, t.AllCount, k.io.files.Exists(dosName));
    // The unsaved lines are those after the mark; a failed write keeps it.
    if (ok) t.AllSaveMark = t.AllLog[static_cast<size_t>(std::max(1, t.AllCount - 1))];
  }
  Beep(k.con, Alert::Done);
  return ok;
}

void LoadBackupAtStart(Kivo& k) {
  // A display station takes up the picture its master keeps writing; the
  // master itself (and any other station) its own last picture.
  const std::string& dir = k.cfg.CopyDir;
  const bool display = !dir.empty() && k.cfg.MasterSlave != 1;
  LoadBackup(k, display ? InDirectory(dir, kNetworkCopyName) : InDirectory("BAKS", k.exec.BackupName), 'L');
  k.exec.MapStale = true;
}

bool SaveBackupAtQuit(Kivo& k) {
  ExecState& e = k.exec;
  if (e.QuitSaveDone) return e.QuitSaveError.empty();
  // Set before the question and the save, so a later call, even one made meanwhile, does not ask
  // or save again.
  e.QuitSaveDone = true;
  // With nobody to answer (the window closed, the run time over, a
  // signal) the picture goes to BACKUP.BK without the question.
  const std::string name = StopRequested(k.con) ? InDirectory("BAKS", e.BackupName) : ChooseSaveName(k, e.BackupName);
  e.QuitSaveError.clear();
  SaveBackup(k, name, &e.QuitSaveError);
  return e.QuitSaveError.empty();
}

void SaveBeaconLog(Kivo& k) { SaveLog(k, false); }

// LoadBackupAtStart reads this same name on a display station, so the two must agree.
void WriteNetworkCopy(Kivo& k) { SaveBackup(k, InDirectory(k.cfg.CopyDir, kNetworkCopyName)); }

void ReloadBackup(Kivo& k) {
  // Taken before the prompts below can bring in other keys. A adds to the tables; another key
  // replaces them.
  const char mode = k.con.KeyCode == "A" ? 'A' : 'L';
  Screen& s = k.io.screen;
  TextPage(k.con);
  k.exec.PageName = page::Other;
  s.PrintLine("The following backup files are available.  Typically you save files for special");
  s.PrintLine("events and for each frequency you monitor.  To facilitate reloading frequency ");
  s.PrintLine("files, you only need to type the numeric digits (for the band you are on).");
  s.PrintLine("");
  // The names in columns of 16 characters, five to a row.
  const std::vector<std::string> names = k.io.files.List("BAKS\\*.*");
  std::string row;
  for (size_t i = 0; i < names.size(); ++i) {
    row += Pad(names[i], 16);
    if (i % 5 == 4 || i + 1 == names.size()) {
      s.PrintLine(RTrim(row));
      row.clear();
    }
  }
  std::string answer;
  AskLine(k.con, answer, "Enter file for reload (B for BACKUP or CR for none):");
  answer = Upper(std::string(TrimBlanks(answer)));
  if (answer.empty()) {
    std::string show = "X";
    AskLine(k.con, show, "KIVO HAS RESUMED PROCESSING... Enter next KIVO command...");
    s.Print("load aborted... ");
    return;
  }
  if (answer == "B") answer = "BACKUP.BK";
  // Worked out once, before a prefix is added. Off HF, 145 becomes FREQ145 and then FREQ145.BK; on
  // HF, 10151 becomes HF10151.BK. Longer numbers (5 digits or more off HF, 7 or more on HF) get no
  // prefix.
  const bool digitsOnly = answer.find_first_not_of("0123456789") == std::string::npos;
  if (digitsOnly && !k.cfg.HfBand && answer.size() < 5) answer = "FREQ" + answer;
  if (digitsOnly && k.cfg.HfBand && answer.size() < 7) answer = "HF" + answer;
  if (answer.size() < 2 || answer.find('.', 1) == std::string::npos) answer += ".BK";
  // SaveStationPicture proposes this name at the next save, so the picture can go back to its
  // frequency's file.
  if (StartsWith(answer, "FREQ") || StartsWith(answer, "HF")) k.exec.SaveName = answer;
  LoadBackup(k, InDirectory("BAKS", answer), mode);
}

void SaveStationPicture(Kivo& k) {
  const std::string proposed = k.exec.SaveName.empty() ? "BK" + Stamp(k) + ".BK" : k.exec.SaveName;
  SaveBackup(k, ChooseSaveName(k, proposed));
}

void RunDosShell(Kivo& k) {
  Screen& s = k.io.screen;
  TextPage(k.con);
  s.Locate(25, 1);
  s.Print("To return to KIVO, be sure you are in KIVO directory and type EXIT...");
  // A program started from a desktop has no terminal to give the shell.
  const int status = k.io.shell.HasTerminal() ? k.io.shell.Interactive(k.io.files.Root().string()) : -1;
  // Gives 14 pixels on 350 lines and 8 on 200 (14 x 0.5714286), as SetUpDisplay does, before the
  // rows are laid out again.
  k.con.RowHeight = 14 * k.con.Aspect;
  LayOutRows(k);
  XmtStatusLine(k);
  k.exec.MapStale = true;
  if (status < 0) StatusField(k.con, " No shell: no tty", kLightRed);
}

}  // namespace kv
