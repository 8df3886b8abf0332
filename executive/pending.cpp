// Empty bodies of the entry points that other parts will fill in.
#include "executive/pending.h"

namespace kv {

void SetProjectionConstants(Kivo&) {}
void LoadSymbolStrings(Kivo&) {}
void LoadQueryText(Kivo&) {}
void LoadBackupAtStart(Kivo&) {}
void ShowPositionList(Kivo&) {}
void DeferredTrackedUpdate(Kivo&) {}
void MouseStep(Kivo&) {}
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
void BlinkCursor(Kivo&) {}
void RefreshNotices(Kivo&) {}
void ResetShowJust(Kivo&) {}
void RefreshViewPage(Kivo&) {}
void RestoreTnc(Kivo&) {}
void RestorePortAddresses(Kivo&) {}
void SaveBackupAtQuit(Kivo&) {}
void PositionRateQuestions(Kivo&) {}

}  // namespace kv
