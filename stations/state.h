// The station tables: fixed-width text records allocated once at start-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stations/ring_state.h"

namespace kv {

// A table of fixed-width text records whose first 10 columns are the
// station's lookup key, with an index from key to the entries that hold
// it, so that finding a station costs the same for 79 entries or 100 000.
// The station entries are a ring (RingTable): dropping the oldest moves
// the ring's start, and the index, which files entries by where they are
// stored, moves with it.
//
// Reading an entry is free. Any non-const access to an entry marks it for
// re-filing; the next lookup re-files the marked entries first, so the
// index answers exactly as a scan of the records would. A reference taken
// through the non-const access must therefore not be written to after a
// later lookup: take it again.
class KeyedRecords {
 public:
  static constexpr size_t kKeyLen = 10;

  using const_iterator = RingTable<std::string>::const_iterator;

  size_t size() const { return recs_.size(); }
  bool empty() const { return recs_.empty(); }
  const std::string& operator[](size_t i) const { return recs_[i]; }
  std::string& operator[](size_t i) {
    const size_t s = recs_.Slot(i);
    Mark(s);
    return recs_.AtSlot(s);
  }
  const_iterator begin() const { return recs_.begin(); }
  const_iterator end() const { return recs_.end(); }
  bool operator==(const KeyedRecords& o) const { return recs_ == o.recs_; }

  // n records; entries 1..span are the ring (all but entry 0 by default).
  void assign(size_t n, const std::string& rec) { assign(n, rec, n > 0 ? n - 1 : 0); }
  void assign(size_t n, const std::string& rec, size_t span) {
    recs_.assign(n, rec, span);
    Rebuild();
  }
  // Sets entries first..last-1 to rec.
  void Fill(size_t first, size_t last, const std::string& rec) {
    for (size_t i = first; i < last && i < recs_.size(); ++i) (*this)[i] = rec;
  }
  // Entries middle..last-1 move to first, first..middle-1 go to the end
  // (std::rotate). Dropping entry 1 of the ring (1, 2, span + 1) steps
  // the ring and re-files only the dropped entry; other ranges re-file
  // every entry they move.
  void Rotate(size_t first, size_t middle, size_t last) {
    if (first == 1 && middle == 2 && last == recs_.span() + 1 && recs_.span() > 0) {
      Sync();
      const size_t dropped = recs_.Slot(1);
      Unfile(dropped);
      recs_.Rotate(first, middle, last);
      Mark(dropped);  // now the ring's last entry
      return;
    }
    recs_.Rotate(first, middle, last);
    for (size_t i = first; i < last; ++i) Mark(recs_.Slot(i));
  }
  void Swap(size_t i, size_t j) {
    std::swap((*this)[i], (*this)[j]);
  }

  // The first index 0..top whose record starts with key, or -1. A key of
  // fewer than 10 characters, and the all-blank key of unused entries,
  // are found by scanning.
  int Find(std::string_view key, int top) const {
    top = std::min<int>(top, static_cast<int>(recs_.size()) - 1);
    if (top < 0) return -1;
    if (key.size() > kKeyLen) key = key.substr(0, kKeyLen);
    if (key.size() < kKeyLen || IsBlank(key)) return Scan(key, top);
    Sync();
    const int head = slots_[Probe(KeyOf(key))].head;
    if (head < 0) return -1;
    const int entry = Entry(head);
    return entry <= top ? entry : -1;
  }

  // The scan the index stands for: the first record 0..top starting with key.
  int Scan(std::string_view key, int top) const {
    top = std::min<int>(top, static_cast<int>(recs_.size()) - 1);
    for (int i = 0; i <= top; ++i) {
      if (std::string_view(recs_[static_cast<size_t>(i)]).substr(0, key.size()) == key) return i;
    }
    return -1;
  }

 private:
  struct Key {
    uint64_t head = 0;
    uint16_t tail = 0;
    bool operator==(const Key& o) const { return head == o.head && tail == o.tail; }
  };
  struct Slot {
    Key key;
    int head = -1;  // storage slot of the lowest entry filed under key; -1 = free slot
  };

  // (A key that starts with a call is told at its first character.)
  static bool IsBlank(std::string_view key) {
    return key.empty() || (key[0] == ' ' && key.find_first_not_of(' ') == std::string_view::npos);
  }
  static Key KeyOf(std::string_view ten) {
    Key k;
    std::memcpy(&k.head, ten.data(), 8);
    std::memcpy(&k.tail, ten.data() + 8, 2);
    return k;
  }
  // Entries too short for a key, or with the blank key, are not filed.
  static bool Fileable(const std::string& rec) {
    return rec.size() >= kKeyLen && !IsBlank(std::string_view(rec).substr(0, kKeyLen));
  }
  static size_t Hash(const Key& k) {
    const uint64_t h = k.head * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.tail) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<size_t>(h ^ (h >> 29));
  }

  // The entry index of storage slot s.
  int Entry(int s) const { return static_cast<int>(recs_.EntryAt(static_cast<size_t>(s))); }

  void Mark(size_t s) {
    if (s >= filing_.size() || filing_[s].marked) return;
    filing_[s].marked = true;
    pending_.push_back(static_cast<int>(s));
  }

  // The slot holding k, or the free slot where it would go.
  size_t Probe(const Key& k) const {
    const size_t mask = slots_.size() - 1;
    size_t s = Hash(k) & mask;
    while (slots_[s].head >= 0 && !(slots_[s].key == k)) s = (s + 1) & mask;
    return s;
  }

