/*
 * Exercises the station directory's file layer against real files in a scratch tree. StationDir
 * turns DOS-style names into paths under its root, ignoring case, and StationDirLock lets one
 * holder at a time own that root. TextWriter and TextReader work on the same text format from both
 * ends, so several tests write with one and check the bytes or read them back with the other. The
 * failure tests make writes fail through size limits and permissions, then look at what is left on
 * disk. The DefaultStationDir tests use no scratch tree but change the environment of the whole
 * process.
 */
#include "common/platform/files.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/file_size_limit.h"
#include "tests/support/memory_limit.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

class StationFiles : public ::testing::Test {
 protected:
  // The process id and test name keep test programs running side by side out of each other's
  // trees. The first remove_all clears a tree left by an earlier run that had the same id.
  void SetUp() override {
    root = fs::temp_directory_path() / ("kivo_files_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Baks");
    fs::create_directories(root / "SYSTEM");
    fs::create_directories(root / "maps");
    Touch("CFIG73c.KIV", "x");
    Touch("Baks/backup.bk", "x");
    Touch("SYSTEM/initTAPR.tnc", "x");
    for (const char* m : {"USA.MAP", "ohio.map", "Texas.Map", "readme.txt", "A1.MAP"}) Touch(std::string("maps/") + m, "x");
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, so it is flushed and closed when the statement ends and the next
  // line can read the file. Binary mode keeps CR, LF and NUL as given.
  void Touch(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
  std::string Read(const std::string& rel) {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root;
};

TEST_F(StationFiles, DosNamesResolveInsideTheRoot) {
  StationDir dir(root);
  struct Case {
    const char* dos;
    const char* rel;
  };
  // Known names come back in their spelling on disk. In c:\kivo\maps\x.map the drive goes, kivo
  // goes because the root holds no such directory, maps is matched, and x.map stays as typed. A
  // ".." step is dropped rather than followed, so MAPS\..\..\x gives maps/x and no case leaves the
  // root.
  const Case cases[] = {
      {"\\CFIG73c.KIV", "CFIG73c.KIV"},
      {"\\cfig73C.kiv", "CFIG73c.KIV"},
      {"BAKS\\BACKUP.BK", "Baks/backup.bk"},
      {"baks/BACKUP.bk", "Baks/backup.bk"},
      {"SYSTEM\\INITtapr.TNC", "SYSTEM/initTAPR.tnc"},
      {"c:\\kivo\\maps\\x.map", "maps/x.map"},  // \KIVO was the program's directory
      {"\\KIVO\\MAPS\\USA.map", "maps/USA.MAP"},
      {"kivo", "kivo"},
      {"BAKS\\NEW.BK", "Baks/NEW.BK"},  // missing file keeps its spelling
      {"HSTS\\A.HST", "HSTS/A.HST"},    // missing directory too
      {"..\\..\\etc\\passwd", "etc/passwd"},
      {"/etc/passwd", "etc/passwd"},
      {"MAPS\\..\\..\\x", "maps/x"},
      {"\\CFIG73c.HF ", "CFIG73c.HF"},  // an extension padded with spaces
      {"MAPLIST.", "MAPLIST"},
      {"..", ""},
      {"", ""},
  };
  // Appending an empty path would add a trailing separator and compare unequal to root, so empty
  // results are compared with root itself.
  for (const auto& c : cases) EXPECT_EQ(dir.Resolve(c.dos), *c.rel ? root / c.rel : root) << c.dos;
  EXPECT_TRUE(dir.Exists("baks\\backup.BK"));
  // A station directory that really holds a KIVO folder keeps it.
  fs::create_directories(root / "Kivo");
  // Only the kivo step finds a match on disk now. Nothing exists below it, so maps and x.map keep
  // the spelling asked for, although the root has a maps directory of its own.
  EXPECT_EQ(dir.Resolve("c:\\kivo\\maps\\x.map"), root / "Kivo" / "maps" / "x.map");
  EXPECT_FALSE(dir.Exists("baks\\other.BK"));
}

TEST_F(StationFiles, WildcardListingIsCaseInsensitiveAndSorted) {
  StationDir dir(root);
  // The order ignores case as well: by byte value ohio.map would come last, after USA.MAP.
  EXPECT_EQ(dir.List("MAPS\\*.MAP"), (std::vector<std::string>{"A1.MAP", "ohio.map", "Texas.Map", "USA.MAP"}));
  // Each ? stands for exactly one character, so of the map files only the five-letter Texas fits.
  EXPECT_EQ(dir.List("maps\\?????.map"), (std::vector<std::string>{"Texas.Map"}));
  EXPECT_EQ(dir.List("MAPS\\*.*").size(), 5u);
  // A directory that does not exist gives an empty list, not an error.
  EXPECT_EQ(dir.List("NOWHERE\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(dir.List("*.KIV"), (std::vector<std::string>{"CFIG73c.KIV"}));  // directories are not listed
}

TEST(Wildcard, Matches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {{"*.MAP", "usa.map", true},   {"*.MAP", "usa.mapx", false}, {"??12*.HST", "AB1299.HST", true},
                        {"??12*.HST", "A12.HST", false}, {"*", "", true},            {"*.*", "NODOT", true},
                        {"NAME.*", "NAME", true},      {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYbZ", false},
                        {"?", "", false},              {"", "", true},                 {"", "a", false}};
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(StationFiles, RemoveAndMakeDir) {
  StationDir dir(root);
  EXPECT_TRUE(dir.Remove("BAKS\\BACKUP.BK"));
  EXPECT_FALSE(dir.Exists("BAKS\\BACKUP.BK"));
  EXPECT_FALSE(dir.Remove("BAKS\\BACKUP.BK"));
  EXPECT_FALSE(dir.Remove("BAKS"));  // a directory is not a file
  // This name resolves to the root itself, which must survive; the last check of the test confirms
  // it.
  EXPECT_FALSE(dir.Remove(".."));
  // Missing parents are made too, since LOGS does not exist yet.
  EXPECT_TRUE(dir.MakeDir("LOGS\\OLD"));
  EXPECT_TRUE(fs::is_directory(root / "LOGS" / "OLD"));
  EXPECT_TRUE(dir.MakeDir("logs"));  // already there
  EXPECT_TRUE(fs::exists(root));
}

TEST(DefaultStationDir, FollowsTheEnvironment) {
  const char* oldHome = getenv("KIVO_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards oldHome
  // only tells whether the variable was set.
  std::string saved = oldHome ? oldHome : "";
  setenv("KIVO_HOME", "/tmp/kivo-here", 1);
  EXPECT_EQ(DefaultStationDir(), fs::path("/tmp/kivo-here"));
  unsetenv("KIVO_HOME");
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  // KIVO_HOME is taken as it stands, but the data directory gets a kivo folder appended.
  EXPECT_EQ(DefaultStationDir(), fs::path("/tmp/xdg/kivo"));
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/op", 1);
  EXPECT_EQ(DefaultStationDir(), fs::path("/home/op/.local/share/kivo"));
  if (oldHome) setenv("KIVO_HOME", saved.c_str(), 1);
}

// With all three variables unset, the result must still be an absolute place belonging to the
// user, not a path relative to wherever the program was started.
TEST(DefaultStationDir, WithoutHomeTheUsersHomeFromThePasswordDatabase) {
  const char* oldHome = getenv("HOME");
  const std::string saved = oldHome ? oldHome : "";
  unsetenv("KIVO_HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(DefaultStationDir(), fs::path(pw->pw_dir) / ".local" / "share" / "kivo");
  if (oldHome) setenv("HOME", saved.c_str(), 1);
}

TEST_F(StationFiles, OneStationADirectory) {
  std::string error;
  auto first = StationDirLock::Acquire(root, &error);
  ASSERT_TRUE(first) << error;
  // A second open of the lock is refused (flock locks belong to the open
  // file, so this holds within one process as between two).
  EXPECT_EQ(StationDirLock::Acquire(root, &error), nullptr);
  // The message names the holder's process, which here is this test itself.
  EXPECT_NE(error.find("in use by another kivo (process " + std::to_string(getpid()) + ")"), std::string::npos)
      << error;
  first.reset();
  // The lock taken here is a temporary and is let go at the end of the statement.
  EXPECT_TRUE(StationDirLock::Acquire(root, &error)) << "released with its holder: " << error;
  EXPECT_EQ(StationDirLock::Acquire(root / "missing", &error), nullptr);
  EXPECT_NE(error.find("cannot write in the station directory"), std::string::npos) << error;
}

TEST_F(StationFiles, ItemsRoundTrip) {
  {
    TextWriter w(root / "CFIG.TXT");
    ASSERT_TRUE(w.IsOpen());
    w.WriteLine("N0CALL    121314 text line, with a comma");
    // Strings are quoted and joined by bare commas, which is what lets an item hold a comma
    // itself. Numbers go unquoted and lose a leading zero: 0.5 is written as .5.
    w.WriteItems({"COM1:", "TNC"});
    w.WriteItems({0, -1, 0.5, -2.25, 8192, 1e7});
    // Inner double quotes are written as single ones, because a double quote would end the item.
    // This text therefore does not come back exactly as it went in.
    w.WriteItems({"a, b, c", "say \"hi\"", ""});
    // PrintItems adds no quotes or commas. A number gets a sign column in front, blank unless
    // negative, and a space behind, so -5, 0.25, 3 becomes "-5  .25  3 ".
    w.PrintItems({1200, ", Maximum time period between packets"});
    w.PrintItems({-5, 0.25, 3});
    EXPECT_TRUE(w.Close());
  }
  EXPECT_EQ(Read("CFIG.TXT"),
            "N0CALL    121314 text line, with a comma\r\n"
            "\"COM1:\",\"TNC\"\r\n"
            "0,-1,.5,-2.25,8192,1E+07\r\n"
            "\"a, b, c\",\"say 'hi'\",\"\"\r\n"
            " 1200 , Maximum time period between packets\r\n"
            "-5  .25  3 \r\n");

  TextReader r(root / "CFIG.TXT");
  ASSERT_TRUE(r.IsOpen());
  std::string s;
  double n = 0;
  // ReadLine, ReadItem and ReadNumber share one position. Reading an item also consumes the comma
  // or line end after it, so the kinds of read can be mixed.
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "N0CALL    121314 text line, with a comma");
  ASSERT_TRUE(r.ReadItem(s));
  EXPECT_EQ(s, "COM1:");
  ASSERT_TRUE(r.ReadItem(s));
  EXPECT_EQ(s, "TNC");
  for (double want : {0.0, -1.0, 0.5, -2.25, 8192.0, 1e7}) {
    ASSERT_TRUE(r.ReadNumber(n));
    EXPECT_DOUBLE_EQ(n, want);
  }
  for (const char* want : {"a, b, c", "say 'hi'", ""}) {
    ASSERT_TRUE(r.ReadItem(s));
    EXPECT_EQ(s, want);
  }
  // The number ends at the comma that PrintItems was given as part of its text, so the rest of
  // that line reads as a second item without its leading space.
  ASSERT_TRUE(r.ReadNumber(n));
  EXPECT_DOUBLE_EQ(n, 1200);
  ASSERT_TRUE(r.ReadItem(s));
  EXPECT_EQ(s, "Maximum time period between packets");
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "-5  .25  3 ");
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(r.ReadItem(s));
  EXPECT_FALSE(r.ReadLine(s));
}

TEST_F(StationFiles, ItemsAsThePrintStatementReadsThem) {
  // Text between a closing quote and the comma is dropped, unquoted items are trimmed, and an
  // unclosed quote ends with its line. The LF, two commas and CR before the 7 end one empty item
  // each, giving four. Nothing after the \x1a mark is read.
  Touch("in.txt", "  \"quoted\"junk , next,  spaced out  \r\n\"open quote\n\n,,\r 7 ,x\r\n\r\n\x1a\"after the mark\"");
  TextReader r(root / "in.txt");
  std::string s;
  std::vector<std::string> got;
  while (r.ReadItem(s)) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"quoted", "next", "spaced out", "open quote", "", "", "", "", "7", "x"}));
  EXPECT_TRUE(r.Eof());
}

// A line longer than the cap is cut there, and the reader holds about a
// line, not the file: a one-line file of 256 MB (sparse, so cheap to
// make) reads within 32 MB.
TEST_F(StationFiles, LongLinesAreCutAndFilesAreNotHeldWhole) {
  {
    std::ofstream out(root / "huge.txt", std::ios::binary);
    out << "head,1\r\n";
    // Seeking past the end leaves a hole that reads as NUL bytes, which the reader must treat as
    // ordinary text.
    out.seekp(256 << 20);
    out << "\r\ntail\r\n";
  }
  const fs::path huge = root / "huge.txt";
  EXPECT_TRUE(test::WithinMemory(32 << 20, [&] {
    TextReader r(huge);
    std::string s;
    std::vector<std::string> lines;
    if (!r.ReadItem(s) || s != "head") return false;
    while (r.ReadLine(s)) lines.push_back(s);
    // Three lines, not more: the part of a line beyond the cap is skipped, not handed out as
    // further lines. The first is only "1" because ReadItem already took "head" and its comma.
    return lines.size() == 3 && lines[0] == "1" && lines[1] == std::string(TextReader::kDefaultLineCap, '\0') &&
           lines[2] == "tail" && r.LinesCut() && r.Eof();
  }));
  // Line ends and a cut that fall across the reader's blocks.
  std::string text = std::string(65535, 'x') + "\r\n" + "b\r" + std::string(70000, ' ') + "\nc";
  // Counting from 0, the first CR is byte 65535 and its LF byte 65536, on either side of a 64 KB
  // boundary. The run of 70000 spaces crosses the next one at 131072 and stays under the cap of
  // 100000 given below.
  Touch("blocks.txt", text);
  TextReader r(root / "blocks.txt", 100000);
  std::string s;
  std::vector<std::string> got;
  while (r.ReadLine(s)) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{std::string(65535, 'x'), "b", std::string(70000, ' '), "c"}));
  EXPECT_FALSE(r.LinesCut());
}

TEST_F(StationFiles, LinesEndAtCrLfOrCrLfAndAtTheEofMark) {
  // CR LF counts as one line end, so the doubled pair after "four" yields a single empty line.
  // "five" is returned although the mark, not a line end, follows it.
  Touch("lines.txt", "one\r\ntwo\rthree\nfour\r\n\r\nfive\x1asix\r\n");
  TextReader r(root / "lines.txt");
  std::string s;
  std::vector<std::string> got;
  while (r.ReadLine(s)) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "", "five"}));
}

