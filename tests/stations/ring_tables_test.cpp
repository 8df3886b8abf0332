// The ring-stored tables against the classic tables they stand for: the
// same random operations on both, with every entry of every table (also
// those past the counts) compared after each step, through many wraps of
// the rings.
#include <random>

#include "stations/record_layout.h"
#include "stations/ring_state.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// Runs each random operation twice, on the ring tables and on plain arrays that copy entries down,
// and stops at the first difference. The first test does so for RingTable alone; the second drives
// the station tables, with ClassicTables as the model. For added stations the model is handed the
// record the real table built, so the check is where entries land, not how a record is formed.
// Fixed seeds repeat the same sequence on every run, so the step number in a message finds a
// failure again.
TEST(RingTable, RotationsAndCopiesMatchAPlainVector) {
  constexpr size_t kSize = 9, kSpan = 7;  // entry 0 and entry 8 stay outside the ring
  RingTable<int> ring;
  ring.assign(kSize, 0, kSpan);
  std::vector<int> plain(kSize, 0);
  std::mt19937 rng(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  int next = 1;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(4)) {
      case 0: {  // an entry written
        const size_t i = pick(kSize);
        ring[i] = plain[i] = next++;
        break;
      }
      case 1:  // the drop of entry 1 (the constant-time case)
        ring.Rotate(1, 2, kSpan + 1);
        std::rotate(plain.begin() + 1, plain.begin() + 2, plain.begin() + kSpan + 1);
        break;
      case 2: {  // any other rotation
        // last is at least first + 1, so the modulus is never 0, and the range may take in entries
        // 0 and 8 outside the ring. first = 8 gives last = 9 and middle = 8, a rotation that moves
        // nothing.
        const size_t first = pick(kSize), last = first + pick(kSize - first) + 1, middle = first + pick(last - first);
        ring.Rotate(first, middle, last);
        std::rotate(plain.begin() + first, plain.begin() + middle, plain.begin() + last);
        break;
      }
      default: {  // the copy loop, on the whole ring or a part of it
        // last stays at or below 8, so reading r + 1 stays inside the table. first = 8 with last =
        // 7 is an empty range, which CopyDown must also leave alone.
        const size_t first = pick(2) ? 1 : 1 + pick(kSize - 1), last = pick(2) ? kSpan : first + pick(kSize - first);
        ring.CopyDown(first, last);
        for (size_t r = first; r < last; ++r) plain[r] = plain[r + 1];
        break;
      }
    }
    ASSERT_TRUE(std::equal(plain.begin(), plain.end(), ring.begin())) << "step " << step;
    // Slot and EntryAt must undo each other for every entry, also for the two outside the ring.
    for (size_t i = 0; i < kSize; ++i) ASSERT_EQ(ring.EntryAt(ring.Slot(i)), i);
  }
}

// The tables as the classic program kept them: plain arrays whose entries
// are copied down one place when the oldest is dropped.
struct ClassicTables {
  // Starts from the real tables' contents, so entry 0 and the unused entries agree from the first
  // step; the entry counts start at 0, and HourSlot has to be set by the caller.
  ClassicTables(const StationTables& t)
      : P(t.PList.begin(), t.PList.end()),
        L(t.LList.begin(), t.LList.end()),
        Path(t.PathList.begin(), t.PathList.end()),
        All(t.AllLog.begin(), t.AllLog.end()),
        Mark(t.MarkFlag.begin(), t.MarkFlag.end()),
        XT(t.XmitTime.begin(), t.XmitTime.end()),
        XR(t.XmitRate.begin(), t.XmitRate.end()),
        PSize(t.PSize),
        LSize(t.LSize),
        AllTop(t.AllTop) {
    for (const auto& slot : t.HeardCounts) Counts.emplace_back(slot.begin(), slot.end());
  }

  void AddP(const std::string& rec) {
    // A full table drops its oldest station: with PSize 7 the seventh add sets PCount to 7,
    // DeleteP(1) brings it to 6 and the record goes into entry 6. Besides entry 0, at most PSize -
    // 1 stations are held.
    if (++PCount >= PSize) {
      PCount = PSize;
      DeleteP(1);
    }
    P[PCount] = rec;
    Mark[PCount] = 0;
    XT[PCount] = 0;
    XR[PCount] = 8;
  }
  void DeleteP(int i) {
    --PCount;
    for (int r = i; r <= PCount; ++r) {
      P[r] = P[r + 1];
      Mark[r] = Mark[r + 1];
      XT[r] = XT[r + 1];
      XR[r] = XR[r + 1];
    }
    // Only the record and the mark of the vacated entry are cleared; XT and XR keep their last
    // values there. Entries past the count are compared too, so the ring must leave the same
    // remains.
    P[PCount + 1] = Spaces(kPRecordWidth);
    Mark[PCount + 1] = 0;
  }
  void AddL(const std::string& rec) {
    if (++LCount >= LSize) {
      LCount = LSize - 1;
      for (int d = 1; d < LSize; ++d) {
        L[d] = L[d + 1];
        Path[d] = Path[d + 1];
        for (int s = 1; s <= HourSlot; ++s) Counts[s][d] = Counts[s][d + 1];
      }
      L[LSize] = Spaces(kLRecordWidth);
      Path[LSize] = Spaces(kPRecordWidth);
      // Column LCount is cleared, not column LSize: with LSize 6 the new station takes entry 5,
      // while column 6 keeps its value. Slot 0 is neither moved nor cleared.
      for (int s = 1; s <= HourSlot; ++s) Counts[s][LCount] = 0;
    }
    L[LCount] = rec;
    Path[LCount] = Spaces(kPRecordWidth);
  }
  void AppendAll(const std::string& rec) {
    if (++AllCount >= AllTop) {
      AllCount = AllTop - 1;
      for (int d = 1; d < AllCount; ++d) All[d] = All[d + 1];
    }
    All[AllCount] = Pad(rec, kLRecordWidth);
  }

