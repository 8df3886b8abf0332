#include "stations/record_files.h"

#include "common/errors.h"
#include "common/program.h"
#include "common/text.h"

namespace kv {

namespace {

template <class Records>
bool WriteRecords(Kivo& k, const std::string& dosName, const Records& records, int first, int last, bool append) {
  TextWriter out(k.io.files.Resolve(dosName), append);
  for (int i = first; i <= last && i < static_cast<int>(records.size()); ++i) {
    out.WriteLine(RTrim(records[static_cast<size_t>(i)]));
  }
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

bool SaveHistory(Kivo& k, bool requested) {
  StationTables& t = k.st;
  if (t.HistCount <= 0) return true;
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
      return false;
    }
  }
  for (int i = 1; i <= t.PCount && i < static_cast<int>(t.HistBuf.size()); ++i) t.HistBuf[i] = t.PList[i];
  t.HistCount = t.PCount;
  Beep(k.con, Alert::Done);
  return true;
}

}  // namespace kv
