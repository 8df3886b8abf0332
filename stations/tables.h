// The station table operations: finding, adding, deleting, counting and
// ordering the fixed-width records of the station tables.
#pragma once

#include <string>
#include <string_view>

#include "stations/state.h"

namespace kv {

struct Kivo;

// Whether symbol passes the show-just filter ("DoM" mobiles, "DoW"
// weather, else the one symbol code itself).
bool FilterMatch(const std::string& symbol, const std::string& filter);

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
// Whether an hour slot is to be opened: none is open yet (HourSlot 0), or
// the receive stamp's hour differs from the label of the current slot.
bool NewHourDue(const Kivo& k);
// NewHour when one is due.
void CheckHour(Kivo& k);
// Copies PList entry index into the track-history buffer (flushing a
// full buffer first).
void LogHistory(Kivo& k, int index);
// The "Track Memory is N% full." figure: the share of the history buffer
// in use, rounded down (half the count for the classic 200 records).
int TrackMemoryPercent(const Kivo& k);
// Sorts LList and PList entries 1..count by time received.
void OrderLists(Kivo& k);
// Empties the tables, keeping index 0 of both lists.
void ZeroMem(Kivo& k);
// Column 18, the symbol and the position of any position record.
RecordPos RecordPosition(std::string_view record);
// Refreshes ReceiveStamp and ReportPrefix from the clock.
void TimeStamp(Kivo& k);
// The time-heard text: DDHHMM and one space.
std::string TimeHeard(const Kivo& k);
// Appends TimeHeard(k) to out.
void AppendTimeHeard(std::string& out, const Kivo& k);
// The symbol of a report without one, for PList entry index: the own
// symbol, the symbol of its SSID, or one its latest text names.
std::string SymbolBySsid(const Kivo& k, int index);

}  // namespace kv
