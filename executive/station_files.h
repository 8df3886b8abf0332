// Backup, log and history files: the station picture saved and
// reloaded, the network copy, the beacon log and FILE DOS.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;

// A station file name in a directory (a program subdirectory, the network
// copy directory): a name that carries a drive, starts with "\" or with
// ".." keeps its own place; any other gets dir and one "\" in front (dir
// may end in its separator or not). (Every name still resolves inside the
// station directory.)
std::string InDirectory(const std::string& dir, const std::string& name);

// The lines of a backup file of the current station picture.
std::vector<std::string> BackupLines(Kivo& k);
// Writes a backup file (dosName as resolved by InDirectory), then for a
// name other than BACKUP.BK and not ending in DAT the track history and
// the log. false when nothing was written ("BAKS\NONE.BK" or an error);
// for an error why (when given) tells the file and the system's reason.
bool SaveBackup(Kivo& k, const std::string& dosName, std::string* why = nullptr);

// What a backup load found.
struct LoadReport {
  bool opened = false;
  bool ownBackup = false;  // the first station record was this station's own
  int skipped = 0;         // lines dropped: unknown, garbled or beyond a full table
};
// Reads a backup file; mode 'L' replaces the tables, 'A' adds the stations.
LoadReport LoadBackup(Kivo& k, const std::string& dosName, char mode);

// The save-name dialogue of FILE Save and quit; returns the name in BAKS.
std::string ChooseSaveName(Kivo& k, const std::string& proposed);

// Writes the ALL list to LOGS\BL<stamp>.LOG (DX<stamp> in DX mode) when
// logging is on or the save was requested. A second write in the same
// minute adds to that minute's file.
bool SaveLog(Kivo& k, bool requested);

// The backup the demo keeps its station picture in, apart from the
// operator's BACKUP.BK.
inline constexpr const char* kDemoBackupName = "DEMO.BK";

// The network copy a master station writes into the copy directory.
inline constexpr const char* kNetworkCopyName = "KIVO.DAT";

// "/B": BACKUP.BK from the backup directory; on a display station (a copy
// directory set, not the master) the network copy from that directory.
void LoadBackupAtStart(Kivo& k);
// BACKUP.BK (or the name chosen) at the end of the program, once until a
// failed save is given up (QuitSaveDone cleared). false when the save
// failed: QuitSaveError tells why.
bool SaveBackupAtQuit(Kivo& k);
// The beacon log write requested by AppendAll.
void SaveBeaconLog(Kivo& k);
// The station picture to KIVO.DAT in the copy directory.
void WriteNetworkCopy(Kivo& k);
// FILE Append (KeyCode "A") or Load ("L").
void ReloadBackup(Kivo& k);
// FILE Save.
void SaveStationPicture(Kivo& k);
// FILE DOS.
void RunDosShell(Kivo& k);

}  // namespace kv