TEST_F(StationFiles, AFileThatEndsEarly) {
  Touch("short.txt", "1,2");
  TextReader r(root / "short.txt");
  double n;
  EXPECT_FALSE(r.Eof());
  ASSERT_TRUE(r.ReadNumber(n));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(r.ReadNumber(n));
  EXPECT_EQ(n, 2);
  // The end shows as soon as the last item is taken, without a failed read first, so a loop may
  // test Eof before reading.
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(r.ReadNumber(n));
  TextReader missing(root / "none.txt");
  EXPECT_FALSE(missing.IsOpen());
  // A file that could not be opened acts like one already at its end.
  EXPECT_TRUE(missing.Eof());
  std::string s;
  EXPECT_FALSE(missing.ReadLine(s));
}

TEST_F(StationFiles, AnyBytesReadToTheEnd) {
  // Files from elsewhere hold anything: every read must end, and never
  // yield more items or lines than there are bytes.
  uint32_t seed = 12345;
  // The seed is fixed and the unsigned arithmetic wraps, so each run makes the same files and a
  // failing round can be repeated.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = {'"', ',', '\r', '\n', ' ', '\t', '\x1a', '\0', 'a', '7', '-', '.'};
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    size_t len = next() % 64;
    for (size_t i = 0; i < len; ++i)
      bytes += (next() & 1) ? alphabet[next() % sizeof alphabet] : static_cast<char>(next() >> 24);
    Touch("any.bin", bytes);
    // Each reader has its own position, so both go through the file from its start.
    TextReader items(root / "any.bin"), lines(root / "any.bin");
    std::string s;
    // A file of len bytes has at most len separators and so at most len + 1 pieces; ",," could
    // give three. The bound also stops a reader that makes no progress.
    size_t count = 0;
    while (items.ReadItem(s)) ASSERT_LE(++count, len + 1) << round;
    EXPECT_TRUE(items.Eof());
    count = 0;
    while (lines.ReadLine(s)) ASSERT_LE(++count, len + 1) << round;
  }
}

