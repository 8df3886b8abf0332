/*
 * Lists the latest stations' positions as text lines and replaces STREETS.GPS with them.
 * StreetLines builds the lines, WriteStreets stores them, and its two callers differ in timing:
 * one waits for the interval, the other writes at once. Both then set LastGpsReadTime, so an
 * immediate write also postpones the next timed one.
 */
#include "navigation/street_output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr int kStreetStations = 50;  // the latest entries written
constexpr Field kLatColumns{1, 14};
constexpr Field kLonColumns{15, 14};

}  // namespace

std::vector<std::string> StreetLines(const Kivo& k) {
  const StationTables& t = k.st;
  std::vector<std::string> lines;
  const int last = std::min(t.PCount, static_cast<int>(t.PList.size()) - 1);
  // PCount serves as the last index, not as a count: with 120, entries 71 to 120 are read, 50 in
  // all.
  for (int i = std::max(0, last - (kStreetStations - 1)); i <= last; ++i) {
    const std::string& rec = t.PList[i];
    const RecordPos pos = RecordPosition(rec);
    if (pos.lat == 0 || pos.lon == 0) continue;
    std::string line = Pad(NumText(pos.lat) + " ", kLatColumns.len) + Pad(NumText(-pos.lon) + " ", kLonColumns.len);
    lines.push_back(line + " Type" + Mid(rec, plist::Symbol) + " " + Mid(rec, plist::CallSign));
  }
  return lines;
}

void WriteStreets(Kivo& k) {
  NoticeField(k.con, "*** outputing STREETS.GPS ***", kLightCyan);
  const std::filesystem::path temp = k.io.files.Resolve("temp.pos");
  {
    TextWriter out(temp);
    if (!out.IsOpen()) return;
    for (const std::string& line : StreetLines(k)) out.WriteLine(line);
    if (!out.Close()) return;
  }
  std::error_code ec;
  std::filesystem::rename(temp, k.io.files.Resolve("STREETS.GPS"), ec);
}

void StreetOutputStep(Kivo& k) {
  if (!k.cfg.StreetOutput) return;
  const double now = k.io.clock.Timer();
  // The absolute difference also covers a clock that has gone back: 86390 stored and 5 now give
  // 86385, so writing goes on.
  if (std::fabs(now - k.radio.LastGpsReadTime) <= k.cfg.GpsReadInterval) return;
  WriteStreets(k);
  k.radio.LastGpsReadTime = now;
}

void WriteStreetFile(Kivo& k) {
  WriteStreets(k);
  k.radio.LastGpsReadTime = k.io.clock.Timer();
}

}  // namespace kv
