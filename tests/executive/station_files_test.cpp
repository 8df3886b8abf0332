/*
 * Checks how the station tables are written to text files and read back, together with the track
 * history, the log, the network copy and the command shell. Most tests fill the tables with
 * Picture, save them, empty them with Fresh and load the file, so that what is found afterwards
 * came from the file. A backup holds one record per line, marked by a letter, and its first "l"
 * line tells whose it is. That decides whether the message lines are taken over, and the letter L
 * or A given to LoadBackup whether the tables are replaced or added to. Other tests feed damaged
 * or oversized files, or make the write fail, and look at the tables, the old file and the message
 * in row 1.
 */
#include "executive/station_files.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "common/text.h"
#include "stations/record_files.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "tests/support/memory_limit.h"
#include "tests/executive/fixture.h"
#include "tests/support/file_size_limit.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Fixture with the three save directories and tables that hold just this station's own records.
// The helpers that write and read files work below dir(), so a test can compare the file on disk
// with the tables.
class StationFilesTest : public test::ExecTest {
 protected:
  // The base class comes first, since dir() and k() are used right after it. The directories have
  // to exist because a save into a directory that is not there fails.
  void SetUp() override {
    ExecTest::SetUp();
    for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(dir() / d);
    Fresh();
  }
  // Empty tables with this station's own records.
  void Fresh() {
    CreateTables(k());
    // Entry 0 of both tables is the own station and is not included in PCount or LCount. The name
    // in LList[0] is what a load compares with the file to recognise an own backup.
    k().st.LList[0] = Pad("N0CALL    211530 own status", kLRecordWidth);
    k().st.PList[0] = Pad("N0CALL    211530 !4000.00N/07500.00W-", kPRecordWidth);
  }
  // A station picture with a record of every kind.
  void Picture() {
    StationTables& t = k().st;
    t.PCount = 3;
    t.PList[1] = Pad("W1AW      211520 @211520z4130.00N/07240.00W-", kPRecordWidth);
    t.PList[2] = Pad("OBJ1      211521 +211521z4131.00N/07241.00W-", kPRecordWidth);  // own object
    t.PList[3] = Pad("K2XY-9    211522 !4132.00N/07242.00W>090/030", kPRecordWidth);
    t.LCount = 2;
    t.LList[1] = Pad("W1AW      211520 hello, with a comma", kLRecordWidth);
    t.LList[2] = Pad("K2XY-9    211522 mobile", kLRecordWidth);
    t.AllCount = 2;
    t.AllLog[1] = Pad("W1AW>KIVO:first", kLRecordWidth);
    t.AllLog[2] = Pad("K2XY-9>KIVO:second", kLRecordWidth);
    // TrafficPos is the slot written last. The slot after it is the next to be overwritten and so
    // holds the oldest line: with 2 the order in time is 3 to 23, then 1 and 2.
    t.TrafficPos = 2;
    t.TrafficRing[1] = Pad("older traffic", kPRecordWidth);
    t.TrafficRing[2] = Pad("newest traffic", kPRecordWidth);
    t.TrafficRing[3] = Pad("oldest traffic", kPRecordWidth);
    t.BltnCount = 1;
    t.BltnList[1] = Pad("BLN1   :club meeting", kPRecordWidth);
    // HeardCounts is indexed by hour slot, then by station as in LList. Column 0 holds the hour
    // itself, so W1AW was heard 3 times in hour 14 and K2XY-9 7 times in hour 15.
    t.HourSlot = 2;
    t.HeardCounts[1][0] = 14;
    t.HeardCounts[2][0] = 15;
    t.HeardCounts[1][1] = 3;
    t.HeardCounts[2][2] = 7;
    k().proto.Outgoing.push_back({"To W1AW     :see you{1", 0, 8});
    k().proto.Incoming.push_back({"W1AW     :hi there", 0});
    k().map.ViewLat = 41.5f;
    k().map.ViewLon = 72.75f;
    k().map.ViewRange = 16;
  }
  std::vector<std::string> Lines(const std::string& name) { return SplitLines(ReadFile(name)); }
  // Text after the last line end is dropped, so a file whose last line is not closed comes back
  // one line short.
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // A directory iterator equal to the default one is at its end, which means no entries. The
  // directory must exist, as the iterator throws otherwise.
  bool AnyFile(const std::string& dirName) {
    return fs::directory_iterator(dir() / dirName) != fs::directory_iterator();
  }
  // Every record still has its table's width.
  void ExpectTablesSound() {
    // Run after loading damaged files. Column access relies on the fixed widths, and the counts
    // must stay below the table sizes to remain valid as indexes.
    const StationTables& t = k().st;
    for (const auto& r : t.PList) EXPECT_EQ(r.size(), size_t(kPRecordWidth));
    for (const auto& r : t.LList) EXPECT_EQ(r.size(), size_t(kLRecordWidth));
    for (const auto& r : t.AllLog) EXPECT_EQ(r.size(), size_t(kLRecordWidth));
    for (const auto& r : t.TrafficRing) EXPECT_EQ(r.size(), size_t(kPRecordWidth));
    EXPECT_GE(t.PCount, 0);
    EXPECT_LT(t.PCount, t.PSize);
    EXPECT_LT(t.LCount, t.LSize);
    EXPECT_LT(t.AllCount, t.AllTop);
    EXPECT_GE(t.HourSlot, 0);
    EXPECT_LE(t.HourSlot, 22);
    EXPECT_LE(t.TrafficPos, 23);
  }
};

