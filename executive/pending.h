// Entry points of routines that other parts of the program will provide.
// Each has an empty body in pending.cpp until its owner fills it in, so
// the start-up, the main loop and the housekeeping can call every step in
// its place from the start.
#pragma once

namespace kv {

struct Kivo;

// Start-up.
void SetProjectionConstants(Kivo& k);  // projection figures from HalfHeight and Aspect
void LoadSymbolStrings(Kivo& k);       // the symbol drawing strings
void LoadQueryText(Kivo& k);           // the query text "?KIVO?"
void LoadBackupAtStart(Kivo& k);       // "/B": BACKUP.BK from the backup directory
void ShowPositionList(Kivo& k);        // the position list screen

// Main loop.
void DeferredTrackedUpdate(Kivo& k);   // the second GPS-tracked station's waiting record
void MouseStep(Kivo& k);               // mouse position and buttons into LineBuffer
void GpsPortStep(Kivo& k);             // the GPS on its own port, or the single-port switch
void AuxUnitStep(Kivo& k);             // weather station or DF unit on the second port, DFSP
void StreetOutputStep(Kivo& k);        // the street-navigation file

// Housekeeping.
void QuietChannelStep(Kivo& k);        // quiet channel: tracked flag, DX mail-directory sort
void WriteNetworkCopy(Kivo& k);        // the station picture to KIVO.DAT in the copy directory
void NetControlStep(Kivo& k);          // net-control cycle
void BeamHeadingTimeout(Kivo& k);      // beam heading cancelled after 3 hours
void StationAlarmStep(Kivo& k);        // station alarm beeps and the G display
void TransmitScheduler(Kivo& k);       // own reports due, and the status line
void SaveBeaconLog(Kivo& k);           // the beacon log write requested by AppendAll
void ChannelLoad(Kivo& k);             // channel load figure
void SpaceModeStep(Kivo& k);           // Space mode response beacon
void MeteorScatterStep(Kivo& k);       // meteor-scatter transmission timing

// Keyboard pass.
void BlinkCursor(Kivo& k);             // the map cursor redrawn while blinking is on
void RefreshNotices(Kivo& k);          // net-control and new-bulletin notices after a key
void ResetShowJust(Kivo& k);           // the "show just" selection of the map
void RefreshViewPage(Kivo& k);         // the raw-packet view after a key

// End of program.
void RestoreTnc(Kivo& k);              // SYSTEM\RESTORE.TNC to the TNC
void RestorePortAddresses(Kivo& k);    // COM3/COM4 base addresses put back
void SaveBackupAtQuit(Kivo& k);        // BACKUP.BK

// Set-up questions of the GPS subsystem asked by the questionnaire.
void PositionRateQuestions(Kivo& k);

}  // namespace kv
