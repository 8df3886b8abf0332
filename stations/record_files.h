// Files of table records: the track history and the log, one record per
// line with its trailing blanks removed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stations/ring_state.h"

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

}  // namespace kv
