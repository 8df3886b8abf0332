// Weather, direction finding, telemetry, DX, NWS and grid-square state.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kv {

// One row of the DX prefix table: a prefix (3 characters, space padded)
// or a call-area key ("#n", "*n"), and its position in whole degrees.
struct PrefixRow {
  std::string prefix;
  int lat = 0;
  int lon = 0;  // west positive
};

// One sector of the search grid: its name, north-west corner (degrees,
// west positive) and size in quarter-degree columns and rows.
struct CapSector {
  std::string name;
  float lat = 0;
  float lon = 0;
  int columns = 0;
  int rows = 0;
};

struct ReportState {
  // Weather read-out: the PList entry shown (0 = own station).
  int WxReadoutIndex = 0;
  // The own weather station's previous decoded result (early transmission).
  std::string PrevWxResult;
  // Rain history: counts of the six 10-minute slots of the hour and of
  // the hours 0..24, with the slot and hour last written (9 = not filled).
  std::array<double, 6> RainSlots{};
  int RainSlotMark = 9;
  std::array<double, 25> RainHours{};
  int RainHourMark = 0;
  // Weather reporting stopped by a hand-entered DF bearing.
  bool WxReportingOff = false;
  // When the second-port unit was last read (seconds since midnight).
  double AuxReadTime = -1e9;
  // Second-port and weather lines that no rule of theirs decodes.
  int IgnoredLines = 0;

  // Direction finding: vehicle heading (0 = none; typed at INPUTS Heading
  // or the own GPS course), the start of a temporary bearing (0 = none)
  // and the last DF unit reading.
  float VehicleHeading = 0;
  double BeamHeadingStart = 0;
  double LastDfReading = -1e9;

  // DX mode: the remembered "User" call and the prefix table (loaded on
  // first use). The cluster mail list is PathList 1..DxListCount.
  std::string DxUserCall = "xxxx";
  std::vector<PrefixRow> Prefixes;
  bool PrefixesLoaded = false;

  // The CAP search grid (loaded on first use) and the sector holding the
  // map centre (-1 none).
  std::vector<CapSector> CapSectors;
  int CapCentreSector = -1;
};

}  // namespace kv