// The order is fixed: view, stations with the own record first, messages out and in, positions,
// the log, the traffic ring, bulletins and the hour counts. Station records lose their trailing
// blanks, ring lines keep their full width.
TEST_F(StationFilesTest, TheBackupLayout) {
  Picture();
  const auto lines = BackupLines(k());
  const std::vector<std::string> head{
      "c, 41.5 , 72.75 , 16 ",
      "l,N0CALL    211530 own status",
      "l,W1AW      211520 hello, with a comma",
      "l,K2XY-9    211522 mobile",
      "s,To W1AW     :see you{1",
      "t,W1AW     :hi there",
      "p,W1AW      211520 @211520z4130.00N/07240.00W-",
      "p,OBJ1      211521 +211521z4131.00N/07241.00W-",
      "p,K2XY-9    211522 !4132.00N/07242.00W>090/030",
  };
  // Nine head lines, 2 log lines, 23 ring lines, 1 bulletin and 3 count rows make 38. The size is
  // asserted before the lines are indexed.
  ASSERT_GE(lines.size(), head.size() + 2 + 23 + 1 + 3);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  EXPECT_EQ(lines[9], "a," + k().st.AllLog[1]);
  // The ring from the slot after the last one written, oldest first.
  EXPECT_EQ(lines[11], "r," + Pad("oldest traffic", kPRecordWidth));
  EXPECT_EQ(lines[11 + 21], "r," + Pad("older traffic", kPRecordWidth));
  EXPECT_EQ(lines[11 + 22], "r," + Pad("newest traffic", kPRecordWidth));
  EXPECT_EQ(lines[34], "b,BLN1   :club meeting");
  // The TIME row gives the hours of the slots and the rows after it the counts by station name, in
  // the same slot order. 999 closes a row.
  EXPECT_EQ(lines[35], "h,TIME      , 14 , 15 , 999 ");
  EXPECT_EQ(lines[36], "h,W1AW      , 3 , 0 , 999 ");
  EXPECT_EQ(lines[37], "h,K2XY-9    , 0 , 7 , 999 ");
  EXPECT_EQ(lines.size(), 38u);
}

