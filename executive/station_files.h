// Backup, log and history files: the station picture saved and
// reloaded, the network copy, the beacon log and FILE DOS.
#pragma once

namespace kv {

struct Kivo;

// "/B": BACKUP.BK from the backup directory.
void LoadBackupAtStart(Kivo& k);
// BACKUP.BK at the end of the program.
void SaveBackupAtQuit(Kivo& k);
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
