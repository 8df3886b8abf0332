// Replays every NMEA log of nmea_logs/ as the own receiver on the TNC port
// (a quarter second a sentence) and compares the own records it makes
// with the expected file beside it: one line each time the own record
// changes. KIVO_REGEN_CORPUS=1 rewrites the expected files instead.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

fs::path LogDir() { return fs::path(KIVO_SOURCE_DIR) / "tests" / "navigation" / "nmea_logs"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class NmeaLogTest : public NmeaTest {};

TEST_F(NmeaLogTest, EveryLogGivesItsOwnRecords) {
  const bool regen = std::getenv("KIVO_REGEN_CORPUS") != nullptr;
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(LogDir()))
    if (entry.path().extension() == ".nmea") logs.push_back(entry.path());
  std::sort(logs.begin(), logs.end());
  ASSERT_FALSE(logs.empty());
  for (const fs::path& log : logs) {
    TearDown();
    SetUp();
    std::istringstream in(ReadAll(log));
    std::ostringstream out;
    std::string last = OwnRecord(), line;
    auto note = [&] {
      if (OwnRecord() != last) out << RTrim(OwnRecord()) << "\n";
      last = OwnRecord();
    };
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Own(line, 0.25);
      note();
    }
    Wait(3);
    note();
    ExpectTablesConsistent();
    fs::path expected = log;
    expected.replace_extension(".expected");
    if (regen) {
      std::ofstream(expected, std::ios::binary) << out.str();
    } else {
      ASSERT_TRUE(fs::exists(expected)) << expected;
      EXPECT_EQ(out.str(), ReadAll(expected)) << "replaying " << log.filename();
    }
  }
}

}  // namespace
}  // namespace kv::test