  // Files storage slot i; the chain of one key is kept in ascending entry
  // order, which a step of the ring keeps (every entry moves down one
  // place; the one that wraps round is unfiled first).
  void File(size_t i) const {
    const std::string& rec = recs_.AtSlot(i);
    filing_[i].filed = Fileable(rec);
    if (!filing_[i].filed) return;
    const Key k = KeyOf(rec);
    filing_[i].key = k;
    Slot& s = slots_[Probe(k)];
    const int e = static_cast<int>(i);
    const int entry = Entry(e);
    if (s.head < 0 || entry < Entry(s.head)) {
      if (s.head < 0) s.key = k;
      filing_[i].next = s.head;
      s.head = e;
      return;
    }
    int at = s.head;
    while (filing_[static_cast<size_t>(at)].next >= 0 && Entry(filing_[static_cast<size_t>(at)].next) < entry) {
      at = filing_[static_cast<size_t>(at)].next;
    }
    filing_[i].next = filing_[static_cast<size_t>(at)].next;
    filing_[static_cast<size_t>(at)].next = e;
  }

  void Unfile(size_t i) const {
    if (!filing_[i].filed) return;
    filing_[i].filed = false;
    const int e = static_cast<int>(i);
    const size_t s = Probe(filing_[i].key);
    if (slots_[s].head == e) {
      slots_[s].head = filing_[i].next;
    } else {
      int at = slots_[s].head;
      while (at >= 0 && filing_[static_cast<size_t>(at)].next != e) at = filing_[static_cast<size_t>(at)].next;
      if (at >= 0) filing_[static_cast<size_t>(at)].next = filing_[i].next;
    }
    if (slots_[s].head >= 0) return;
    // The key's last entry is gone: free its slot, moving later members of
    // the probe run back so that every key stays reachable.
    const size_t mask = slots_.size() - 1;
    size_t hole = s;
    for (size_t j = (hole + 1) & mask; slots_[j].head >= 0; j = (j + 1) & mask) {
      const size_t home = Hash(slots_[j].key) & mask;
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole].head = -1;
  }

  void Sync() const {
    for (const int e : pending_) {
      const size_t i = static_cast<size_t>(e);
      filing_[i].marked = false;
      const std::string& rec = recs_.AtSlot(i);
      const bool now = Fileable(rec);
      if (now && filing_[i].filed && filing_[i].key == KeyOf(rec)) continue;
      Unfile(i);
      if (now) File(i);
    }
    pending_.clear();
  }

  void Rebuild() {
    const size_t n = recs_.size();
    size_t cap = 16;
    while (cap < 2 * n + 2) cap *= 2;
    slots_.assign(cap, Slot{});
    filing_.assign(n, Filing{});
    pending_.clear();
    pending_.reserve(n);
    // Highest entry first, so that each files at the head of its chain. A
    // table of blank records (as allocated) files nothing.
    for (size_t i = n; i-- > 0;) {
      const size_t s = recs_.Slot(i);
      if (Fileable(recs_.AtSlot(s))) File(s);
    }
  }

  RingTable<std::string> recs_;
  // The index, brought up to date by the lookups (const to their callers),
  // by storage slot. Never more than half the hash slots are in use, so a
  // probe ends soon.
  mutable std::vector<Slot> slots_ = std::vector<Slot>(16);
  // What the index knows of each storage slot, together, so that filing
  // or unfiling one touches one place in memory.
  struct Filing {
    Key key;           // the key the slot is filed under
    int next = -1;     // the slot of the next entry with the same key, ascending
    bool filed = false;   // the slot is in the index
    bool marked = false;  // touched since the last lookup
  };
  mutable std::vector<Filing> filing_;
  mutable std::vector<int> pending_;
};

constexpr int kPRecordWidth = 80;   // PList, PathList, HistBuf, TrafficRing, BltnList
constexpr int kLRecordWidth = 120;  // LList, AllLog
constexpr int kHourSlots = 26;      // HeardCounts slots 0..25
constexpr int kHistRecords = 200;   // HistBuf 0..199
constexpr int kRingRecords = 25;    // TrafficRing and BltnList 0..24
constexpr int kViewRingSlots = 15;  // ViewRing 0..14, slots 0..12 used

struct StationTables {
  // Dimensioned at start-up from the table sizes (PList 0..size+1).
  KeyedRecords PList;                  // 80 columns; 0 = own station
  RingTable<float> MarkFlag;           // parallel to PList
  RingTable<float> XmitTime;           // 0..size, parallel to PList
  RingTable<float> XmitRate;           // 0..size, parallel to PList
  KeyedRecords LList;                  // 120 columns; 0 = own station
  RingTable<std::string> PathList;     // 80 columns, parallel to LList
  RingTable<std::string> AllLog;       // 120 columns
  std::vector<RingTable<int16_t>> HeardCounts;  // [hour slot][station 0..size]
  std::vector<std::string> HistBuf;    // 80 columns
  std::vector<std::string> TrafficRing;
  std::vector<std::string> BltnList;
  std::vector<std::string> ViewRing;
  std::string WorkRec;                 // the record being built
  // Texts made afresh for every line, kept here so that their storage
  // serves again (no new string per line).
  std::string BuiltRec;    // a position report's record on its way to WorkRec
  std::string WeatherRec;  // a weather report shaped as a record for the alarm test
  std::string UpdateRec;   // WorkRec in 80 columns on its way into PList
  std::string ListText;    // a list row or the bottom line being printed
  std::string DecodedRec;  // WorkRec of the decoded line while deferred updates run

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
  // In DX mode PathList 1..DxListCount holds the cluster mail list; the
  // DIGIPEATERS page sets both to LStart and LCount.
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
