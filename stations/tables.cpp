#include "stations/tables.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/console.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_files.h"
#include "stations/record_layout.h"

namespace kv {

namespace {

// Columns 18-51 of a new entry: no time stamp, the zero position, the
// primary table, symbol "/" and course and speed 000/000.
constexpr std::string_view kNewPositionTail = "@******/0000.00N/00000.00W/000/000";
static_assert(kNewPositionTail.size() == Through(plist::ReportType, plist::CourseSpeed).len);
static_assert(plist::Width == kPRecordWidth && llist::Width == kLRecordWidth && pathlist::Width == kPRecordWidth);

// Two-digit text with a leading zero (the value taken modulo 100).
std::string TwoDigits(int v) {
  if (v < 0) v = -v;
  v %= 100;
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + v / 10);
  s[1] = static_cast<char>('0' + v % 10);
  return s;
}

// A new entry of PList or LList (both start with the key, the time heard
// and a space): rec becomes those, then text, padded to width, in its own
// storage (key and text never look into the tables).
void NewEntry(std::string& rec, std::string_view key, std::string_view stamp, std::string_view text, int width) {
  static_assert(plist::Call.len == llist::Call.len && plist::TimeHeard.len == llist::TimeHeard.len);
  AssignPadded(rec, key, plist::Call.len);
  AppendPadded(rec, stamp, plist::TimeHeard.len);
  rec += ' ';
  rec += text;
  rec.resize(static_cast<size_t>(width), ' ');
}

void RefuseOwnObjectDelete(Kivo& k) {
  InputRow(k.con);
  k.io.screen.Print("KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
  FrameRow(k.con, k.con.Rows - 2, kLightRed);
  Beep(k.con, Alert::Warning);
  Delay(k.con, 3);
}

}  // namespace

void CreateTables(Kivo& k) {
  StationTables& t = k.st;
  const int p = std::max(3, k.sizes.pListSize);
  const int l = std::max(3, k.sizes.lListSize);
  t.PSize = p;
  t.LSize = l;
  t.AllTop = l + 1;
  // The history buffer must hold a copy of every station after a flush
  // plus room to grow: 120 records (the classic 200-record buffer for 79
  // stations), and in a large table nearly a table's worth, so that the
  // reseeding copy of a flush costs about a record per record logged.
  t.HistTop = std::max(kHistRecords - 1, p + std::max(120, p - 180));

  // The rings span the entries a full table's drop of entry 1 moves:
  // 1..PSize of the position table and its arrays, 1..LSize of the latest
  // table, its paths and counts, 1..AllTop-1 of the ALL list.
  const size_t ps = static_cast<size_t>(p), ls = static_cast<size_t>(l);
  t.PList.assign(ps + 2, Spaces(kPRecordWidth), ps);
  t.MarkFlag.assign(ps + 2, 0.0f, ps);
  t.XmitTime.assign(ps + 1, 0.0f, ps);
  t.XmitRate.assign(ps + 1, 0.0f, ps);
  t.LList.assign(ls + 2, Spaces(kLRecordWidth), ls);
  t.PathList.assign(ls + 2, Spaces(kPRecordWidth), ls);
  t.AllLog.assign(ls + 2, Spaces(kLRecordWidth), static_cast<size_t>(t.AllTop) - 1);
  t.HeardCounts.assign(kHourSlots, RingTable<int16_t>());
  for (auto& slot : t.HeardCounts) slot.assign(ls + 1, 0, ls);
  t.HistBuf.assign(t.HistTop + 1, Spaces(kPRecordWidth));
  t.TrafficRing.assign(kRingRecords, Spaces(kPRecordWidth));
  t.BltnList.assign(kRingRecords, Spaces(kPRecordWidth));
  t.ViewRing.assign(kViewRingSlots, std::string());
  t.WorkRec.clear();
  t.PCount = t.LCount = t.AllCount = t.HourSlot = t.HistCount = 0;
  t.TrafficPos = t.ViewPos = 0;
  t.PM = t.LM = -1;
  t.TrackedIndex = t.AlarmIndex = t.SecondGpsIndex = -1;
}

std::string CallKey(std::string_view call) { return Pad(call, plist::Call.len); }

void FindP(Kivo& k, std::string_view key) { k.st.PM = k.st.PList.Find(key, k.st.PCount); }

void FindL(Kivo& k, std::string_view key) { k.st.LM = k.st.LList.Find(key, k.st.LCount); }

void AddP(Kivo& k, std::string_view key) {
  StationTables& t = k.st;
  t.PCount += 1;
  if (t.PCount >= t.PSize) {
    t.PCount = t.PSize;
    DeleteP(k, 1);  // entry 1 is never refused
  }
  t.PM = t.PCount;
  NewEntry(t.PList[t.PM], key, t.ReceiveStamp, kNewPositionTail, kPRecordWidth);
  t.MarkFlag[t.PM] = 0;
  t.XmitTime[t.PM] = 0;
  t.XmitRate[t.PM] = 8;
  k.proto.HeardTag = "Add:";
}

bool DeleteP(Kivo& k, int i) {
  StationTables& t = k.st;
  if (i < 1 || i > t.PCount) return false;
  if (Mid(t.PList[i], plist::ReportType) == "+" && i != 1) {
    RefuseOwnObjectDelete(k);
    return false;
  }
  t.PCount -= 1;
  // Entries i+1..PCount+1 move down one place (rotating the records moves
  // their buffers instead of copying the text).
  // The drop of entry 1 from a full table steps the rings.
  const size_t from = static_cast<size_t>(i), top = static_cast<size_t>(t.PCount) + 1;
  t.PList.Rotate(from, from + 1, top + 1);
  t.MarkFlag.CopyDown(from, top);
  const size_t arrays = std::min(top, t.XmitTime.size() - 1);
  t.XmitTime.CopyDown(from, arrays);
  t.XmitRate.CopyDown(from, arrays);
  // The vacated top entry no longer belongs to any station.
  t.PList[t.PCount + 1].assign(kPRecordWidth, ' ');
  t.MarkFlag[t.PCount + 1] = 0;

  auto follow = [i](int& idx) {
    if (idx == i) idx = -1;
    else if (idx > i) idx -= 1;
  };
  follow(t.TrackedIndex);
  follow(t.AlarmIndex);
  // A second GPS stream whose station is gone must not feed the next one.
  if (t.SecondGpsIndex == i) {
    t.SecondGpsIndex = -1;
  } else if (t.SecondGpsIndex > i) {
    t.SecondGpsIndex -= 1;
    if (t.SecondGpsIndex == 0) t.SecondGpsIndex = -1;
  }
  k.exec.HookedIndex = -1;
  if (t.PM == i) t.PM = -1;
  else if (t.PM > i) t.PM -= 1;
  return true;
}

void AddL(Kivo& k, std::string_view key) {
  StationTables& t = k.st;
  std::string_view text = "NEW";
  if (k.proto.HeardTag == "DX") {
    text = "DXcluster user";
  } else {
    k.proto.HeardTag = "Add:";
  }
  t.LCount += 1;
  if (t.LCount >= t.LSize) {
    t.LCount = t.LSize - 1;
    const bool dx = k.cfg.DxMode;
    // Entries 2..LSize move down to 1..LSize-1; entry 1 is lost (a step
    // of each ring).
    const size_t size = static_cast<size_t>(t.LSize);
    t.LList.Rotate(1, 2, size + 1);
    t.LList[size].assign(kLRecordWidth, ' ');
    if (!dx) {
      t.PathList.Rotate(1, 2, size + 1);
      t.PathList[size].assign(kPRecordWidth, ' ');
    }
    for (int s = 1; s <= t.HourSlot && s < kHourSlots; ++s) {
      // Counts 2..LSize move to 1..LSize-1. The entry that takes the new
      // station, LCount, starts from no counts.
      auto& slot = t.HeardCounts[s];
      slot.CopyDown(1, size);
      slot[static_cast<size_t>(t.LCount)] = 0;
    }
  }
  t.LM = t.LCount;
  NewEntry(t.LList[t.LM], key, t.ReceiveStamp, text, kLRecordWidth);
  t.PathList[t.LM].assign(kPRecordWidth, ' ');
}

void AppendAll(Kivo& k, std::string_view record) {
  StationTables& t = k.st;
  t.AllCount += 1;
  if (t.AllCount >= t.AllTop) {
    t.AllCount = t.AllTop - 1;
    // The mark may hold the line as written to the log (trailing spaces
    // removed) or as stored; either compares with the stored records.
    const std::string_view mark = RTrimView(t.AllSaveMark);
    if (mark.empty() || mark == RTrimView(t.AllLog[1]) || mark == RTrimView(t.AllLog[2])) {
      t.BeaconLogSaveDue = true;
    }
    t.AllLog.Rotate(1, 2, static_cast<size_t>(t.AllCount) + 1);
  }
  // In the entry's own storage (record never looks into the ALL list).
  AssignPadded(t.AllLog[t.AllCount], record, kLRecordWidth);
}

void CountHeard(Kivo& k) {
  StationTables& t = k.st;
  if (t.LM <= 0 || t.HourSlot < 0 || t.HourSlot >= kHourSlots) return;
  auto& slot = t.HeardCounts[t.HourSlot];
  if (t.LM >= static_cast<int>(slot.size())) return;
  slot[t.LM] = static_cast<int16_t>(std::min(99, slot[t.LM] + 1));
}

void NewHour(Kivo& k) {
  StationTables& t = k.st;
  const int hour = static_cast<int>(Val(MidView(t.ReceiveStamp, 3, 2)));
  t.HourSlot += 1;
  if (t.HourSlot > 23) {
    const int last = std::min(t.HourSlot, kHourSlots - 1);
    const int stations = std::min<int>(t.LCount, static_cast<int>(t.HeardCounts[0].size()) - 1);
    for (int c = 1; c < last; ++c) {
      for (int s = 0; s <= stations; ++s) t.HeardCounts[c][s] = t.HeardCounts[c + 1][s];
    }
    t.HourSlot = 23;
  }
  // The new slot starts empty; only its label is set.
  std::fill(t.HeardCounts[t.HourSlot].begin(), t.HeardCounts[t.HourSlot].end(), 0);
  t.HeardCounts[t.HourSlot][0] = static_cast<int16_t>(hour);
}

bool NewHourDue(const Kivo& k) {
  const StationTables& t = k.st;
  if (t.HourSlot < 0 || t.HourSlot >= static_cast<int>(t.HeardCounts.size())) return false;
  // Slot 0 is no hour: the first hour is opened whatever the clock says,
  // so a start between 00:00 and 00:59 counts its hour too.
  if (t.HourSlot == 0) return true;
  const auto& slot = t.HeardCounts[static_cast<size_t>(t.HourSlot)];
  return !slot.empty() && static_cast<int>(Val(MidView(t.ReceiveStamp, 3, 2))) != slot[0];
}

void CheckHour(Kivo& k) {
  if (NewHourDue(k)) NewHour(k);
}

void LogHistory(Kivo& k, int index) {
  StationTables& t = k.st;
  if (index < 0 || index > t.PCount) return;
  // A full buffer that could not be written keeps its track; the newest
  // position waits for the next attempt.
  if (t.HistCount >= t.HistTop - 1 && !SaveHistory(k, false)) return;
  t.HistCount += 1;
  t.HistBuf[t.HistCount] = std::as_const(t.PList)[static_cast<size_t>(index)];
}

int TrackMemoryPercent(const Kivo& k) {
  return std::max(k.st.HistCount, 0) * 100 / (k.st.HistTop + 1);
}

void OrderLists(Kivo& k) {
  StationTables& t = k.st;
  Screen& scr = k.io.screen;
  const bool dx = k.cfg.DxMode;
  TextPage(k.con);
  scr.Print("Ordering LATEST list with latest last.");
  for (int i = 1; i <= t.LCount; ++i) {
    for (int j = i + 1; j <= t.LCount; ++j) {
      if (Mid(t.LList[j], llist::TimeHeard) < Mid(t.LList[i], llist::TimeHeard)) {
        t.LList.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
        if (!dx) std::swap(t.PathList[i], t.PathList[j]);
        for (int s = 0; s <= t.HourSlot && s < kHourSlots; ++s) {
          std::swap(t.HeardCounts[s][i], t.HeardCounts[s][j]);
        }
      }
    }
  }
  scr.Locate(2, 1);
  scr.Print("Now ordering POSITS list with latest last...");
  for (int i = 1; i <= t.PCount; ++i) {
    for (int j = i + 1; j <= t.PCount; ++j) {
      if (Mid(t.PList[j], plist::TimeHeard) < Mid(t.PList[i], plist::TimeHeard)) {
        t.PList.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
        std::swap(t.MarkFlag[i], t.MarkFlag[j]);
        std::swap(t.XmitTime[i], t.XmitTime[j]);
        std::swap(t.XmitRate[i], t.XmitRate[j]);
        for (int* idx : {&t.TrackedIndex, &t.AlarmIndex, &t.SecondGpsIndex}) {
          if (*idx == i) *idx = j;
          else if (*idx == j) *idx = i;
        }
      }
    }
  }
  // Any other index into PList is stale after the sort.
  t.PM = -1;
  k.exec.HookedIndex = -1;
  t.ListLatest = true;
}

void ZeroMem(Kivo& k) {
  StationTables& t = k.st;
  for (int i = 1; i <= t.LCount; ++i) t.LList[i] = Spaces(kLRecordWidth);
  for (int s = 1; s <= t.HourSlot && s < kHourSlots; ++s) {
    for (int i = 1; i <= t.LCount && i < static_cast<int>(t.HeardCounts[s].size()); ++i) {
      t.HeardCounts[s][i] = 0;
    }
  }
  t.LCount = 0;
  for (int i = 1; i <= t.PCount; ++i) {
    t.PList[i] = Spaces(kPRecordWidth);
    t.MarkFlag[i] = 0;
  }
  t.PCount = 0;
  for (int i = 1; i <= 23; ++i) t.TrafficRing[i] = Spaces(kPRecordWidth);
  t.TrafficPos = 0;
  t.TrackedIndex = t.AlarmIndex = -1;
  t.SecondGpsIndex = -1;  // it pointed at an entry that is gone
  k.exec.HookedIndex = -1;
  t.PM = t.LM = -1;
  t.ListLatest = true;
  t.AllCount = 0;
  t.HourSlot = 0;
}

RecordPos RecordPosition(std::string_view record) {
  RecordPos p;
  p.type = Mid(record, plist::ReportType);
  p.symbol = Mid(record, plist::Symbol);
  float lat = static_cast<float>(Val(MidView(record, plist::LatDegrees)) + Val(MidView(record, plist::LatMinutes)) / 60.0);
  if (EqualsAsUpper(MidView(record, plist::LatHemisphere), "S")) lat = -lat;
  float lon = static_cast<float>(Val(MidView(record, plist::LonDegrees)) + Val(MidView(record, plist::LonMinutes)) / 60.0);
  if (EqualsAsUpper(MidView(record, plist::LonHemisphere), "E")) lon = -lon;
  p.lat = lat;
  p.lon = lon;
  return p;
}

void TimeStamp(Kivo& k) {
  // The stamps change once a minute: skip the clock texts within the same
  // minute and settings.
  StationTables& t = k.st;
  const double epochMinute = std::floor(k.io.clock.EpochSeconds() / 60.0);
  const double key = epochMinute * 8 + (k.cfg.ClockOnUtc ? 4 : 0) + (k.cfg.HfBand ? 2 : 0);
  if (key == t.StampKey && k.cfg.TimeZone == t.StampZone) return;
  t.StampKey = key;
  t.StampZone = k.cfg.TimeZone;
  const std::string date = k.io.clock.Date();  // MM-DD-YYYY
  const std::string time = k.io.clock.Time();  // HH:MM:SS
  int day = static_cast<int>(Val(MidView(date, 4, 2)));
  int hour = static_cast<int>(Val(Left(time, 2)));
  int minute = static_cast<int>(Val(MidView(time, 4, 2)));
  const bool utcClock = k.cfg.ClockOnUtc;
  const bool utcStamps = k.cfg.HfBand;
  bool converted = false;
  const float zone = k.cfg.TimeZone;
  if (!utcClock && utcStamps && zone > -12 && zone < 12) {
    // The shift is taken in minutes so that half-hour zones keep a
    // well-formed stamp.
    int total = hour * 60 + minute - static_cast<int>(std::lround(zone * 60));
    if (total < 0) {
      total += 24 * 60;
      day -= 1;
    } else if (total >= 24 * 60) {
      total -= 24 * 60;
      day += 1;
    }
    hour = total / 60;
    minute = total % 60;
    converted = true;
  }
  k.st.ReceiveStamp = TwoDigits(day) + TwoDigits(hour) + TwoDigits(minute);
  k.st.ReportPrefix = "@" + k.st.ReceiveStamp + ((utcClock || converted) ? "z" : "/");
}

namespace {

// Symbols in the order of the show-just filter: the mobiles first.
constexpr std::string_view kFilterOrder = "'=>abvfjksABCDEFGHIJOPSUXY^$(*:<@QT_egptw{W";
constexpr int kLastMobile = 27;

}  // namespace

bool FilterMatch(const std::string& symbol, const std::string& filter) {
  const int pos = symbol.empty() ? 0 : Instr(kFilterOrder, Left(symbol, 1));
  if (filter == "DoW") return pos > kLastMobile || symbol == std::string(1, '\x17');
  if (filter == "DoM") return pos >= 1 && pos <= kLastMobile;
  return filter == symbol;
}

std::string TimeHeard(const Kivo& k) {
  std::string text;
  AppendTimeHeard(text, k);
  return text;
}

void AppendTimeHeard(std::string& out, const Kivo& k) {
  // The stamp padded to its six columns and the space, in one append.
  constexpr size_t kWidth = plist::TimeHeard.len;
  const std::string& stamp = k.st.ReceiveStamp;
  char text[kWidth + 1];
  for (size_t i = 0; i < kWidth; ++i) text[i] = i < stamp.size() ? stamp[i] : ' ';
  text[kWidth] = ' ';
  out.append(text, kWidth + 1);
}

namespace {

// The number of the (at most two) characters after an SSID's "-", read as
// Val reads them; the plain forms ("7", "12", "7 ") directly.
int SsidNumber(std::string_view digits) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digits.size() == 2 && digit(digits[0]) && digit(digits[1])) return (digits[0] - '0') * 10 + (digits[1] - '0');
  if (!digits.empty() && digit(digits[0]) && (digits.size() == 1 || digits[1] == ' ')) return digits[0] - '0';
  return static_cast<int>(Val(digits));
}

}  // namespace

