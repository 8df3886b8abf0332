#include "executive/station_files.h"

namespace kv {

void LoadBackupAtStart(Kivo&) {}
void SaveBackupAtQuit(Kivo&) {}
void SaveBeaconLog(Kivo&) {}
void WriteNetworkCopy(Kivo&) {}
void ReloadBackup(Kivo&) {}
void SaveStationPicture(Kivo&) {}
void RunDosShell(Kivo&) {}

}  // namespace kv