// Saved, reloaded with /B, saved again: the same file, but the own
// object comes back waiting ("*" for "+").
TEST_F(StationFilesTest, RoundTripThroughTheStartSwitch) {
  Picture();
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\BACKUP.BK"));
  std::string first = ReadFile("BAKS/BACKUP.BK");
  // BACKUP.BK carries no track history or log.
  EXPECT_FALSE(AnyFile("HSTS"));
  EXPECT_FALSE(AnyFile("LOGS"));

  Fresh();
  LoadBackupAtStart(k());
  const StationTables& t = k().st;
  EXPECT_EQ(t.PCount, 3);
  EXPECT_EQ(t.LCount, 2);
  EXPECT_EQ(t.AllCount, 2);
  // The 23 ring lines are loaded oldest first into slots 1 to 23, so the newest is now in slot 23
  // and no longer in slot 2.
  EXPECT_EQ(t.TrafficPos, 23);
  EXPECT_EQ(t.HourSlot, 2);
  EXPECT_EQ(t.HeardCounts[2][2], 7);
  EXPECT_EQ(t.BltnCount, 1);
  EXPECT_EQ(Mid(t.PList[2], plist::ReportType), "*");
  ASSERT_EQ(k().proto.Outgoing.size(), 1u);  // this station's own backup
  EXPECT_EQ(k().proto.Incoming.size(), 1u);
  EXPECT_FLOAT_EQ(k().map.ViewLon, 72.75f);
  EXPECT_TRUE(k().cfg.Fading);  // BACKUP.BK leaves fading on

  // With TrafficPos at 23 the save starts the ring at slot 1 again, so its lines come out in the
  // same order and the files can be compared as a whole. The one expected difference is put into
  // the first text beforehand.
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\BACKUP.BK"));
  first.replace(first.find("p,OBJ1      211521 +"), 20, "p,OBJ1      211521 *");
  EXPECT_EQ(ReadFile("BAKS/BACKUP.BK"), first);
}

TEST_F(StationFilesTest, AnotherStationsBackupAndAppending) {
  Picture();
  // Another name in the own record makes the file a foreign one once Fresh has brought N0CALL
  // back.
  k().st.LList[0] = Pad("W9OTHER   211530", kLRecordWidth);
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\OTHER.BK"));
  Fresh();
  LoadReport r = LoadBackup(k(), "BAKS\\OTHER.BK", 'L');
  EXPECT_TRUE(r.opened);
  EXPECT_FALSE(r.ownBackup);
  // Two stations and the other station's own record, which takes entry 1 and moves W1AW to 2 and
  // K2XY-9 to 3. The count rows are matched by name, so their columns move along.
  EXPECT_EQ(k().st.LCount, 3);  // its own record is a station here
  EXPECT_TRUE(k().proto.Outgoing.empty());
  EXPECT_TRUE(k().proto.Incoming.empty());
  EXPECT_EQ(k().st.TrafficPos, 23);
  EXPECT_FALSE(k().cfg.Fading);
  // The counts stay with their stations, W9OTHER having come first.
  const StationTables& t = k().st;
  ASSERT_EQ(Left(t.LList[1], 7), "W9OTHER");
  ASSERT_EQ(Left(t.LList[2], 4), "W1AW");
  ASSERT_EQ(Left(t.LList[3], 6), "K2XY-9");
  EXPECT_EQ(t.HourSlot, 2);
  EXPECT_EQ(t.HeardCounts[1][0], 14);
  for (int s : {1, 2}) EXPECT_EQ(t.HeardCounts[s][1], 0) << s;
  EXPECT_EQ(t.HeardCounts[1][2], 3);
  EXPECT_EQ(t.HeardCounts[2][2], 0);
  EXPECT_EQ(t.HeardCounts[1][3], 0);
  EXPECT_EQ(t.HeardCounts[2][3], 7);

  // Appending keeps the counts, the ring and the message lines.
  k().st.TrafficPos = 5;
  // 5 and 42 differ from what the file would give, so a load that wrote over them would be
  // noticed. The stations are added without merging equal names: 3 and 3 make 6 in both tables.
  k().st.HeardCounts[1][1] = 42;
  k().proto.Outgoing.push_back({"To X:y{2", 0, 8});
  r = LoadBackup(k(), "BAKS\\OTHER.BK", 'A');
  EXPECT_EQ(k().st.PCount, 6);
  EXPECT_EQ(k().st.LCount, 6);
  EXPECT_EQ(k().st.TrafficPos, 5);
  EXPECT_EQ(k().st.HeardCounts[1][1], 42);
  EXPECT_EQ(k().proto.Outgoing.size(), 1u);
  EXPECT_EQ(r.skipped, 0);
}

