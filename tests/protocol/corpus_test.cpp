// Replays every monitor-line fixture of the corpus through the offline
// decoder and compares the output with the expected file beside it.
// KIVO_REGEN_CORPUS=1 rewrites the expected files instead (after a
// deliberate change; see scripts/regen-corpus.sh).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "executive/offline_decoder.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Runs monitor lines through RunOfflineDecoder and compares all it prints, and in some tests the
// station tables it leaves behind, with what is expected. The corpus test takes its lines from
// .txt files and the wanted output from the .expected file of the same name; the other tests keep
// both in the code. Each run starts on the program object that the ReceiveTest fixture builds, and
// a loop over several inputs must rebuild it between them, since the tables carry over from line
// to line.
fs::path CorpusDir() { return fs::path(KIVO_SOURCE_DIR) / "tests" / "protocol" / "corpus"; }

// Binary mode keeps line ends and control bytes as they are, so the comparison is byte for byte. A
// file that cannot be opened reads as an empty string, which is why the caller checks that it
// exists first.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class CorpusTest : public ReceiveTest {};

TEST_F(CorpusTest, EveryFixtureDecodesAsExpected) {
  // Being set is enough: KIVO_REGEN_CORPUS=0 rewrites the files too.
  const bool regen = std::getenv("KIVO_REGEN_CORPUS") != nullptr;
  int fixtures = 0;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(CorpusDir())) {
    if (entry.path().extension() == ".txt") inputs.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting makes each run report its failures in the
  // same sequence.
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    // A fresh program for every fixture.
    TearDown();
    // The test framework has already called SetUp once before the body, so each round ends the
    // previous program first; the framework's own TearDown ends the last one.
    SetUp();
    std::ifstream in(input, std::ios::binary);
    std::ostringstream out;
    EXPECT_EQ(RunOfflineDecoder(k(), in, out), 0);
    ExpectTablesConsistent();
    fs::path expected = input;
    expected.replace_extension(".expected");
    if (regen) {
      std::ofstream(expected, std::ios::binary) << out.str();
    } else {
      ASSERT_TRUE(fs::exists(expected)) << expected << " is missing; run scripts/regen-corpus.sh";
      EXPECT_EQ(out.str(), ReadAll(expected)) << "decoding " << input.filename();
    }
    ++fixtures;
  }
  // A wrong or empty corpus directory would otherwise pass without comparing anything.
  EXPECT_GE(fixtures, 6);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(ReceiveTest, TheOfflineDecoderPrintsOneResultPerLineThenTheTables) {
  std::istringstream in("W1AW>KIVO:!4237.50N/07104.20W-Home   \r\nW1>BEACON:bad\n");
  std::ostringstream out;
  EXPECT_EQ(RunOfflineDecoder(k(), in, out), 0);
  EXPECT_EQ(out.str(),
            "New:\t1\tW1AW      011200 !******/4237.50N/07104.20W-Home\n"
            "No>:\t-1\t\n"
            "P\t1\tW1AW      011200 !******/4237.50N/07104.20W-Home\n"
            "L\t1\tW1AW      011200 Home\n"
            "A\t1\tW1AW      011200 Home\n");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A backslash is escaped before an "x" but not before "/", so received text "\x" cannot be
// mistaken for an escape the decoder wrote.
TEST_F(ReceiveTest, TheOfflineDecoderShowsControlBytesEscapedAndStoresThemAsReceived) {
  std::istringstream in("W1AW>KIVO:!4237.50N/07104.20W-Home \x1b[2J\x9b\\x \\/\n");
  std::ostringstream out;
  EXPECT_EQ(RunOfflineDecoder(k(), in, out), 0);
  const std::string shown = "W1AW      011200 !******/4237.50N/07104.20W-Home \\x1b[2J\\x9b\\x5cx \\/";
  EXPECT_EQ(out.str(), "New:\t1\t" + shown + "\nP\t1\t" + shown + "\nL\t1\tW1AW      011200 Home \\x1b[2J\\x9b\\x5cx \\/\n" +
                           "A\t1\tW1AW      011200 Home \\x1b[2J\\x9b\\x5cx \\/\n");
  EXPECT_EQ(RTrim(PRecord("W1AW")), "W1AW      011200 !******/4237.50N/07104.20W-Home \x1b[2J\x9b\\x \\/");
}

TEST_F(ReceiveTest, TheOfflineDecoderWritesAGgaFixWithoutItsVtgAtTheEnd) {
  const std::string gga = "W1XYZ>GPS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  const struct {
    std::string input;
    std::string courseSpeed;
  } cases[] = {
      {gga + "\n", "GGA/NUL"},
      {gga + "\nW2ABC>BEACON:>another station\n", "GGA/NUL"},
      {gga + "\nW1XYZ>GPS:$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\n", "054/005"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(RunOfflineDecoder(k(), in, out), 0);
    const std::string rec = PRecord("W1XYZ");
    EXPECT_EQ(Mid(rec, 26, 18), "4807.03N/01131.00E") << c.input;
    EXPECT_EQ(Mid(rec, 45, 7), c.courseSpeed) << c.input;
    EXPECT_NE(out.str().find("P\t1\t" + RTrim(rec) + "\n"), std::string::npos) << out.str();
  }
}

TEST_F(ReceiveTest, TheOfflineDecoderTakesLinesAcrossReadsAndCutsOneWithoutEnd) {
  // More than one read's worth of lines, the last without a line end and
  // longer than any line the receive path takes.
  std::string input;
  for (int i = 0; i < 5000; ++i) input += "W" + std::to_string(100 + i % 50) + ">BEACON:>status text number " + std::to_string(i) + "\r\n";
  input += "W1AW>BEACON:" + std::string(200000, 'x');
  std::istringstream in(input);
  std::ostringstream out;
  EXPECT_EQ(RunOfflineDecoder(k(), in, out), 0);
  std::istringstream lines(out.str());
  std::string line;
  int results = 0;
  std::string last;
  // No station here has a position, so the first table line starts with "L"; the tab in the test
  // keeps the result "Long" from ending the loop.
  while (std::getline(lines, line) && !StartsWith(line, "P\t") && !StartsWith(line, "L\t")) {
    ++results;
    last = line;
  }
  EXPECT_EQ(results, 5001);
  EXPECT_EQ(last, "Long\t-1\t");
  // Calls run from W100 to W149; the overlong line adds no entry for W1AW.
  EXPECT_EQ(k().st.LCount, 50);
}

}  // namespace
}  // namespace kv::test
