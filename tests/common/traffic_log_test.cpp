// The TNC traffic log: both directions line by line with the time, control
// bytes escaped, appended to what was there, bounded by rotation; and the
// notes for standard error in the same clean form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/platform/clock.h"
#include "common/platform/note_log.h"
#include "common/platform/serial.h"
#include "common/platform/traffic_log.h"
#include "tests/support/test_dir.h"

namespace kv {
namespace {

// A file that cannot be opened reads as empty text. Binary mode keeps the bytes as they were
// written.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class TrafficLogTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::FreshTestDir("kivo_tnclog"); }
  void TearDown() override {
    // The port owns the log, so it goes first and the file is closed before its directory is
    // removed.
    port_.reset();
    test::RemoveTestDir(dir_);
  }
  void Open(long rotateBytes = TrafficLog::kRotateBytes) {
    auto log = std::make_unique<TrafficLog>();
    std::string error;
    ASSERT_TRUE(log->Open(path().string(), &error, rotateBytes)) << error;
    auto scripted = std::make_unique<ScriptedPort>("tnc");
    // The pointer is taken before ownership moves into the LoggedPort. It lets a test feed and
    // inspect the inner port, and is good only while port_ lives.
    tnc_ = scripted.get();
    port_ = std::make_unique<LoggedPort>(std::move(scripted), std::move(log), clock_);
  }
  std::filesystem::path path() const { return dir_ / "tnc.log"; }

  FakeClock clock_{2026, 3, 4, 5, 6, 7};
  std::filesystem::path dir_;
  ScriptedPort* tnc_ = nullptr;
  std::unique_ptr<LoggedPort> port_;
};

TEST_F(TrafficLogTest, BothDirectionsLineByLineWithTheTimeAndControlsEscaped) {
  {
    std::ofstream(path()) << "an earlier run\n";
  }
  Open();
  // There is no carriage return here, yet the log shows these bytes on a line of their own, ahead
  // of the next write.
  port_->Write(std::string(3, '\x03'));
  port_->Write("MYCALL N0CALL\rUN KIVO VIA RELAY\r");
  tnc_->Feed("cmd:MYCALL N0CALL\r\nN0AAA>KIVO:>hi \x1b[2J\r\ncmd:");
  // Stops in the middle of a line. The log must still show "cmd:MYCALL N0CALL" as one line, joined
  // from both reads.
  EXPECT_EQ(port_->Read(12), "cmd:MYCALL N");
  EXPECT_EQ(port_->Read(100), "0CALL\r\nN0AAA>KIVO:>hi \x1b[2J\r\ncmd:");
  // The last "cmd:" has no carriage return and is still held back. The write that follows brings
  // it out first, which is why it carries the later time, 05:07:08.
  clock_.Advance(61);
  port_->Write("conv\r");
  EXPECT_EQ(tnc_->written, "\x03\x03\x03MYCALL N0CALL\rUN KIVO VIA RELAY\rconv\r") << "the port is unchanged";
  EXPECT_EQ(Slurp(path()),
            "an earlier run\n"
            "2026-03-04 05:06:07 > \\x03\\x03\\x03\n"
            "2026-03-04 05:06:07 > MYCALL N0CALL\n"
            "2026-03-04 05:06:07 > UN KIVO VIA RELAY\n"
            "2026-03-04 05:06:07 < cmd:MYCALL N0CALL\n"
            "2026-03-04 05:06:07 < \\x0aN0AAA>KIVO:>hi \\x1b[2J\n"
            "2026-03-04 05:07:08 < \\x0acmd:\n"
            "2026-03-04 05:07:08 > conv\n");
}

TEST_F(TrafficLogTest, PastItsSizeTheLogStartsAgainAndKeepsOneOlderFile) {
  Open(400);
  for (int i = 0; i < 40; ++i) port_->Write("line " + std::to_string(i) + "\r");
  const std::string now = Slurp(path()), before = Slurp(path().string() + ".1");
  EXPECT_LE(now.size(), 400u + 40u);
  EXPECT_GE(before.size(), 400u);
  EXPECT_LE(before.size(), 400u + 40u);
  EXPECT_NE(now.find("> line 39\n"), std::string::npos);
  EXPECT_EQ(before.find("> line 0\n"), std::string::npos) << "the oldest lines are gone";
  EXPECT_EQ(std::filesystem::exists(path().string() + ".2"), false);
}

TEST(TrafficLog, AFileThatCannotBeOpenedSaysWhy) {
  TrafficLog log;
  std::string error;
  EXPECT_FALSE(log.Open("/nonexistent/dir/tnc.log", &error));
  EXPECT_NE(error.find("/nonexistent/dir/tnc.log"), std::string::npos);
}

// Control bytes are written as hex escapes, so a CR LF inside a note cannot split it over two
// lines. The backslash is doubled, which keeps a real one apart from the start of an escape.
TEST(NoteLog, OneCleanLinePerNoteWithTheTime) {
  FakeClock clock(2026, 12, 31, 23, 59, 58);
  std::ostringstream out;
  StreamNoteLog notes(out, clock, "kivo");
  notes.Note("TNC link lost, reconnecting");
  notes.Note("Bad AX.25 call \x1b[31mX\r\nY\\");
  EXPECT_EQ(out.str(),
            "2026-12-31 23:59:58 kivo: TNC link lost, reconnecting\n"
            "2026-12-31 23:59:58 kivo: Bad AX.25 call \\x1b[31mX\\x0d\\x0aY\\\\\n");
}

}  // namespace
}  // namespace kv