// A name without an extension gets .BK and capitals, one with an extension keeps it. Enter alone
// takes the proposed name, and n writes nothing. A save under a chosen name also writes the
// history and the log.
TEST_F(StationFilesTest, TheSaveNameDialogue) {
  Picture();
  struct Case {
    std::string typed;
    std::string file;  // "" = nothing written
    bool extras;       // history and log as well
  } const cases[] = {
      {"freq1457\r", "BAKS/FREQ1457.BK", true},
      {"\r", "", true},  // the proposed BK<stamp>.BK
      {"n\r", "", false},
      {"hf.x\r", "BAKS/HF.X", true},
  };
  for (const auto& c : cases) {
    for (const char* d : {"BAKS", "HSTS", "LOGS"}) {
      // The directories are emptied for each case, so that AnyFile sees what this save wrote and
      // not files of the case before.
      fs::remove_all(dir() / d);
      fs::create_directories(dir() / d);
    }
    // Set again for each case, because saving the history restarts the buffer.
    k().st.HistCount = 2;
    Keys(c.typed);
    SaveStationPicture(k());
    if (!c.file.empty()) {
      EXPECT_TRUE(fs::exists(dir() / c.file)) << c.typed;
    }
    EXPECT_EQ(AnyFile("BAKS"), c.typed != "n\r") << c.typed;
    EXPECT_EQ(AnyFile("HSTS"), c.extras) << c.typed;
    EXPECT_EQ(AnyFile("LOGS"), c.extras) << c.typed;
  }
}

// The file is removed between the two calls: if the second call saved again, it would be back.
TEST_F(StationFilesTest, TheQuitSaveIsBackupAndOnce) {
  Picture();
  Keys("\r");
  SaveBackupAtQuit(k());
  EXPECT_TRUE(fs::exists(dir() / "BAKS/BACKUP.BK"));
  EXPECT_FALSE(AnyFile("HSTS"));
  fs::remove(dir() / "BAKS/BACKUP.BK");
  SaveBackupAtQuit(k());
  EXPECT_FALSE(fs::exists(dir() / "BAKS/BACKUP.BK"));
}

// A number is completed to a file name by the band setting: 145 becomes FREQ145.BK, and with
// HfBand 14070 becomes HF14070.BK. A full name is taken as typed in either case. An empty answer
// loads nothing, and neither does 99, for which there is no file.
TEST_F(StationFilesTest, TheLoadListingAndItsAnswers) {
  Picture();
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\FREQ145.BK"));
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\HF14070.BK"));
  struct Case {
    bool hf;
    std::string typed;
    int pCount;  // after the load; 0 = nothing loaded
  } const cases[] = {
      {false, "145\r", 3}, {true, "14070\r", 3}, {false, "freq145.bk\r", 3}, {false, "\r", 0}, {false, "99\r", 0},
  };
  for (const auto& c : cases) {
    Fresh();
    k().cfg.HfBand = c.hf;
    k().con.KeyCode = "L";
    Keys(c.typed);
    ReloadBackup(k());
    EXPECT_EQ(k().st.PCount, c.pCount) << c.typed;
  }
  // The last answer: FREQ99.BK is not there.
  EXPECT_NE(Row(1).find("BAKS\\FREQ99.BK-NotFound"), std::string::npos) << Row(1);
  EXPECT_EQ(k().exec.SaveName, "FREQ99.BK");

  Fresh();
  k().con.KeyCode = "L";
  Keys("\r");
  ReloadBackup(k());
  EXPECT_NE(Row(1).find("The following backup files are available."), std::string::npos);
  bool listed = false;
  // The place of a name in the listing is not fixed, so a range of rows is searched; for the abort
  // message below it is the whole screen.
  for (int r = 2; r < 10; ++r) listed = listed || Row(r).find("FREQ145.BK") != std::string::npos;
  EXPECT_TRUE(listed);
  std::string screen;
  for (int r = 1; r <= k().con.Rows; ++r) screen += Row(r);
  EXPECT_NE(screen.find("load aborted... "), std::string::npos);
}

