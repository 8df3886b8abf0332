// The station lookup index against the scan it replaces: random sequences
// of every table operation, with a check of every call after each step.
#include <random>

#include "executive/station_files.h"
#include "stations/lists.h"
#include "stations/record_layout.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

// The first record 0..top whose first 10 columns are key, as the classic
// lookup scanned for it.
int ScanFor(const KeyedRecords& table, const std::string& key, int top) {
  for (int i = 0; i <= top && i < static_cast<int>(table.size()); ++i) {
    if (table[static_cast<size_t>(i)].compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

class StationIndexTest : public ReceiveTest {
 protected:
  StationIndexTest() : ReceiveTest(TableSizes{12, 10}) {}

  // A small call pool so that calls come back, collide and repeat.
  std::string Call(int n) { return CallKey("K" + std::to_string(n % 23) + (n % 3 == 0 ? "-1" : "")); }

  // Every call of the pool (and the own call and the blank key) is found
  // at the index the scan gives.
  void ExpectIndexMatchesScan(const std::string& step) {
    StationTables& t = k().st;
    std::vector<std::string> keys = {CallKey(kOwnCall), Spaces(10)};
    for (int n = 0; n < 23 * 3; ++n) keys.push_back(Call(n));
    for (int i = 0; i < static_cast<int>(t.PList.size()); ++i) keys.push_back(Left(t.PList[static_cast<size_t>(i)], 10));
    for (const std::string& key : keys) {
      FindP(k(), key);
      ASSERT_EQ(t.PM, ScanFor(t.PList, key, t.PCount)) << step << " PList key '" << key << "'";
      FindL(k(), key);
      ASSERT_EQ(t.LM, ScanFor(t.LList, key, t.LCount)) << step << " LList key '" << key << "'";
    }
  }
};

TEST_F(StationIndexTest, RandomOperationSequencesAnswerAsTheScan) {
  StationTables& t = k().st;
  k().cfg.Logging = false;
  std::mt19937 rng(20261222);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string backup = "BAKS\\IDX.BK";
  bool saved = false;
  for (int step = 0; step < 4000; ++step) {
    const int op = pick(14);
    std::string what = std::to_string(step) + ":" + std::to_string(op);
    switch (op) {
      case 0:
      case 1: {  // a station heard: found or added, as the decoder does
        const std::string key = Call(pick(1000));
        FindP(k(), key);
        if (t.PM < 0) AddP(k(), key);
        FindL(k(), key);
        if (t.LM < 0) AddL(k(), key);
        break;
      }
      case 2:
        AddP(k(), Call(pick(1000)));  // also a duplicate of a present call
        break;
      case 3:
        AddL(k(), Call(pick(1000)));
        break;
      case 4:
        if (t.PCount > 0) DeleteP(k(), 1 + pick(t.PCount));
        break;
      case 5:
        if (t.LCount > 0) DeleteL(k(), 1 + pick(t.LCount));
        break;
      case 6:  // an entry's record rewritten whole, its call with it
        if (t.PCount > 0) t.PList[static_cast<size_t>(1 + pick(t.PCount))] = Pad(Call(pick(1000)) + "011200 @", 80);
        if (t.LCount > 0) t.LList[static_cast<size_t>(1 + pick(t.LCount))] = Pad(Call(pick(1000)) + "011200 x", 120);
        break;
      case 7:  // the call column changed in place
        if (t.PCount > 0) SetMid(t.PList[static_cast<size_t>(1 + pick(t.PCount))], plist::Call, Call(pick(1000)));
        if (t.LCount > 0) SetMid(t.LList[static_cast<size_t>(pick(t.LCount + 1))], llist::Call, Call(pick(1000)));
        break;
      case 8:  // times heard shuffled, then the lists ordered
        for (int i = 1; i <= t.PCount; ++i) SetMid(t.PList[static_cast<size_t>(i)], plist::TimeHeard, std::to_string(100000 + pick(9)));
        for (int i = 1; i <= t.LCount; ++i) SetMid(t.LList[static_cast<size_t>(i)], llist::TimeHeard, std::to_string(100000 + pick(9)));
        OrderLists(k());
        break;
      case 9:
        if (pick(4) == 0) ZeroMem(k());
        break;
      case 10:  // the backup written and read back (replacing or adding)
        if (pick(3) == 0) {
          saved = SaveBackup(k(), backup);
        } else if (saved) {
          LoadBackup(k(), backup, pick(2) ? 'L' : 'A');
        }
        break;
      case 11:  // a short record, too short to hold a call
        if (t.PCount > 0) t.PList[static_cast<size_t>(1 + pick(t.PCount))] = "K1";
        break;
      case 12:  // the own call changed
        SetMid(t.PList[0], plist::Call, pick(2) ? CallKey(kOwnCall) : Call(pick(1000)));
        SetMid(t.LList[0], llist::Call, pick(2) ? CallKey(kOwnCall) : Call(pick(1000)));
        break;
      default:  // a stale entry above the count holding a live call
        if (t.PCount + 1 < static_cast<int>(t.PList.size())) t.PList[static_cast<size_t>(t.PCount + 1)] = Pad(Call(pick(1000)), 80);
        break;
    }
    ExpectIndexMatchesScan(what);
    if (HasFatalFailure()) return;
  }
}

TEST_F(StationIndexTest, ATableCopyKeepsItsOwnIndex) {
  AddP(k(), "W1AW");
  KeyedRecords copy = k().st.PList;
  SetMid(k().st.PList[1], plist::Call, CallKey("W2XX"));
  EXPECT_EQ(copy.Find(CallKey("W1AW"), 5), 1);
  EXPECT_EQ(copy.Find(CallKey("W2XX"), 5), -1);
  EXPECT_EQ(k().st.PList.Find(CallKey("W2XX"), 5), 1);
  EXPECT_EQ(k().st.PList.Find(CallKey("W1AW"), 5), -1);
}

}  // namespace
}  // namespace kv::test
