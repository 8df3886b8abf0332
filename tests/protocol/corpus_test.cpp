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

fs::path CorpusDir() { return fs::path(KIVO_SOURCE_DIR) / "tests" / "protocol" / "corpus"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class CorpusTest : public ReceiveTest {};

TEST_F(CorpusTest, EveryFixtureDecodesAsExpected) {
  const bool regen = std::getenv("KIVO_REGEN_CORPUS") != nullptr;
  int fixtures = 0;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(CorpusDir())) {
    if (entry.path().extension() == ".txt") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    // A fresh program for every fixture.
    TearDown();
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
