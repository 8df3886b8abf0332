// The station tables: fixed-width text records allocated once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct Kivo;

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

// One position read from a record (RecordPosition).
struct RecordPos {
  std::string type;    // column 18
  std::string symbol;  // column 44
  float lat = 0;       // north positive
  float lon = 0;       // west positive
};

// Allocates every table for the program's table sizes (once, at start-up).
// Sizes below 3 are raised to 3 so that the tables always hold index 0
// and at least one station.
void CreateTables(Kivo& k);

// The 10-character lookup key of a call: padded with spaces or cut.
std::string CallKey(std::string_view call);

// Sets PM (LM) to the first index 0..PCount (0..LCount) whose record
// starts with key, or to -1.
void FindP(Kivo& k, std::string_view key);
void FindL(Kivo& k, std::string_view key);
// Append an entry for key (dropping entry 1 when the table is full) and
// set PM (LM) to it.
void AddP(Kivo& k, std::string_view key);
void AddL(Kivo& k, std::string_view key);
// Removes PList entry i; false when refused (an own object at index 2 or
// above) or when i is not a station entry.
bool DeleteP(Kivo& k, int i);
// Appends a 120-column record to the ALL list (the latest AllTop - 1 kept).
void AppendAll(Kivo& k, std::string_view record);
// Counts one packet for station LM in the current hour slot (at most 99).
void CountHeard(Kivo& k);
// Opens the next hour slot, labelled with the receive stamp's hour.
void NewHour(Kivo& k);
// The housekeeping test: NewHour when the receive stamp's hour differs
// from the label of the current slot.
void CheckHour(Kivo& k);
// Copies PList entry index into the track-history buffer (flushing a
// full buffer first).
void LogHistory(Kivo& k, int index);
// "Track Memory is N% full." figure.
int TrackMemoryPercent(const Kivo& k);
// Sorts LList and PList entries 1..count by time received.
void OrderLists(Kivo& k);
// Empties the tables, keeping index 0 of both lists.
void ZeroMem(Kivo& k);
// Column 18, the symbol and the position of any position record.
RecordPos RecordPosition(std::string_view record);
// Refreshes ReceiveStamp and ReportPrefix from the clock.
void TimeStamp(Kivo& k);

}  // namespace kv
