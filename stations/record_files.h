// Files of table records: the track history and the log, one record per
// line with its trailing blanks removed; the rows of hour counts a backup
// file holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stations/state.h"

namespace kv {

struct Kivo;

// Writes records[first..last] to the station file dosName (appending to
// it when append). A failure leaves the file as it was and goes to the
// error handler; false then.
bool WriteRecordFile(Kivo& k, const std::string& dosName, const std::vector<std::string>& records, int first,
                     int last, bool append);
bool WriteRecordFile(Kivo& k, const std::string& dosName, const RingTable<std::string>& records, int first,
                     int last, bool append);

// Writes the track-history buffer to HSTS\TK<stamp>.HST when logging is on
// or the save was requested, then restarts the buffer from the current
// PList records. A second save in the same minute adds to that minute's
// file rather than replacing it. A file that cannot be written keeps the
// buffer in memory (false).
bool SaveHistory(Kivo& k, bool requested);

// Hour counts in a backup file: one row per station, "h," + the
// station's call in 10 columns + "," + its count in each hour slot
// 1..hours, each followed by " ,", then " 999 " (the end mark). Station 0's
// row, named "TIME", holds the slots' hour labels.
std::string HeardCountRow(const StationTables& t, std::string_view name, int station, int hours);
// The station whose counts a row (its items between commas, the name
// first) holds: 0 for the "TIME" row, else the LList entry 1..LCount with
// that call; -1 when there is none.
int HeardCountStation(const StationTables& t, const std::vector<std::string>& items);
// Reads the counts of a row (items as above) into station's counts of
// slots 1.., up to the end mark (a value of 990 or more). A row of more
// than maxHours counts keeps its newest maxHours. Returns the number of
// slots filled.
int ReadHeardCountRow(StationTables& t, const std::vector<std::string>& items, int station, int maxHours);

}  // namespace kv