TEST_F(StationFiles, AppendKeepsTheFileAndFailuresAreReported) {
  {
    TextWriter w(root / "log.txt");
    // No Close here: the text has to reach the file when the writer goes out of scope.
    w.WriteLine("first");
  }
  {
    TextWriter w(root / "log.txt", true);
    w.WriteLine("second");
    EXPECT_TRUE(w.Close());
  }
  EXPECT_EQ(Read("log.txt"), "first\r\nsecond\r\n");
  TextWriter bad(root / "no_such_dir" / "x.txt");
  EXPECT_FALSE(bad.IsOpen());
  // Writing to a writer that never opened is allowed; the loss is reported by Close.
  bad.WriteLine("lost");
  EXPECT_FALSE(bad.Close());
}

// A write that cannot finish (here: the file-size limit a full disk would
// also hit) leaves the old file as it was and no temporary file behind.
TEST_F(StationFiles, AFailedWriteKeepsTheOldFile) {
  Touch("Baks/keep.bk", "old contents\r\n");
  Touch("big.src", std::string(100000, 'y'));
  int error = 0;
  bool copied = true;
  test::WithFileSizeLimit(4096, [&] {
    // Appending has to be all or nothing too: the old text may not gain part of the new line.
    for (bool append : {false, true}) {
      TextWriter w(root / "Baks" / "keep.bk", append);
      ASSERT_TRUE(w.IsOpen());
      w.WriteLine(std::string(100000, 'x'));
      EXPECT_FALSE(w.Close()) << append;
      EXPECT_EQ(w.Error(), EFBIG) << append;
    }
    copied = CopyFileWhole(root / "big.src", root / "SYSTEM" / "copy.txt", &error);
  });
  EXPECT_FALSE(copied);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(Read("Baks/keep.bk"), "old contents\r\n");
  EXPECT_FALSE(fs::exists(root / "SYSTEM" / "copy.txt"));
  std::vector<std::string> left;
  for (const auto& dir : {"Baks", "SYSTEM"}) {
    // Iterates the directory itself because StationDir's List leaves out hidden files and would
    // miss a forgotten temporary.
    for (const auto& e : fs::directory_iterator(root / dir)) left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"backup.bk", "initTAPR.tnc", "keep.bk"}));
}

TEST_F(StationFiles, AReadOnlyDirectoryKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  Touch("Baks/keep.bk", "old");
  // The file itself stays writable. The open fails because the writer needs to create its
  // temporary file in this directory.
  fs::permissions(root / "Baks", fs::perms::owner_write, fs::perm_options::remove);
  TextWriter w(root / "Baks" / "keep.bk");
  EXPECT_FALSE(w.IsOpen());
  w.WriteLine("new");
  EXPECT_FALSE(w.Close());
  EXPECT_EQ(w.Error(), EACCES);
  // Write permission must return before TearDown, which could not delete the files in Baks without
  // it.
  fs::permissions(root / "Baks", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Read("Baks/keep.bk"), "old");
}

TEST_F(StationFiles, ListingSkipsHiddenTemporaryFiles) {
  Touch("Baks/.backup.bk.Ab12Cd", "partial");
  EXPECT_EQ(StationDir(root).List("BAKS\\*.*"), (std::vector<std::string>{"backup.bk"}));
}

}  // namespace
}  // namespace kv