// Bad files load what they can, say what they skipped and leave the
// tables sound.
TEST_F(StationFilesTest, BadBackupsLoadWhatTheyCan) {
  std::string bigTable;
  // 100 positions and 100 stations are offered and 78 of each find room, which leaves 22 twice,
  // the 44 skipped lines of the table below.
  for (int i = 1; i <= 100; ++i) bigTable += "p,STN" + std::to_string(i) + "\r\nl,STN" + std::to_string(i) + "\r\n";
  std::string binary;
  // 37 is odd, so the bytes run through all 256 values before repeating, control characters and
  // line ends among them.
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>((i * 37) & 0xff);
  struct Case {
    std::string name;
    std::string text;
    int pCount;
    int skippedAtLeast;
  } const cases[] = {
      {"truncated", "c, 41 , 72 , 16 \r\np,W1AW      2115", 1, 0},
      {"garbled", "c,x,y\r\nq,what\r\np,W1AW\r\nh,TIME, 1 , 2\r\nh\r\n,\r\n", 1, 2},
      {"binary", binary, -1, 0},
      {"larger table", bigTable, 78, 44},
      {"long hours", "l,W1AW\r\nh,TIME," + std::string(24 * 3, ' ') + "\r\n", 0, 0},
  };
  // A count of -1 means that the number of stations is left open, as for the binary file; the
  // tables must be sound in each case. The truncated file has no line end after its last record,
  // and that record still counts.
  for (const auto& c : cases) {
    Fresh();
    WriteFile("BAKS/BAD.BK", c.text);
    const LoadReport r = LoadBackup(k(), "BAKS\\BAD.BK", 'L');
    EXPECT_TRUE(r.opened) << c.name;
    if (c.pCount >= 0) {
      EXPECT_EQ(k().st.PCount, c.pCount) << c.name;
    }
    EXPECT_GE(r.skipped, c.skippedAtLeast) << c.name;
    ExpectTablesSound();
  }
  // A row of 24 hours keeps 22, the newest: the hour the file was saved
  // in goes on counting.
  Fresh();
  std::string row = "l,W1AW\r\nh,TIME      ,";
  std::string counts = "h,W1AW      ,";
  // Slot i + 1 of the file holds hour i and the count i + 50. Two hours too many are dropped from
  // the front, so slot 1 starts with hour 2 and slot 22 holds hour 23 with the count 73.
  for (int i = 0; i < 24; ++i) {
    row += " " + std::to_string(i) + " ,";
    counts += " " + std::to_string(i + 50) + " ,";
  }
  WriteFile("BAKS/HOURS.BK", row + " 999 \r\n" + counts + " 999 \r\n");
  LoadBackup(k(), "BAKS\\HOURS.BK", 'L');
  EXPECT_EQ(k().st.HourSlot, 22);
  EXPECT_EQ(k().st.HeardCounts[1][0], 2);
  EXPECT_EQ(k().st.HeardCounts[22][0], 23);
  EXPECT_EQ(k().st.HeardCounts[22][1], 73);
  // A row naming a station the tables do not hold is skipped.
  Fresh();
  WriteFile("BAKS/HOURS.BK",
            "l,W1AW\r\nh,TIME      , 5 , 999 \r\nh,GONE      , 9 , 999 \r\nh,W1AW      , 4 , 999 \r\n");
  // The row for GONE adds 1 to skipped, and the row after it is still read: W1AW gets its 4 in
  // slot 1.
  const LoadReport r = LoadBackup(k(), "BAKS\\HOURS.BK", 'L');
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(k().st.HeardCounts[1][1], 4);
}

