// The station tables: fixed-width text records allocated once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

constexpr int kPRecordWidth = 80;   // PList, PathList, HistBuf, TrafficRing, BltnList
constexpr int kLRecordWidth = 120;  // LList, AllLog
constexpr int kHourSlots = 26;      // HeardCounts slots 0..25
constexpr int kHistRecords = 200;   // HistBuf 0..199
constexpr int kRingRecords = 25;    // TrafficRing and BltnList 0..24
constexpr int kViewRingSlots = 15;  // ViewRing 0..14, slots 0..12 used

struct StationTables {
  // Dimensioned at start-up from the table sizes (PList 0..size+1).
  std::vector<std::string> PList;      // 80 columns; 0 = own station
  std::vector<float> MarkFlag;         // parallel to PList
  std::vector<float> XmitTime;         // 0..size, parallel to PList
  std::vector<float> XmitRate;         // 0..size, parallel to PList
  std::vector<std::string> LList;      // 120 columns; 0 = own station
  std::vector<std::string> PathList;   // 80 columns, parallel to LList
  std::vector<std::string> AllLog;     // 120 columns
  std::vector<std::vector<int16_t>> HeardCounts;  // [hour slot][station 0..size]
  std::vector<std::string> HistBuf;    // 80 columns
  std::vector<std::string> TrafficRing;
  std::vector<std::string> BltnList;
  std::vector<std::string> ViewRing;
  std::string WorkRec;                 // the record being built

  int PCount = 0;
  int LCount = 0;
  int AllCount = 0;
  int HourSlot = 0;
  int HistCount = 0;
  int TrafficPos = 0;
  int BltnCount = 0;        // bulletins stored in BltnList 1..23, sorted
  bool NewBulletin = false; // a bulletin arrived that the page has not shown
  int BltnGap = 0;          // separator lines on the last bulletin page that had them

  // The list pages: the first line shown of each table, the last line of
  // the page shown, and the selection marker.
  int PStart = 0;
  int LStart = 0;           // LATEST, HEARD LOG and DIGIPEATERS share it
  int AllStart = 0;
  int DxListStart = 0;
  int DxListCount = 0;
  int ListEnd = 0;
  float ListCursorY = 0;
  int ListCursorX = 131;
  int ListStep = 0;
  int ViewPos = 0;

  int PM = -1;  // PList index being processed
  int LM = -1;  // LList index being processed

  // Indexes the table operations keep valid (-1 = none).
  int TrackedIndex = -1;
  int AlarmIndex = -1;
  int SecondGpsIndex = -1;
  // The alarm station's record changed: the main loop sounds the alarm
  // and hooks the station.
  bool AlarmRaised = false;
  bool AlarmShown = false;  // the raised alarm has centred the map once
  // Screen centre of the ring around the station last shown (-1: none).
  int HookRingX = -1;
  int HookRingY = -1;

  // Receive stamp DDHHMM and the report prefix "@DDHHMMz" (or "/"),
  // refreshed by TimeStamp.
  std::string ReceiveStamp = "000000";
  std::string ReportPrefix = "@000000/";
  double StampKey = -1;   // minute and settings the stamps were made for
  float StampZone = 0;

  // ALL list save mark: the text of the last line written to the beacon
  // log; AppendAll asks for a log write before unsaved lines scroll out.
  std::string AllSaveMark;
  bool BeaconLogSaveDue = false;

  // The list screens show the LATEST list (else the POSITIONS list).
  bool ListLatest = true;

  // Capacities derived from the table sizes.
  int PSize = 79;        // a PList count of PSize or more drops entry 1
  int LSize = 79;
  int AllTop = 80;       // top index of AllLog
  int HistTop = 199;     // top index of HistBuf
};

}  // namespace kv
