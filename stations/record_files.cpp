/*
 * Writes table records as text lines and converts hour counts to and from the comma-separated rows
 * of a backup. Both WriteRecordFile forms share one template, which SaveHistory uses before
 * refilling the history buffer from PList. When a row is read back, HeardCountStation supplies the
 * station index that ReadHeardCountRow needs to store the counts.
 */
#include "stations/record_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/errors.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

template <class Records>
bool WriteRecords(Kivo& k, const std::string& dosName, const Records& records, int first, int last, bool append) {
  TextWriter out(k.io.files.Resolve(dosName), append);
  for (int i = first; i <= last && i < static_cast<int>(records.size()); ++i) {
    out.WriteLine(RTrim(records[static_cast<size_t>(i)]));
  }
  // Results are not checked line by line; Close gives the one verdict for the whole file.
  if (out.Close()) return true;
  ReportFileError(k.con, ErrorFieldsOf(k.exec), dosName, out.Error(), true);
  return false;
}

}  // namespace

bool WriteRecordFile(Kivo& k, const std::string& dosName, const std::vector<std::string>& records, int first,
                     int last, bool append) {
  return WriteRecords(k, dosName, records, first, last, append);
}

bool WriteRecordFile(Kivo& k, const std::string& dosName, const RingTable<std::string>& records, int first,
                     int last, bool append) {
  return WriteRecords(k, dosName, records, first, last, append);
}

namespace {

// A count row ends at the first value of this or more.
constexpr int kRowEnd = 990;

// A count of a row; a garbled one counts nothing.
int CountValue(std::string_view text) {
  const std::string t(TrimBlanks(text));
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an old value would spoil the test. Text
  // left after the number, as in "12x", makes the count 0.
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size() || errno != 0 || !std::isfinite(v)) return 0;
  // Limiting before the cast keeps a huge value within int, while the upper limit still lets the
  // 999 end mark through.
  return static_cast<int>(std::clamp(v, -99.0, 1e6));
}

}  // namespace

std::string HeardCountRow(const StationTables& t, std::string_view name, int station, int hours) {
  std::string line = "h," + Pad(name, llist::Call.len) + ",";
  for (int s = 1; s <= hours && s < static_cast<int>(t.HeardCounts.size()); ++s) {
    const auto& slot = t.HeardCounts[static_cast<size_t>(s)];
    // A missing count is written as 0, because the place in the row tells the hour.
    line += NumText(station < static_cast<int>(slot.size()) ? slot[static_cast<size_t>(station)] : 0) + " ,";
  }
  return line + " 999 ";
}

int HeardCountStation(const StationTables& t, const std::vector<std::string>& items) {
  if (items.empty()) return -1;
  const std::string_view name = TrimBlanks(items[0]);
  if (name == "TIME") return 0;
  if (name.empty()) return -1;
  // By the call, not by the place in the file: loading another station's
  // backup puts its own station first, and full tables drop stations.
  const int i = t.LList.Find(CallKey(name), t.LCount);
  // Entry 0 is refused because its counts are the hour labels, which a station's row must not
  // overwrite.
  return i >= 1 ? i : -1;
}

int ReadHeardCountRow(StationTables& t, const std::vector<std::string>& items, int station, int maxHours) {
  std::vector<int> values;
  for (size_t i = 1; i < items.size(); ++i) {
    const int v = CountValue(items[i]);
    if (v >= kRowEnd) break;
    values.push_back(v);
  }
  // The newest hours are the last ones of the row.
  const size_t kept = std::min(values.size(), static_cast<size_t>(std::max(maxHours, 0)));
  // With 30 values and maxHours 24, first is 6, so values 6 to 29 go to slots 1 to 24.
  const size_t first = values.size() - kept;
  for (size_t n = 0; n < kept && n + 1 < t.HeardCounts.size(); ++n) {
    auto& slot = t.HeardCounts[n + 1];
    // A station of -1 stores nothing, yet the row's kept length is still returned.
    if (station >= 0 && station < static_cast<int>(slot.size())) {
      slot[static_cast<size_t>(station)] = static_cast<int16_t>(std::clamp(values[first + n], -99, 99));
    }
  }
  return static_cast<int>(kept);
}

bool SaveHistory(Kivo& k, bool requested) {
  StationTables& t = k.st;
  if (t.HistCount <= 0) return true;
  // With logging off and no request, no file is written but the buffer still restarts below.
  if (k.cfg.Logging || requested) {
    const std::string name = "TK" + t.ReceiveStamp + ".HST";
    if (!k.con.Dozing) {
      k.io.screen.Locate(k.con.Rows - 2, 25);
      k.io.screen.Print(" Saving " + name);
    }
    const std::string dosName = "HSTS\\" + name;
    if (!WriteRecordFile(k, dosName, t.HistBuf, 1, t.HistCount, k.io.files.Exists(dosName))) {
      if (!k.con.Dozing) {
        k.io.screen.Locate(k.con.Rows - 2, 25);
        k.io.screen.Print(" Track kept in memory   ");
      }
      // Leaving before the refill keeps HistBuf and HistCount intact, so a later save can write
      // the same records.
      return false;
    }
  }
  // Overwrites the saved records, so it must follow the write. Entry 0 is left out, as it is in
  // the file.
  for (int i = 1; i <= t.PCount && i < static_cast<int>(t.HistBuf.size()); ++i) t.HistBuf[i] = t.PList[i];
  t.HistCount = t.PCount;
  Beep(k.con, Alert::Done);
  return true;
}

}  // namespace kv