// The master writes its network copy into the copy directory; a display
// station started with /B takes it up from there, the directory written
// with or without its separator. The master reloads its own BACKUP.BK.
TEST_F(StationFilesTest, ADisplayStationFindsTheNetworkCopy) {
  // The copy is written in role 1 and then loaded in roles -1 and 0, with the tables emptied each
  // time so that the three positions can come from nowhere else.
  for (const char* copyDir : {"NET", "NET\\"}) {
    fs::remove_all(dir() / "NET");
    fs::create_directories(dir() / "NET");
    Fresh();
    Picture();
    k().cfg.CopyDir = copyDir;
    k().cfg.MasterSlave = 1;
    WriteNetworkCopy(k());
    ASSERT_TRUE(fs::exists(dir() / "NET" / "KIVO.DAT")) << copyDir;
    for (const int role : {-1, 0}) {
      Fresh();
      k().cfg.MasterSlave = role;
      LoadBackupAtStart(k());
      EXPECT_EQ(k().st.PCount, 3) << copyDir << " " << role;
    }
    // The master's own picture is its BACKUP.BK (none here).
    Fresh();
    k().cfg.MasterSlave = 1;
    LoadBackupAtStart(k());
    EXPECT_EQ(k().st.PCount, 0) << copyDir;
    // The message names BAKS\BACKUP.BK, which shows that the master looked for its own file and
    // did not fall back on the copy in NET.
    EXPECT_NE(Row(1).find("BAKS\\BACKUP.BK-NotFound"), std::string::npos) << Row(1);
  }
  // A directory that already ends in a separator of either kind gets no second one.
  EXPECT_EQ(InDirectory("NET\\", "KIVO.DAT"), "NET\\KIVO.DAT");
  EXPECT_EQ(InDirectory("NET/", "KIVO.DAT"), "NET/KIVO.DAT");
}

// Every line is cut to its record as it is read: a message line of a
// hundred thousand characters goes on the air at its own width.
TEST_F(StationFilesTest, OversizedLinesAreCutToTheirRecords) {
  Picture();
  ASSERT_TRUE(SaveBackup(k(), "BAKS\\BACKUP.BK"));
  std::string text = ReadFile("BAKS/BACKUP.BK");
  const std::string huge(100000, 'x');
  // Each before the first line of its kind, the station records after
  // the station's own (the first "l" line).
  const std::pair<const char*, const char*> inserts[] = {
      {"s,", "s,To W1AW     :"}, {"t,", "t,W1AW     :"}, {"p,", "p,"}, {"s,", "l,"},
      {"a,", "a,"},              {"r,", "r,"},          {"b,", "b,"}};
  for (const auto& [before, line] : inserts) {
    const size_t at = text.find(std::string("\r\n") + before);
    ASSERT_NE(at, std::string::npos) << before;
    // The search hits the line end before the wanted line; 2 further on is the start of that line.
    text.insert(at + 2, std::string(line) + huge + "\r\n");
  }
  WriteFile("BAKS/BACKUP.BK", text);
  Fresh();
  const LoadReport r = LoadBackup(k(), "BAKS\\BACKUP.BK", 'L');
  // The message lines are taken over from an own backup, so without this the width checks below
  // would have nothing to look at.
  ASSERT_TRUE(r.ownBackup);
  ASSERT_EQ(k().proto.Outgoing.size(), 2u);
  ASSERT_EQ(k().proto.Incoming.size(), 2u);
  for (const auto& m : k().proto.Outgoing) EXPECT_LE(m.text.size(), static_cast<size_t>(outmsg::Width));
  for (const auto& m : k().proto.Incoming) EXPECT_LE(m.text.size(), static_cast<size_t>(inmsg::Width));
  EXPECT_EQ(k().proto.Outgoing[1].text, "To W1AW     :see you{1") << "a line within its width is kept whole";
  ExpectTablesSound();
}