  std::vector<std::string> P, L, Path, All;
  std::vector<float> Mark, XT, XR;
  std::vector<std::vector<int16_t>> Counts;
  int PSize, LSize, AllTop;
  int PCount = 0, LCount = 0, AllCount = 0, HourSlot = 0;
};

// A failed ASSERT leaves only this helper, so the caller has to look at HasFatalFailure itself.
// Sizes are compared first to keep the indexing in range.
template <class Table, class Plain>
void ExpectSame(const Table& table, const Plain& plain, const std::string& what) {
  ASSERT_EQ(table.size(), plain.size()) << what;
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(table[i], plain[i]) << what << " entry " << i;
}

class RingTablesTest : public ReceiveTest {
 protected:
  // Small tables, so that the rings wrap round many times.
  RingTablesTest() : ReceiveTest(TableSizes{7, 6}) {}
};

TEST_F(RingTablesTest, RandomOperationsLeaveEveryEntryAsTheClassicTablesDo) {
  StationTables& t = k().st;
  // NewHour comes before the copy so that both sides start with the same hour slot; the loop does
  // not call it again.
  NewHour(k());
  ClassicTables c(t);
  c.HourSlot = t.HourSlot;
  std::mt19937 rng(20270103);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int serial = 0;
  for (int step = 0; step < 5000; ++step) {
    const std::string call = "S" + std::to_string(++serial);
    const std::string what = "step " + std::to_string(step);
    switch (pick(9)) {
      case 0:
      case 1:
        AddP(k(), call);
        c.AddP(t.PList[static_cast<size_t>(t.PM)]);
        ASSERT_EQ(t.PM, c.PCount) << what;
        break;
      case 2:
      case 3:
        AddL(k(), call);
        c.AddL(t.LList[static_cast<size_t>(t.LM)]);
        ASSERT_EQ(t.LM, c.LCount) << what;
        break;
      case 4:
        if (t.PCount > 0) {
          const int i = 1 + pick(t.PCount);
          ASSERT_TRUE(DeleteP(k(), i)) << what;
          c.DeleteP(i);
        }
        break;
      case 5:
        AppendAll(k(), "LINE " + call);
        c.AppendAll("LINE " + call);
        break;
      case 6: {  // the arrays beside the tables written, entries past the counts too
        const size_t p = static_cast<size_t>(pick(static_cast<int>(t.XmitTime.size())));
        const float v = static_cast<float>(serial);
        t.MarkFlag[p] = c.Mark[p] = -1;
        t.XmitTime[p] = c.XT[p] = v;
        t.XmitRate[p] = c.XR[p] = v + 1;
        const size_t l = static_cast<size_t>(pick(static_cast<int>(t.PathList.size())));
        SetMid(t.PathList[l], pathlist::Header, call);
        c.Path[l] = t.PathList[l];
        break;
      }
      case 7:
        if (t.LCount > 0) {
          t.LM = 1 + pick(t.LCount);
          CountHeard(k());
          int16_t& count = c.Counts[static_cast<size_t>(t.HourSlot)][static_cast<size_t>(t.LM)];
          count = static_cast<int16_t>(std::min(99, count + 1));
        }
        break;
      default: {  // a record rewritten, its call with it (the index must follow)
        if (t.PCount > 0) {
          const size_t i = static_cast<size_t>(1 + pick(t.PCount));
          // The record is assigned in place, without AddP or DeleteP, so the lookups at the end of
          // the step show whether the index noticed.
          t.PList[i] = c.P[i] = Pad(CallKey(call) + "011200 !", kPRecordWidth);
        }
        break;
      }
    }
    ASSERT_EQ(t.PCount, c.PCount) << what;
    ASSERT_EQ(t.LCount, c.LCount) << what;
    ASSERT_EQ(t.AllCount, c.AllCount) << what;
    ExpectSame(t.PList, c.P, what + " PList");
    ExpectSame(t.MarkFlag, c.Mark, what + " MarkFlag");
    ExpectSame(t.XmitTime, c.XT, what + " XmitTime");
    ExpectSame(t.XmitRate, c.XR, what + " XmitRate");
    ExpectSame(t.LList, c.L, what + " LList");
    ExpectSame(t.PathList, c.Path, what + " PathList");
    ExpectSame(t.AllLog, c.All, what + " AllLog");
    for (size_t s = 0; s < c.Counts.size(); ++s) ExpectSame(t.HeardCounts[s], c.Counts[s], what + " HeardCounts");
    // Every station is found where the classic scan finds it.
    for (int i = 1; i <= t.PCount; ++i) {
      const std::string key = Left(c.P[static_cast<size_t>(i)], 10);
      FindP(k(), key);
      int scan = -1;
      for (int j = 0; j <= c.PCount && scan < 0; ++j) {
        if (Left(c.P[static_cast<size_t>(j)], 10) == key) scan = j;
      }
      ASSERT_EQ(t.PM, scan) << what << " " << key;
    }
    for (int i = 1; i <= t.LCount; ++i) {
      // Calls come from serial and are not repeated, so entry i is the only match and no scan is
      // needed.
      FindL(k(), Left(c.L[static_cast<size_t>(i)], 10));
      ASSERT_EQ(t.LM, i) << what;
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kv::test
