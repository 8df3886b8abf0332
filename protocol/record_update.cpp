#include "protocol/record_update.h"

#include <algorithm>

#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "map/plot.h"
#include "map/render.h"
#include "navigation/street_output.h"
#include "protocol/report_formats.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

void UpdateRecord(Kivo& k) {
  StationTables& t = k.st;
  const int n = t.PM;
  if (n < 0 || n > t.PCount || n >= static_cast<int>(t.PList.size())) return;
  // Entries are read through the const table; only the store below
  // writes one (and has it re-filed).
  const KeyedRecords& records = t.PList;
  std::string& r = t.UpdateRec;
  r.assign(t.WorkRec);
  r.resize(kPRecordWidth, ' ');
  const std::string_view report = MidView(r, Through(plist::ReportType, plist::Position));
  if (std::any_of(report.begin(), report.end(), [](char c) { return c == '%' || c == '&'; })) return;

  const float moved = MovedTest(k, r, records[n], n);
  const bool onMap = k.exec.PageName == page::Map;
  const std::string& filter = k.map.plot.ShowJust;
  float range = 0;
  if (onMap) DrwUnit(k, range, records[n], t.MarkFlag[n], filter, 0, 2);
  const int state = CharCode(records[n], plist::ReportType.col);
  // The new record goes in by exchanging buffers; UpdateRec keeps the old.
  if (!(k.cfg.MasterSlave != 0 && (state == '_' || state == '+'))) t.PList[n].swap(r);
  if (moved == 2.0f) LogHistory(k, n);
  // The tracked station keeps the map following it.
  if (onMap && n == t.TrackedIndex) {
    const RecordPos pos = RecordPosition(records[n]);
    if (AutoTrack(k, pos.lat, pos.lon, false)) RedrawMap(k);
  }
  range = 0;
  if (onMap) DrwUnit(k, range, records[n], t.MarkFlag[n], filter, 0, 1);
  ListLineUpdate(k, records[n], " Pos");
  if (k.cfg.StreetOutput) WriteStreetFile(k);
}

void ApplyRecordUpdates(Kivo& k) {
  StationTables& t = k.st;
  ProtocolState& p = k.proto;
  if (p.DisplacedIndex < 0 && !p.Ln2Flag) {
    if (t.PM >= 0 && p.PositionUpdated) UpdateRecord(k);
    return;
  }
  const int decodedIndex = t.PM;
  // The decoded line's record waits in a kept buffer.
  std::string& decoded = t.DecodedRec;
  decoded.swap(t.WorkRec);
  if (p.DisplacedIndex >= 0) {
    t.PM = p.DisplacedIndex;
    t.WorkRec = p.DisplacedRec;
    p.DisplacedIndex = -1;
    UpdateRecord(k);
  }
  if (p.Ln2Flag) {
    t.PM = p.Ln2Index;
    t.WorkRec = p.Ln2Rec;
    p.Ln2Flag = false;
    UpdateRecord(k);
  }
  t.PM = decodedIndex;
  t.WorkRec.swap(decoded);
  if (t.PM >= 0 && p.PositionUpdated) UpdateRecord(k);
}

}  // namespace kv