// A row of counts of 20 MB costs what the row keeps, not what it holds.
TEST_F(StationFilesTest, AHugeCountRowIsReadWithinLittleMemory) {
  std::string row = "l,W1AW\r\nh,TIME      ,";
  row.reserve(20 << 20);
  while (row.size() < (20u << 20)) row += " 1 ,";
  WriteFile("BAKS/HOURS.BK", row + " 999 \r\np,W1AW\r\n");
  // The text is given back before the measured load, so that its 20 MB do not count against the 32
  // MB. The row holds about five million counts, and keeping them as numbers beside the text would
  // go over the limit.
  row.clear();
  row.shrink_to_fit();
  EXPECT_TRUE(test::WithinMemory(32 << 20, [&] {
    LoadBackup(k(), "BAKS\\HOURS.BK", 'L');
    // The newest 22 counts are kept, and the position line after the long row must still be read.
    return k().st.HourSlot == 22 && k().st.HeardCounts[22][0] == 1 && k().st.PCount == 1;
  }));
}

// InDirectory puts the directory in front of a plain name and leaves one with a drive or a path
// alone. Resolve then places it below dir(): drive letters and steps upward are dropped, so the
// four names end up as files directly in dir().
TEST_F(StationFilesTest, NamesStayInsideTheStationDirectory) {
  EXPECT_EQ(InDirectory("BAKS", "X.BK"), "BAKS\\X.BK");
  for (const char* name : {"C:\\X.BK", "\\X.BK", "..\\..\\X.BK"}) EXPECT_EQ(InDirectory("BAKS", name), name);
  Picture();
  EXPECT_EQ(k().io.files.Resolve("/tmp/ESCAPE.BK"), dir() / "tmp" / "ESCAPE.BK");
  for (const char* name : {"C:\\..\\ESCAPE.BK", "\\..\\..\\ESCAPE.BK", "..\\..\\ESCAPE.BK", "D:ESCAPE.BK"}) {
    ASSERT_TRUE(SaveBackup(k(), name)) << name;
    const fs::path p = k().io.files.Resolve(name);
    EXPECT_EQ(p.parent_path(), dir()) << name;
    EXPECT_TRUE(fs::exists(p)) << name;
  }
  EXPECT_FALSE(fs::exists(dir().parent_path() / "ESCAPE.BK"));
}

TEST_F(StationFilesTest, AMissingBackupChangesNothing) {
  Picture();
  // The lines of a backup serve as a picture of the tables, so one comparison covers the records,
  // counts, messages and view together.
  const auto before = BackupLines(k());
  const LoadReport r = LoadBackup(k(), "BAKS\\NOPE.BK", 'L');
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(BackupLines(k()), before);
  EXPECT_NE(Row(1).find("BAKS\\NOPE.BK-NotFound"), std::string::npos);
  EXPECT_EQ(k().exec.ErrorCode, 53);
}

