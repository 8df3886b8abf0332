// Entry points of routines that other parts of the program will provide.
// Each has an empty body in pending.cpp until its owner fills it in, so
// the start-up, the main loop and the housekeeping can call every step in
// its place from the start.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Start-up.
void LoadSymbolStrings(Kivo& k);       // the symbol drawing strings
void LoadQueryText(Kivo& k);           // the query text "?KIVO?"
void LoadBackupAtStart(Kivo& k);       // "/B": BACKUP.BK from the backup directory
void ShowPositionList(Kivo& k);        // the position list screen

// Main loop.
void DeferredTrackedUpdate(Kivo& k);   // the second GPS-tracked station's waiting record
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
void RefreshViewPage(Kivo& k);         // the raw-packet view after a key

// End of program.
void RestoreTnc(Kivo& k);              // SYSTEM\RESTORE.TNC to the TNC
void SaveBackupAtQuit(Kivo& k);        // BACKUP.BK

// Set-up questions of the GPS subsystem asked by the questionnaire.
void PositionRateQuestions(Kivo& k);

// Keyboard commands and menus: the parts they open.
// List screens.
void ShowAllList(Kivo& k);             // A: the ALL list (AllLog)
void BulletinPage(Kivo& k);            // B: the bulletin page
void ShowDigipeaterPage(Kivo& k);      // D without a hooked station
void ShowHeardLog(Kivo& k);            // H: the heard log
void ShowLatestList(Kivo& k);          // L, >: the LATEST screen
void ShowViewPage(Kivo& k);            // V: the raw-packet view
void ListPage(Kivo& k, int lines);     // PgUp/PgDn on a list page: lines back (-) or on (+)
void ListHomeSelect(Kivo& k);          // Home on a list page: the line under the cursor on the map
void MoveListSelection(Kivo& k, int down, int right);  // arrows on a list page (units)
void ListCommands(Kivo& k);            // Enter on an LS page: the L-list command prompt
// Hooking and objects.
void StationMenu(Kivo& k);             // Enter on the POSITIONS page
void HookAtCursor(Kivo& k);            // Enter on the map
void HookStation(Kivo& k, int index);  // hook PList entry index and show its details
void MoveHookedStation(Kivo& k);       // Ins: the hooked station to the cursor (object editor)
bool KillOrDeleteHooked(Kivo& k);      // D with a hooked station; true when something was removed
void AddObject(Kivo& k);               // INPUTS AddOBJ
void FindStation(Kivo& k);             // OPERATIONS Find
// Messages and bulletins.
void EraseOwnMessages(Kivo& k);        // E
void KillOldMessages(Kivo& k);         // K without a hooked own object
void ShowStationMessages(Kivo& k);     // R: messages to and from this station
void EnterMessage(Kivo& k);            // S, F2
void ShowTrafficPage(Kivo& k);         // T: the mail page
void EraseBulletins(Kivo& k);          // Alt-E on the bulletin page
void BulletinNotice(Kivo& k);          // "NEW BULLETIN!" after a key
// Own reports and the TNC (KeyCode "X" forces the transmission).
void TransmitCycle(Kivo& k);           // XMT All
void SendBeaconNow(Kivo& k);           // XMT Beacon
void SendMessagesNow(Kivo& k);         // XMT Messages, bUlletin
void SendPositionNow(Kivo& k);         // XMT Posit
void SendOwnObjectsNow(Kivo& k);       // XMT Objects
void SendPacket(Kivo& k, const std::string& text, int packetClass);
void EnterBeaconText(Kivo& k);         // Alt-B
void EnterHeading(Kivo& k);            // INPUTS Heading
void EnterOwnPosition(Kivo& k);        // INPUTS My-pos
void EnterDigiPath(Kivo& k);           // U, OPERATIONS UnprotoVIA
void SelectDigiPath(Kivo& k);          // OPERATIONS Digipath
void TncTerminal(Kivo& k);             // OPERATIONS COMM: the TNC
void HspTerminal(Kivo& k);             // OPERATIONS COMM: the TNC with the GPS switch
void SendQuery(Kivo& k);               // OPERATIONS Query
void SendCw(Kivo& k, const std::string& text);  // CW COMMANDS Test
// GPS, tracks and replay.
void ForceGpsRead(Kivo& k);            // F8
void SendDeLormePosition(Kivo& k);     // the current station to a DeLorme unit
void ReplayTrackFile(Kivo& k);         // FILE Replay
void ReplayStationTrack(Kivo& k);      // OPERATIONS ReplayTrks
// Files, set-up and help.
void ReloadBackup(Kivo& k);            // FILE Append (KeyCode "A") or Load ("L")
void RunDosShell(Kivo& k);             // FILE DOS
void SaveStationPicture(Kivo& k);      // FILE Save
std::string SetupMenu(Kivo& k);        // Alt-S; its answer ("SAVE", "DoPos" ...)
void HelpMenu(Kivo& k);                // ?, F1
void ScrollHelp(Kivo& k, int entries); // Up/Down while the on-screen help is shown
void TextViewer(Kivo& k, const std::string& file, int mode);
// Special reports.
void NextWeatherStation(Kivo& k);      // N
void WxCommandsMenu(Kivo& k);          // W
void PhgEntry(Kivo& k);                // INPUTS PwrHtGain
void DfBearingEntry(Kivo& k);          // INPUTS DF
void PlotDfStations(Kivo& k);          // PLOTS DF
void FadeDfPlot(Kivo& k);              // PLOTS FadeDF
void PlotRangeRings(Kivo& k);          // PLOTS RngRngs
void PlotHeardStations(Kivo& k, bool heard);  // PLOTS Heard / NotHrd
void PlotCapGrid(Kivo& k);             // PLOTS CAP
void PlotGridSquares(Kivo& k);         // PLOTS GridSq
void TelemetryPage(Kivo& k);           // Alt-T
void DxSpotList(Kivo& k);              // Alt-A
void DxSpotFilter(Kivo& k);            // Alt-F

}  // namespace kv