std::string SymbolBySsid(const Kivo& k, int index) {
  const StationTables& t = k.st;
  if (index < 0 || index >= static_cast<int>(t.PList.size())) return "/";
  if (index == 0) {
    const std::string_view own = MidView(t.PList[0], plist::Symbol);
    return own.empty() ? "/" : std::string(own);
  }
  const std::string_view call = MidView(t.PList[static_cast<size_t>(index)], plist::Call);
  const int dash = Instr(call, "-");
  const int ssid = dash > 0 ? SsidNumber(MidView(call, dash + 1, 2)) : 0;
  std::string_view symbol = "/";
  if (ssid > 0) {
    const std::string_view s = MidView(k.proto.SsidSymbols, ssid, 1);
    if (!s.empty()) symbol = s;
  }
  // The station's latest text: a full key is looked up, a cut one (a
  // short record) can only match a record as short.
  int latest = -1;
  if (call.size() == llist::Call.len) {
    latest = t.LList.Find(call, t.LCount);
  } else {
    for (int i = 0; i <= t.LCount && i < static_cast<int>(t.LList.size()); ++i) {
      if (MidView(t.LList[static_cast<size_t>(i)], llist::Call) == call) {
        latest = i;
        break;
      }
    }
  }
  if (latest >= 0) {
    const std::string& rec = t.LList[static_cast<size_t>(latest)];
    if (CharCode(rec, llist::SymbolOpen.col) == '{' && CharCode(rec, llist::SymbolClose.col) == '}') {
      const std::string_view s = MidView(rec, llist::SymbolCode);
      if (!s.empty()) symbol = s;
    }
  }
  return std::string(symbol);
}

}  // namespace kv