// Two ways to fail: the directory is not there, or the file grows past the limit while it is
// written. In the second case the old backup must still be whole, so the new text may not replace
// it before it is complete.
TEST_F(StationFilesTest, AFailedSaveKeepsTheOldFile) {
  Picture();
  fs::remove_all(dir() / "BAKS");
  EXPECT_FALSE(SaveBackup(k(), "BAKS\\BACKUP.BK"));
  EXPECT_NE(Row(1).find("ERROR! Check your KIVO"), std::string::npos) << Row(1);

  fs::create_directories(dir() / "BAKS");
  WriteFile("BAKS/BACKUP.BK", "old backup\r\n");
  for (int i = 0; i < 300; ++i) k().st.AllLog[1] += "x";  // a bigger file
  // The 23 ring lines and the lengthened log record take the file well beyond 512 bytes, so the
  // write breaks off part way.
  const bool ok = test::WithFileSizeLimit(512, [&] { return SaveBackup(k(), "BAKS\\BACKUP.BK"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile("BAKS/BACKUP.BK"), "old backup\r\n");
  EXPECT_NE(Row(1).find("BAKS\\BACKUP.BK-DiskFull"), std::string::npos) << Row(1);
  // A failed save is reported but does not end the program.
  EXPECT_FALSE(k().con.QuitRequested);
}

// The file name is made from ReceiveStamp, so two saves with the same stamp meet in one file and
// the second has to append. The first writes 1 line and restarts the buffer with the 3 positions;
// with the added track the second writes 4, which makes 5.
TEST_F(StationFilesTest, TrackHistoryIsNeverLost) {
  Picture();
  k().cfg.Logging = true;
  StationTables& t = k().st;
  // Two saves in the same minute: both tracks are in the file.
  t.HistCount = 1;
  t.HistBuf[1] = Pad("FIRST TRACK", kPRecordWidth);
  ASSERT_TRUE(SaveHistory(k(), false));
  EXPECT_EQ(t.HistCount, 3);  // restarted from PList
  t.HistBuf[4] = Pad("SECOND TRACK", kPRecordWidth);
  t.HistCount = 4;
  ASSERT_TRUE(SaveHistory(k(), false));
  const std::string name = "HSTS/TK" + t.ReceiveStamp + ".HST";
  const auto lines = Lines(name);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "FIRST TRACK");
  EXPECT_EQ(lines[4], "SECOND TRACK");

  // A history that cannot be written stays in memory.
  fs::remove_all(dir() / "HSTS");
  t.HistCount = 4;
  // The buffer is restarted only after a successful write; here the count and the track must be as
  // they were.
  EXPECT_FALSE(SaveHistory(k(), false));
  EXPECT_EQ(t.HistCount, 4);
  EXPECT_EQ(RTrim(t.HistBuf[4]), "SECOND TRACK");
  // A full buffer that cannot be written keeps its track too.
  t.HistCount = t.HistTop - 1;
  // There is no room for another record and the flush fails, so the count has to stay where it is
  // instead of starting over.
  LogHistory(k(), 1);
  EXPECT_EQ(t.HistCount, t.HistTop - 1);
}

// With logging off, the flag decides: false writes nothing and still returns true, as there was no
// failure, and true writes the log anyway. The name starts with BL, or with DX in DX mode.
TEST_F(StationFilesTest, TheLogFile) {
  Picture();
  k().cfg.Logging = false;
  EXPECT_TRUE(SaveLog(k(), false));
  EXPECT_FALSE(AnyFile("LOGS"));
  ASSERT_TRUE(SaveLog(k(), true));
  const auto lines = Lines("LOGS/BL" + k().st.ReceiveStamp + ".LOG");
  EXPECT_EQ(lines, (std::vector<std::string>{"W1AW>KIVO:first", "K2XY-9>KIVO:second"}));
  // The save remembers the first log record as its mark.
  EXPECT_EQ(k().st.AllSaveMark, k().st.AllLog[1]);
  k().cfg.DxMode = true;
  ASSERT_TRUE(SaveLog(k(), true));
  EXPECT_TRUE(fs::exists(dir() / ("LOGS/DX" + k().st.ReceiveStamp + ".LOG")));
}

TEST_F(StationFilesTest, TheNetworkCopy) {
  Picture();
  fs::create_directories(dir() / "NET");
  // The leading backslash does not lead out of the station directory: the copy is found in NET
  // below dir(). No history file is written along with it.
  k().cfg.CopyDir = "\\NET";
  WriteNetworkCopy(k());
  EXPECT_TRUE(fs::exists(dir() / "NET/KIVO.DAT"));
  EXPECT_FALSE(AnyFile("HSTS"));
}

// The test shell records each run with its directory instead of starting one. MapStale is set
// after the run, and the refused second call must leave the number of runs at 1.
TEST_F(StationFilesTest, TheCommandShell) {
  RunDosShell(k());
  ASSERT_EQ(tp().shell.runs.size(), 1u);
  EXPECT_EQ(tp().shell.runs[0], (std::vector<std::string>{"<shell>", dir().string()}));
  EXPECT_TRUE(k().exec.MapStale);
  // Without a terminal the shell is refused, and said so.
  tp().shell.terminal = false;
  RunDosShell(k());
  EXPECT_EQ(tp().shell.runs.size(), 1u);
  EXPECT_NE(Row(1).find("No shell: no tty"), std::string::npos) << Row(1);
}

}  // namespace
}  // namespace kv
