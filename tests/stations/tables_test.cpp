/*
 * Pins down how the station tables behave when records are added, looked up, deleted, sorted and
 * logged, and how the clock becomes the stamp written into them. The calls share state in k().st:
 * FindP and AddP leave their result in PM, FindL and AddL in LM, and CountHeard counts for the
 * entry LM points at, so tests set LM by hand before counting. Entry 0 of both lists holds the own
 * station and heard stations start at 1. Records are fixed-width strings read by 1-based column,
 * so the tests edit them in place with SetMid.
 */
#include "stations/tables.h"

#include <fstream>

#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

class TablesTest : public ReceiveTest {
 protected:
  // Fills PList with n stations ST1.. (entries 1..n).
  void FillP(int n) {
    // The number is part of the call, so after a shift the text of an entry tells where it came
    // from: ST2 at index 1 means one entry was dropped.
    for (int i = 1; i <= n; ++i) AddP(k(), "ST" + std::to_string(i));
  }
  void FillL(int n) {
    for (int i = 1; i <= n; ++i) AddL(k(), "ST" + std::to_string(i));
  }
  StationTables& t() { return k().st; }
};

TEST_F(TablesTest, CreateTablesDimensionsFromTheDefaultSizes) {
  EXPECT_EQ(t().PList.size(), 81u);
  EXPECT_EQ(t().MarkFlag.size(), 81u);
  EXPECT_EQ(t().XmitTime.size(), 80u);
  EXPECT_EQ(t().XmitRate.size(), 80u);
  EXPECT_EQ(t().LList.size(), 81u);
  EXPECT_EQ(t().PathList.size(), 81u);
  EXPECT_EQ(t().AllLog.size(), 81u);
  EXPECT_EQ(t().HeardCounts.size(), 26u);
  EXPECT_EQ(t().HeardCounts[0].size(), 80u);
  EXPECT_EQ(t().HistBuf.size(), 200u);
  EXPECT_EQ(t().TrafficRing.size(), 25u);
  EXPECT_EQ(t().BltnList.size(), 25u);
  EXPECT_EQ(t().PList[1], std::string(80, ' '));
  EXPECT_EQ(t().LList[1], std::string(120, ' '));
}

TEST_F(TablesTest, LookupsFindTheOwnStationAtIndexZeroAndMissAbsentCalls) {
  FindP(k(), Pad(kOwnCall, 10));
  EXPECT_EQ(t().PM, 0);
  FindL(k(), Pad(kOwnCall, 10));
  EXPECT_EQ(t().LM, 0);
  FindP(k(), Pad("W1AW", 10));
  EXPECT_EQ(t().PM, -1);
  AddP(k(), "W1AW");
  AddP(k(), "W1AW-1");
  FindP(k(), Pad("W1AW", 10));
  EXPECT_EQ(t().PM, 1);  // the padded key does not match W1AW-1
  FindP(k(), Pad("W1AW-1", 10));
  EXPECT_EQ(t().PM, 2);
}

