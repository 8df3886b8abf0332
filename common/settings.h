// Settings kept in the configuration file and the start-up defaults.
//
// Every field holds its start-up default; ReadConfig overwrites what the
// configuration file holds. Flags hold -1 (on) or 0 (off) like the file
// does, so they are ints. The own PList and LList records (file lines 1
// and 2) live in the station tables, not here.
#pragma once

#include <array>
#include <string>

namespace kv {

struct Settings {
  // Identity (line 1: the first 9 characters of the own PList record).
  std::string Callsign = "NOCALL   ";

  // Line 3: map list file name.
  std::string MapListName = "MAPLIST.USA";

  // Line 4: TNC port name ("COM1:".."COM4:" or "NONE") and port-1 device.
  std::string TncPortName = "COM1:";
  std::string Port1Device = "TNC";  // the TNC type; the receive loop runs only for "TNC"
  // Line 5.
  int AeaTnc = 0;
  int KamTnc = 0;
  // Line 6.
  int TncPortInUse = -1;
  std::string TncBaud = "4800";
  int Unit600Baud = 0;  // second port at 600 bit/s, reports at the GPS interval

  // Line 7 (map centre and range) lives in MapState::ViewLat/ViewLon/ViewRange.

  // Line 8: maximum time between packets (s); below 600 becomes 1200.
  float MaxPacketInterval = 1200;

  // Line 9: digipeater path (empty on HF).
  std::string DigiPath = " VIA RELAY";

  // Line 10: a text carried over unchanged; HF flag (0 = VHF).
  std::string CarriedText;
  int HfBand = 0;

  // Line 11: GPS on the second port; second port name.
  int GpsOnAux = 0;
  std::string AuxPortName = "NONE";
  // Line 12: single-port GPS (SPM), switched single port (HSP), second port rate.
  int SinglePortGps = 0;
  int HspSwitching = 0;
  std::string AuxBaud = "4800";
  // Line 13: weather station on the second port; rain gauge counts per inch
  // (0 none, 99 remote station, 100 or 10); weather-symbol option (written,
  // skipped on reading).
  int WxOnAux = 0;
  float RainGaugeCal = 0;
  int WxSymbolOption = 0;
  // Line 14: DF unit on the second port (-1, 99 = Doppler Systems, 0 none); DFSP.
  int DfUnit = 0;
  int Dfsp = 0;
  // Line 15: street-navigation output; DeLorme map unit.
  int StreetOutput = 0;
  int DeLormeUnit = 0;
  // Line 16: grid-square mode; Space mode.
  int GridMode = 0;
  int SpaceMode = 0;
  // Line 17: GPS read interval and own-report interval with a GPS (s).
  float GpsReadInterval = 30;
  float OwnReportInterval = 540;
  // Line 18.
  int Dgps = 0;
  int Arnav = 0;
  // Line 19: five numbers carried over unchanged.
  std::array<float, 5> CarriedNumbers{0, 0, 0, 0, 0};
  // Line 20: time zone (hours, -5 = EST); PC clock on UTC; Other/BCNS filter.
  float TimeZone = -5;
  int ClockOnUtc = 0;
  int OtherBcnsFilter = -1;
  // Line 21: beeps off (Console::BeepsOff); screen saver.
  int ScreenSaver = 0;
  // Line 22: DX mode; CW speed (wpm); logging.
  int DxMode = 0;
  float CwSpeed = 15;
  int Logging = -1;
  // Line 23: DX frequency display (FREQ); DX-spot filter setting.
  int DxFreqDisplay = 0;
  float DxSpotFilter = 0;
  // Line 24: Amtor mode; magnetic variation (west negative); ground level (ft).
  int AmtorMode = 0;
  float MagVariation = 0;
  float GroundLevel = 0;
  // Line 25: the six weather settings, in file order.
  std::array<float, 6> WxSettings{999, -99, 99, 99, 0, 1024};
  // Line 26: relay alias; maximum text rows (Console::MaxRows).
  std::string RelayAlias = "RELAY";
  // Line 28: master/slave (1 master, -1 slave, 0 normal); network copy
  // period (whole seconds) and directory.
  int MasterSlave = 0;
  float CopyPeriod = 0;
  std::string CopyDir;
  // Line 29: own latitude and longitude (degrees, west positive).
  float OwnLat = 0;
  float OwnLon = 0;
  // Line 30.
  std::string AltPathName;
  float AltPathPercent = 0;
  int DeadReckoning = -1;
  int JunkFilter = 0;
  int DoubleXmit = 0;
  int GatewayFilter = 0;
  // Lines 31-42: saved digipeater paths 1..12 ("*" = free); index 0 unused.
  std::array<std::string, 13> SavedPaths{"", "*", "*", "*", "*", "*", "*",
                                         "*", "*", "*", "*", "*", "*"};
  // Lines 43-46 (saved views of keys 3, 5, 7 and 9) live in MapState::SavedViews.

  // Run-time switches that start with fixed defaults (not in the file).
  int Transmit = -1;           // "XMT": the station transmits its own reports
  int Fading = -1;             // fading of old stations on the map
  float BeaconPeriod = 120;    // status beacon period (s)
  float PositionPeriod = 30;   // position report period (s)
  int CwIdent = 0;             // CW identification
  int SpecialMode = 0;
  int AltNetMode = 0;
  int GameMode = 0;
  int MeteorScatter = 0;
  int GpsInputOff = 0;         // GPS input switched off ("| OFF ")
  int GgaUse = -1;             // GGA sentences used for fixes
  int GpsTimeSync = 0;
  int DirectFilter = 0;
  int GdInToFilter = 0;        // follows grid-square and Space mode
  int UpMode = 0;              // shown as "| UP " on the flag line
  int PositionFilter = 0;
  int FreqFileNaming = 0;      // FREQ backup file naming
  int Qrt = 0;                 // transmission suspended (F6)
  int MapListDefaultHint = 0;  // the map list in use is the distributed default (set on reading it)

  // Settings added by other subsystems
  int MetricUnits = 0;  // CONTROLS K/m: kilometres in the map's scale text
};

}  // namespace kv
