// Settings kept in the configuration file and the start-up defaults.
//
// Every field holds its start-up default; ReadConfig overwrites what the
// configuration file holds. On/off flags are bools; the file holds them
// as -1 (on) and 0 (off), and only its reader and writer translate.
// Settings with more than two values (DfUnit, MasterSlave, ...) stay
// numbers. The own PList and LList records (file lines 1 and 2) live in
// the station tables, not here.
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
  bool AeaTnc = false;
  bool KamTnc = false;
  // Line 6.
  bool TncPortInUse = true;
  std::string TncBaud = "4800";
  bool Unit600Baud = false;  // second port at 600 bit/s, reports at the GPS interval

  // Line 7 (map centre and range) lives in MapState::ViewLat/ViewLon/ViewRange.

  // Line 8: maximum time between packets (s); below 600 becomes 1200.
  float MaxPacketInterval = 1200;

  // Line 9: digipeater path (empty on HF).
  std::string DigiPath = " VIA RELAY";
  static constexpr int kSavedPathWidth = 64;

  // Line 10: a text carried over unchanged; HF flag (off = VHF).
  std::string CarriedText;
  bool HfBand = false;

  // Line 11: GPS on the second port; second port name.
  bool GpsOnAux = false;
  std::string AuxPortName = "NONE";
  // Line 12: single-port GPS (SPM), switched single port (HSP), second port rate.
  bool SinglePortGps = false;
  bool HspSwitching = false;
  std::string AuxBaud = "4800";
  // Line 13: weather station on the second port; rain gauge counts per inch
  // (0 none, 99 remote station, 100 or 10); weather-symbol option (written,
  // skipped on reading).
  bool WxOnAux = false;
  float RainGaugeCal = 0;
  bool WxSymbolOption = false;
  // Line 14: DF unit on the second port (-1, 99 = Doppler Systems, 0 none); DFSP.
  int DfUnit = 0;
  bool Dfsp = false;
  // Line 15: street-navigation output; DeLorme map unit.
  bool StreetOutput = false;
  bool DeLormeUnit = false;
  // Line 16: grid-square mode; Space mode.
  bool GridMode = false;
  bool SpaceMode = false;
  // Line 17: GPS read interval and own-report interval with a GPS (s).
  float GpsReadInterval = 30;
  float OwnReportInterval = 540;
  // Line 18.
  bool Dgps = false;
  bool Arnav = false;
  // Line 19: five numbers carried over unchanged.
  std::array<float, 5> CarriedNumbers{0, 0, 0, 0, 0};
  // Line 20: time zone (hours, -5 = EST); PC clock on UTC; Other/BCNS filter.
  float TimeZone = -5;
  bool ClockOnUtc = false;
  bool OtherBcnsFilter = true;
  // Line 21: beeps off (Console::BeepsOff); screen saver.
  bool ScreenSaver = false;
  // Line 22: DX mode; CW speed (wpm); logging.
  bool DxMode = false;
  float CwSpeed = 15;
  bool Logging = true;
  // Line 23: DX frequency display (FREQ); DX-spot filter setting.
  bool DxFreqDisplay = false;
  float DxSpotFilter = 0;
  // Line 24: Amtor mode; magnetic variation (west negative); ground level (ft).
  bool AmtorMode = false;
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
  bool DeadReckoning = true;
  bool JunkFilter = false;
  bool DoubleXmit = false;
  bool GatewayFilter = false;
  // Lines 31-42: saved digipeater paths 1..12 ("*" = free); index 0 unused.
  // Each is a two-letter name and a path, kSavedPathWidth characters at
  // most; the digipeater path (line 9) is no longer.
  std::array<std::string, 13> SavedPaths{"", "*", "*", "*", "*", "*", "*",
                                         "*", "*", "*", "*", "*", "*"};
  // Lines 43-46 (saved views of keys 3, 5, 7 and 9) live in MapState::SavedViews.
  // Line 47, written only when set: the login line a network feed on the
  // TNC port is sent on every connection.
  std::string FeedLogin;

  // Run-time switches that start with fixed defaults (not in the file).
  bool Transmit = true;        // "XMT": the station transmits its own reports
  bool Fading = true;          // fading of old stations on the map
  bool CwIdent = false;        // CW identification
  bool SpecialMode = false;
  bool AltNetMode = false;
  bool GameMode = false;
  bool MeteorScatter = false;
  bool GpsInputOff = false;    // GPS input switched off ("| OFF ")
  // GGA only: GLL and RMC ignored, each GGA echoed. Off, a GGA still makes
  // a fix whenever none is pending, so both kinds of receiver are served.
  bool GgaUse = false;
  bool GpsTimeSync = false;
  bool DirectFilter = false;
  bool GdInToFilter = false;   // follows grid-square and Space mode
  bool UpMode = true;          // own objects transmitted ("Uplnks", "| UP " on the flag line)
  bool PositionFilter = false;
  bool FreqFileNaming = false;  // FREQ backup file naming
  bool Qrt = false;            // transmission suspended (F6)
  bool MapListDefaultHint = false;  // the map list in use is the distributed default (set on reading it)

  // Settings added by other subsystems
  bool MetricUnits = false;  // CONTROLS K/m: kilometres in the map's scale text
};

}  // namespace kv
