// The planko program itself: its exit status and messages, a headless
// session that edits and saves a map.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

class PlankoProgram : public EditorTest {
 protected:
  // Runs planko with args (a shell-quoted text); returns the exit status,
  // with standard output and error in out. A launcher (such as prlimit) may go in front.
  int Planko(const std::string& args, std::string& out, const std::string& launcher = "") {
    const std::string program = std::string(KIVO_BINARY_DIR) + "/editor/planko";
    const std::filesystem::path log = dir() / "out.txt";
    const std::string cmd = launcher + program + " " + args + " >" + log.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = ReadAll(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(PlankoProgram, ExitStatusAndMessages) {
  // The run limit ends a session whose keys do not quit it, so a failing case cannot hang the
  // tests.
  const std::string home = "--headless --run-for 20 --home " + dir().string();
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  // Errors in the command line or the key script give 2, files that cannot be read give 1. An
  // empty text is found in any output, so the last case checks the status alone.
  const Case cases[] = {
      {"--version", 0, "planko 1.6"},
      {"--help", 0, "Usage: planko [options] [MAPFILE]"},
      {"--bogus", 2, "planko: unknown option '--bogus'"},
      {"--keys '{Nokey}' " + home, 2, "planko: bad key script"},
      {"--keys-file " + (dir() / "none.txt").string() + " " + home, 1, "cannot read the key file"},
      {home + " NOSUCH", 1, "planko: cannot read the map file"},
      {home + " " + dir().string(), 1, "not a readable file"},
      {home + " --keys 'Q\\r' " + (EditorData() / "small.map").string(), 0, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Planko(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

TEST_F(PlankoProgram, AHeadlessSessionSavesTheMap) {
  WriteFile("MAPS/SMALL.MAP", ReadAll(EditorData() / "small.map"));
  std::string out;
  // Single quotes keep the shell from touching the braces and backslashes, so planko itself
  // receives \r as two characters. The bare name small is looked up as MAPS/SMALL.MAP under the
  // home directory.
  ASSERT_EQ(Planko("--headless --run-for 20 --home " + dir().string() +
                       " --keys 'C{Ctrl-S}\\rQ\\r' --screen-text " + (dir() / "screen.txt").string() + " small",
                   out),
            0)
      << out;
  EXPECT_EQ(ReadFile("MAPS/SMALL.MAP").find("Lonely"), std::string::npos);  // C cleared the single point
  EXPECT_NE(ReadFile("MAPS/SMALL.MAP").find("Stream"), std::string::npos);
  const std::string screen = ReadFile("screen.txt");
  // 43 rows of 80 characters, each with its line end.
  EXPECT_EQ(screen.size(), 43u * 81u);
}

// The screen text shows the screen as it stood when the run ended: the
// directory question still waiting, not what an empty answer leads to.
TEST_F(PlankoProgram, TheScreenTextShowsAQuestionWaitingAtTheEnd) {
  WriteFile("MAPS/SMALL.MAP", ReadAll(EditorData() / "small.map"));
  std::string out;
  ASSERT_EQ(Planko("--headless --run-for 3 --home " + dir().string() + " --keys D --screen-text " +
                       (dir() / "screen.txt").string() + " small",
                   out),
            0)
      << out;
  const std::string screen = ReadFile("screen.txt");
  EXPECT_NE(screen.find("Enter Filespec for searching the DIRECTORY"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(" files.  SPACE BAR for map..."), std::string::npos) << screen;
}

// Under a file-size limit a save fails as on a full disk: "no disk!",
// rather than the editor ending, and no file half-written or left behind.
TEST_F(PlankoProgram, ASaveBeyondTheFileSizeLimitSaysNoDisk) {
  // The small map with a long feature: about 20 kB when saved.
  std::string map = ReadAll(EditorData() / "small.map");
  std::string points;
  for (int i = 0; i < 2000; ++i) points += "1300,430\r\n";
  map.insert(map.find("0,0", map.find("1300,430")), points);
  WriteFile("MAPS/SMALL.MAP", map);
  std::string out;
  // A first run completes the station directory from the bundled one.
  ASSERT_EQ(Planko("--headless --run-for 20 --home " + dir().string() + " --keys 'Q\\r' small", out), 0) << out;
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir() / "MAPS")) found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names();
  // The name is asked again after the failure; Enter takes the map's own
  // name, which fails as well, and the editor gives up: the screen at the
  // end shows the last failure.
  const int status = Planko("--headless --clock-rate 30 --run-for 60 --home " + dir().string() +
                                " --keys '{Ctrl-S}BIG\\r\\r' --screen-text " + (dir() / "screen.txt").string() + " small",
                            out, "prlimit --fsize=8192:8192 ");
  EXPECT_EQ(status, 0) << "planko did not end normally\n" << out;
  EXPECT_EQ(ReadFile("MAPS/SMALL.MAP"), map);
  std::vector<std::string> added;
  const std::vector<std::string> after = names();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_TRUE(added.empty()) << "a half-written or temporary file stayed: " << added.front();
  EXPECT_NE(ReadFile("screen.txt").find("no disk!"), std::string::npos) << ReadFile("screen.txt");
}

}  // namespace
}  // namespace kv::test
