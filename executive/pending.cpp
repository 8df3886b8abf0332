// Empty bodies of the entry points that other parts will fill in.
#include "executive/pending.h"

namespace kv {

// Supplies do-nothing definitions for routines declared in pending.h, so that their callers link
// and run with these steps having no effect. The bodies leave the Kivo object untouched and ignore
// their other arguments, so the order of calls does not matter here. A routine that gets a real
// body elsewhere must lose its line here, since two definitions would clash at link time.
void LoadSymbolStrings(Kivo&) {}
void LoadQueryText(Kivo&) {}
void LoadBackupAtStart(Kivo&) {}
void ShowPositionList(Kivo&) {}
void DeferredTrackedUpdate(Kivo&) {}
void GpsPortStep(Kivo&) {}
void AuxUnitStep(Kivo&) {}
void StreetOutputStep(Kivo&) {}
void QuietChannelStep(Kivo&) {}
void WriteNetworkCopy(Kivo&) {}
void NetControlStep(Kivo&) {}
void BeamHeadingTimeout(Kivo&) {}
void StationAlarmStep(Kivo&) {}
void TransmitScheduler(Kivo&) {}
void SaveBeaconLog(Kivo&) {}
void ChannelLoad(Kivo&) {}
void SpaceModeStep(Kivo&) {}
void MeteorScatterStep(Kivo&) {}
void RefreshViewPage(Kivo&) {}
void RestoreTnc(Kivo&) {}
void SaveBackupAtQuit(Kivo&) {}
void PositionRateQuestions(Kivo&) {}
void ShowAllList(Kivo&) {}
void BulletinPage(Kivo&) {}
void ShowDigipeaterPage(Kivo&) {}
void ShowHeardLog(Kivo&) {}
void ShowLatestList(Kivo&) {}
void ShowViewPage(Kivo&) {}
void ListPage(Kivo&, int) {}
void ListHomeSelect(Kivo&) {}
void MoveListSelection(Kivo&, int, int) {}
void ListCommands(Kivo&) {}
void StationMenu(Kivo&) {}
void HookAtCursor(Kivo&) {}
void HookStation(Kivo&, int) {}
void MoveHookedStation(Kivo&) {}
// Must return a value: false tells the caller that nothing was removed.
bool KillOrDeleteHooked(Kivo&) { return false; }
void AddObject(Kivo&) {}
void FindStation(Kivo&) {}
void EraseOwnMessages(Kivo&) {}
void KillOldMessages(Kivo&) {}
void ShowStationMessages(Kivo&) {}
void EnterMessage(Kivo&) {}
void ShowTrafficPage(Kivo&) {}
void EraseBulletins(Kivo&) {}
void BulletinNotice(Kivo&) {}
void TransmitCycle(Kivo&) {}
void SendBeaconNow(Kivo&) {}
void SendMessagesNow(Kivo&) {}
void SendPositionNow(Kivo&) {}
void SendOwnObjectsNow(Kivo&) {}
// The parameter types must match the header exactly; a different type would define an overload and
// leave the declared function without a body.
void SendPacket(Kivo&, const std::string&, int) {}
void EnterBeaconText(Kivo&) {}
void EnterHeading(Kivo&) {}
void EnterOwnPosition(Kivo&) {}
void EnterDigiPath(Kivo&) {}
void SelectDigiPath(Kivo&) {}
void TncTerminal(Kivo&) {}
void HspTerminal(Kivo&) {}
void SendQuery(Kivo&) {}
void SendCw(Kivo&, const std::string&) {}
void ForceGpsRead(Kivo&) {}
void SendDeLormePosition(Kivo&) {}
void ReplayTrackFile(Kivo&) {}
void ReplayStationTrack(Kivo&) {}
void ReloadBackup(Kivo&) {}
void RunDosShell(Kivo&) {}
void SaveStationPicture(Kivo&) {}
// The braces build an empty string, which matches none of the named answers such as "SAVE".
std::string SetupMenu(Kivo&) { return {}; }
void HelpMenu(Kivo&) {}
void ScrollHelp(Kivo&, int) {}
void TextViewer(Kivo&, const std::string&, int) {}
void NextWeatherStation(Kivo&) {}
void WxCommandsMenu(Kivo&) {}
void PhgEntry(Kivo&) {}
void DfBearingEntry(Kivo&) {}
void PlotDfStations(Kivo&) {}
void FadeDfPlot(Kivo&) {}
void PlotRangeRings(Kivo&) {}
void PlotHeardStations(Kivo&, bool) {}
void PlotCapGrid(Kivo&) {}
void PlotGridSquares(Kivo&) {}
void TelemetryPage(Kivo&) {}
void DxSpotList(Kivo&) {}
void DxSpotFilter(Kivo&) {}

}  // namespace kv