TEST_F(TablesTest, AddPWritesTheTemplateRecord) {
  AddP(k(), "W1AW");
  ASSERT_EQ(t().PM, 1);
  EXPECT_EQ(t().PList[1],
            Pad("W1AW      011200 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(t().MarkFlag[1], 0);
  EXPECT_EQ(t().XmitTime[1], 0);
  EXPECT_EQ(t().XmitRate[1], 8);
  EXPECT_EQ(k().proto.HeardTag, "Add:");
  const RecordPos p = RecordPosition(t().PList[1]);
  EXPECT_EQ(p.lat, 0);
  EXPECT_EQ(p.lon, 0);
  EXPECT_EQ(p.symbol, "/");
}

TEST_F(TablesTest, TheTimeHeardIsTheStampInSixColumnsAndASpace) {
  // Covers a stamp of the exact length, a short one, an empty one and one too long. Fields behind
  // the time are found by column, so "12" left unpadded would move them four places to the left.
  for (const char* stamp : {"020030", "12", "", "1234567"}) {
    k().st.ReceiveStamp = stamp;
    std::string out = "W1AW      ";
    AppendTimeHeard(out, k());
    EXPECT_EQ(out, "W1AW      " + Pad(stamp, 6) + " ") << stamp;
    EXPECT_EQ(TimeHeard(k()), Pad(stamp, 6) + " ") << stamp;
  }
}

TEST_F(TablesTest, AFullPListDropsEntryOneEvenAnOwnObject) {
  FillP(78);
  ASSERT_EQ(t().PCount, 78);
  // A "+" in column 18 marks an own object. DeleteP refuses such a record above index 1, but here
  // it sits at index 1 of a full list and must give way to the new call.
  SetMid(t().PList[1], 18, "+");
  AddP(k(), "NEWEST");
  EXPECT_EQ(t().PCount, 78);
  EXPECT_EQ(t().PM, 78);
  EXPECT_EQ(Left(t().PList[1], 10), Pad("ST2", 10));
  EXPECT_EQ(Left(t().PList[78], 10), Pad("NEWEST", 10));
  EXPECT_EQ(Left(t().PList[0], 6), kOwnCall);
  FindP(k(), Pad("ST1", 10));
  EXPECT_EQ(t().PM, -1);
}

TEST_F(TablesTest, DeletingAnOwnObjectAboveIndexOneIsRefused) {
  FillP(3);
  SetMid(t().PList[2], 18, "+");
  t().TrackedIndex = 3;
  // The whole list is compared afterwards, so a refused delete that shifted or blanked even one
  // record would show. TrackedIndex is above the refused entry and would become 2 if the indexes
  // were adjusted anyway.
  const auto before = t().PList;
  EXPECT_FALSE(DeleteP(k(), 2));
  EXPECT_EQ(t().PList, before);
  EXPECT_EQ(t().PCount, 3);
  EXPECT_EQ(t().TrackedIndex, 3);
  EXPECT_NE(tp().screen.TextRow(k().con.Rows - 2).find("KILL vice DELETE your own OBJ"), std::string::npos);
  ASSERT_FALSE(tp().speaker.tones.empty());
  EXPECT_EQ(tp().speaker.tones[0].frequency, 700);

  SetMid(t().PList[1], 18, "+");
  EXPECT_TRUE(DeleteP(k(), 1));
  EXPECT_EQ(t().PCount, 2);
}

struct IndexCase {
  int deleted;
  int tracked, alarm, secondGps;
  int trackedAfter, alarmAfter, secondGpsAfter;
};

class DeleteIndexTest : public TablesTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(DeleteIndexTest, DeleteKeepsTheHeldIndexesValid) {
  const IndexCase& c = GetParam();
  FillP(5);
  t().TrackedIndex = c.tracked;
  t().AlarmIndex = c.alarm;
  t().SecondGpsIndex = c.secondGps;
  // The hooked index is not adjusted like the others: it starts at 4 and must end at -1 even when
  // entry 5 is deleted and entry 4 has not moved.
  k().exec.HookedIndex = 4;
  ASSERT_TRUE(DeleteP(k(), c.deleted));
  EXPECT_EQ(t().TrackedIndex, c.trackedAfter);
  EXPECT_EQ(t().AlarmIndex, c.alarmAfter);
  EXPECT_EQ(t().SecondGpsIndex, c.secondGpsAfter);
  EXPECT_EQ(k().exec.HookedIndex, -1);
  EXPECT_EQ(t().PCount, 4);
  EXPECT_EQ(t().PList[5], std::string(80, ' '));
}

// An index above the deleted entry drops by one, an equal one becomes -1 and a lower one stays. In
// the first case entry 2 goes: tracked 3 becomes 2, alarm 2 becomes -1 and second GPS 4 becomes 3.
// The fourth case checks that an index already at -1 is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteIndexTest,
                         ::testing::Values(IndexCase{2, 3, 2, 4, 2, -1, 3}, IndexCase{3, 3, 1, 3, -1, 1, -1},
                                           IndexCase{1, 5, 5, 1, 4, 4, -1}, IndexCase{1, -1, -1, 2, -1, -1, 1},
                                           IndexCase{5, 4, -1, 5, 4, -1, -1}));

TEST_F(TablesTest, DeletingTheSecondGpsStationItselfClearsIt) {
  FillP(3);
  t().SecondGpsIndex = 2;
  ASSERT_TRUE(DeleteP(k(), 2));
  EXPECT_EQ(t().SecondGpsIndex, -1);
  EXPECT_FALSE(DeleteP(k(), 0));  // entry 0 is never a station entry
  EXPECT_FALSE(DeleteP(k(), 9));
  EXPECT_EQ(t().PCount, 2);
}

TEST_F(TablesTest, AFullLListDropsEntryOneWithItsPathAndCounts) {
  FillL(78);
  ASSERT_EQ(t().LCount, 78);
  NewHour(k());
  for (int i = 1; i <= 78; ++i) {
    t().LM = i;
    // Entry i gets i % 7 counts, so neighbours differ: ST2 has 2 and ST78 has 1. After the shift
    // the 2 must stand at index 1, and index 78 reads 0 only if the freed column is cleared for
    // the new station.
    for (int n = 0; n < i % 7; ++n) CountHeard(k());
    SetMid(t().PathList[i], 2, "PATH" + std::to_string(i));
  }
  AddL(k(), "NEWEST");
  EXPECT_EQ(t().LCount, 78);
  EXPECT_EQ(t().LM, 78);
  EXPECT_EQ(Left(t().LList[1], 10), Pad("ST2", 10));
  EXPECT_EQ(Mid(t().PathList[1], 2, 5), "PATH2");
  EXPECT_EQ(t().HeardCounts[1][1], 2);  // ST2's count
  EXPECT_EQ(t().HeardCounts[1][78], 0);
  EXPECT_EQ(t().LList[78], Pad("NEWEST    011200 NEW", 120));
  EXPECT_EQ(t().PathList[78], std::string(80, ' '));
}

TEST_F(TablesTest, AddLFromADxSpotStartsAsClusterUser) {
  // AddL reads HeardTag as well as writing it: with "DX" it fills in the cluster text and leaves
  // the tag alone, with "Hrd:" it writes NEW and sets the tag to "Add:".
  k().proto.HeardTag = "DX";
  AddL(k(), "DX1ABC");
  EXPECT_EQ(Mid(t().LList[1], 18, 14), "DXcluster user");
  EXPECT_EQ(k().proto.HeardTag, "DX");
  k().proto.HeardTag = "Hrd:";
  AddL(k(), "W1AW");
  EXPECT_EQ(RTrim(Mid(t().LList[2], 18)), "NEW");
  EXPECT_EQ(k().proto.HeardTag, "Add:");
}

TEST_F(TablesTest, AllLogKeepsTheLatest79Lines) {
  for (int i = 1; i <= 80; ++i) AppendAll(k(), "LINE" + std::to_string(i));
  EXPECT_EQ(t().AllCount, 79);
  EXPECT_EQ(RTrim(t().AllLog[1]), "LINE2");
  EXPECT_EQ(RTrim(t().AllLog[79]), "LINE80");
  EXPECT_EQ(t().AllLog[79].size(), 120u);
  EXPECT_TRUE(t().BeaconLogSaveDue);  // nothing was saved yet
}

TEST_F(TablesTest, AllLogAsksForASaveOnlyBeforeUnsavedLinesScrollOut) {
  for (int i = 1; i <= 79; ++i) AppendAll(k(), "LINE" + std::to_string(i));
  // The mark is the text of a log line, and its place in the log decides. At 60 it only moves to
  // 59 when a line scrolls out, so no save is due; at 2 it moves to 1, right at the edge, and the
  // save is asked for.
  t().AllSaveMark = t().AllLog[60];
  AppendAll(k(), "LINE80");
  EXPECT_FALSE(t().BeaconLogSaveDue);
  t().AllSaveMark = t().AllLog[2];
  AppendAll(k(), "LINE81");
  EXPECT_TRUE(t().BeaconLogSaveDue);
  // The mark as the log line was written, without the trailing spaces.
  t().BeaconLogSaveDue = false;
  t().AllSaveMark = RTrim(t().AllLog[40]);
  AppendAll(k(), "LINE82");
  EXPECT_FALSE(t().BeaconLogSaveDue);
  t().AllSaveMark = RTrim(t().AllLog[1]);
  AppendAll(k(), "LINE83");
  EXPECT_TRUE(t().BeaconLogSaveDue);
}

TEST_F(TablesTest, HeardCountsStopAt99AndSkipTheOwnStation) {
  AddL(k(), "W1AW");
  NewHour(k());
  for (int i = 0; i < 150; ++i) CountHeard(k());
  EXPECT_EQ(t().HeardCounts[t().HourSlot][1], 99);
  t().LM = 0;
  CountHeard(k());
  EXPECT_EQ(t().HeardCounts[t().HourSlot][0], 12);  // the slot label is untouched
}

TEST_F(TablesTest, The24thHourSlotShiftsTheOldestOut) {
  AddL(k(), "W1AW");
  // Pass h opens slot h + 1 and counts h + 1 times in it, so a count names the slot it was made
  // in. After the shift, 2 in slot 1 and 23 in slot 22 prove that the slots moved down by one.
  for (int h = 0; h < 23; ++h) {
    tp().clock.Advance(3600);
    TimeStamp(k());
    CheckHour(k());
    t().LM = 1;
    for (int n = 0; n <= h; ++n) CountHeard(k());
  }
  ASSERT_EQ(t().HourSlot, 23);
  EXPECT_EQ(t().HeardCounts[1][1], 1);
  tp().clock.Advance(3600);
  TimeStamp(k());
  CheckHour(k());
  EXPECT_EQ(t().HourSlot, 23);
  EXPECT_EQ(t().HeardCounts[1][1], 2);   // the old slot 2
  EXPECT_EQ(t().HeardCounts[22][1], 23);
  EXPECT_EQ(t().HeardCounts[23][1], 0);
  EXPECT_EQ(t().HeardCounts[23][0], 12);  // 12:00 + 24 h
  CheckHour(k());                         // same hour: nothing opens
  EXPECT_EQ(t().HourSlot, 23);
}

TEST_F(TablesTest, AFullHistoryBufferIsFlushedAndReseeded) {
  FillP(10);
  k().cfg.Logging = true;
  std::filesystem::create_directories(dir() / "HSTS");
  // 198 records fit without a flush. The 199th call first writes them out, then the buffer starts
  // over with the 10 current station records, and the new record goes in at 11.
  for (int i = 0; i < 198; ++i) LogHistory(k(), 1 + i % 10);
  ASSERT_EQ(t().HistCount, 198);
  LogHistory(k(), 3);
  EXPECT_EQ(t().HistCount, 11);
  EXPECT_EQ(t().HistBuf[1], t().PList[1]);
  EXPECT_EQ(t().HistBuf[10], t().PList[10]);
  EXPECT_EQ(t().HistBuf[11], t().PList[3]);
  EXPECT_EQ(TrackMemoryPercent(k()), 5);
  EXPECT_EQ(Mid(tp().screen.TextRow(k().con.Rows - 2), 25, 20), " Saving TK011200.HST");
  std::ifstream in(dir() / "HSTS" / "TK011200.HST");
  ASSERT_TRUE(in.good());
  int lines = 0;
  std::string first;
  for (std::string line; std::getline(in, line);) {
    if (lines++ == 0) first = line;
  }
  EXPECT_EQ(lines, 198);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  EXPECT_EQ(first, RTrim(t().PList[1]));  // one record a line, trailing spaces removed
}

TEST_F(TablesTest, OrderListsSortsByTimeHeardAndCarriesParallelData) {
  AddP(k(), "LATE");
  AddP(k(), "EARLY");
  // The time is day, hour and minute as text, so 312359 sorts after 010100 and the two entries
  // must swap.
  SetMid(t().PList[1], 11, "312359");
  SetMid(t().PList[2], 11, "010100");
  t().MarkFlag[1] = -1;
  t().TrackedIndex = 1;
  AddL(k(), "LATE");
  AddL(k(), "EARLY");
  SetMid(t().LList[1], 11, "312359");
  SetMid(t().LList[2], 11, "010100");
  SetMid(t().PathList[1], 2, "LATEPATH");
  NewHour(k());
  // AddL left LM on EARLY at index 2; it is set back to 1 so that the count belongs to LATE and
  // can be followed to index 2.
  t().LM = 1;
  CountHeard(k());
  OrderLists(k());
  EXPECT_EQ(Left(t().PList[1], 5), "EARLY");
  EXPECT_EQ(Left(t().PList[2], 4), "LATE");
  EXPECT_EQ(t().MarkFlag[2], -1);
  EXPECT_EQ(t().TrackedIndex, 2);
  EXPECT_EQ(Left(t().LList[1], 5), "EARLY");
  EXPECT_EQ(Mid(t().PathList[2], 2, 8), "LATEPATH");
  EXPECT_EQ(t().HeardCounts[1][2], 1);
  EXPECT_EQ(t().HeardCounts[1][1], 0);
  EXPECT_EQ(Left(t().PList[0], 6), kOwnCall);
}

TEST_F(TablesTest, OrderListsKeepsTheHeldIndexesOnTheirStations) {
  AddP(k(), "LATE");
  AddP(k(), "MIDDLE");
  AddP(k(), "EARLY");
  // The stamps are in reverse order, so entries 1 and 3 change places and 2 stays. Two of the held
  // indexes start on the same station, and both must follow it.
  SetMid(t().PList[1], 11, "312359");
  SetMid(t().PList[2], 11, "150000");
  SetMid(t().PList[3], 11, "010100");
  t().TrackedIndex = 1;
  t().AlarmIndex = 3;
  t().SecondGpsIndex = 1;
  OrderLists(k());
  ASSERT_EQ(Left(t().PList[3], 4), "LATE");
  EXPECT_EQ(t().TrackedIndex, 3);
  EXPECT_EQ(t().AlarmIndex, 1);
  EXPECT_EQ(t().SecondGpsIndex, 3);  // the second GPS stream still feeds its own station
  EXPECT_EQ(Left(t().PList[2], 6), "MIDDLE");
}

TEST_F(TablesTest, ZeroMemEmptiesEverythingButIndexZero) {
  FillP(5);
  FillL(5);
  NewHour(k());
  t().LM = 3;
  CountHeard(k());
  AppendAll(k(), "X");
  t().TrackedIndex = 2;
  ZeroMem(k());
  EXPECT_EQ(t().PCount, 0);
  EXPECT_EQ(t().LCount, 0);
  EXPECT_EQ(t().AllCount, 0);
  EXPECT_EQ(t().HourSlot, 0);
  EXPECT_EQ(t().TrackedIndex, -1);
  EXPECT_EQ(t().HeardCounts[1][3], 0);
  EXPECT_EQ(t().PList[1], std::string(80, ' '));
  EXPECT_EQ(Left(t().PList[0], 6), kOwnCall);
  EXPECT_EQ(Left(t().LList[0], 6), kOwnCall);
  AddP(k(), "AGAIN");
  EXPECT_EQ(t().PM, 1);
}

struct PositionCase {
  const char* text;  // columns 26-43
  float lat, lon;
};

class RecordPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(RecordPositionTest, ReadsTheRecordColumns) {
  const PositionCase& c = GetParam();
  const std::string rec = Pad(std::string("W1AW      011200 @011200z") + c.text + ">", 80);
  const RecordPos p = RecordPosition(rec);
  EXPECT_EQ(p.type, "@");
  EXPECT_EQ(p.symbol, ">");
  EXPECT_NEAR(p.lat, c.lat, 1e-4);
  EXPECT_NEAR(p.lon, c.lon, 1e-4);
}

// Degrees and minutes become decimal degrees: 3412.30N is 34 + 12.30 / 60 = 34.205. North and west
// are positive, so 15112.00E gives -151.2, and the hemisphere letter may be lower case. Unreadable
// text gives a position of 0, while type and symbol are still read.
INSTANTIATE_TEST_SUITE_P(Cases, RecordPositionTest,
                         ::testing::Values(PositionCase{"3412.30N/11823.40W", 34.205f, 118.39f},
                                           PositionCase{"3330.00s/15112.00e", -33.5f, -151.2f},
                                           PositionCase{"3330.00S/15112.00E", -33.5f, -151.2f},
                                           PositionCase{"0000.00N/00000.00W", 0, 0},
                                           PositionCase{"garbage!!/xxxxxxxx", 0, 0}));

TEST(RecordPositionShort, AShortRecordReadsAsZero) {
  const RecordPos p = RecordPosition("W1AW");
  EXPECT_EQ(p.type, "");
  EXPECT_EQ(p.lat, 0);
  EXPECT_EQ(p.lon, 0);
}

struct StampCase {
  bool utcClock;
  bool hf;
  float zone;
  int day, hour, minute;
  const char* stamp;
  const char* prefix;
};

class TimeStampTest : public TablesTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(TimeStampTest, MakesTheReceiveStampAndReportPrefix) {
  const StampCase& c = GetParam();
  k().cfg.ClockOnUtc = c.utcClock;
  k().cfg.HfBand = c.hf;
  k().cfg.TimeZone = c.zone;
  tp().clock.SetDate(1, c.day, 2026);
  tp().clock.SetTime(c.hour, c.minute, 0);
  TimeStamp(k());
  EXPECT_EQ(t().ReceiveStamp, c.stamp);
  EXPECT_EQ(t().ReportPrefix, c.prefix);
}

// UTC is local time minus the zone: the 4th 19:30 at -5 is the 5th 00:30, and 04:10 at 5.5 is
// 22:40 the day before. With HfBand off, or a zone of 12, local time is kept and the prefix ends
// in "/". A clock already on UTC is used as it stands, with a "z".
INSTANTIATE_TEST_SUITE_P(Cases, TimeStampTest,
                         ::testing::Values(StampCase{false, true, -5, 4, 19, 30, "050030", "@050030z"},
                                           StampCase{false, false, -5, 4, 19, 30, "041930", "@041930/"},
                                           StampCase{true, true, -5, 4, 19, 30, "041930", "@041930z"},
                                           StampCase{false, true, 3, 1, 1, 5, "002205", "@002205z"},
                                           StampCase{false, true, 12, 4, 19, 30, "041930", "@041930/"},
                                           StampCase{false, true, 5.5f, 4, 4, 10, "032240", "@032240z"},
                                           StampCase{false, true, -3.5f, 4, 21, 45, "050115", "@050115z"}));

class BigTablesTest : public ReceiveTest {
 protected:
  BigTablesTest() : ReceiveTest(TableSizes{20000, 20000}) {}
};

TEST_F(BigTablesTest, RaisedSizesHoldMoreStationsAndTheHistoryStillFits) {
  for (int i = 1; i <= 500; ++i) AddP(k(), "ST" + std::to_string(i));
  EXPECT_EQ(k().st.PCount, 500);
  EXPECT_EQ(k().st.PList.size(), 20002u);
  k().cfg.Logging = false;
  // A flush puts the station records back into the buffer, so 500 stations could not fit in the
  // 200 slots of the default tables. The count is therefore checked against HistTop and not
  // against a fixed number.
  for (int i = 0; i < 400; ++i) LogHistory(k(), 1 + i % 500);
  EXPECT_LE(k().st.HistCount, k().st.HistTop);
  EXPECT_GE(k().st.HistCount, 1);
}

}  // namespace
}  // namespace kv::test
