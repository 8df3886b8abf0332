// The kivo command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

#include "executive/options.h"

namespace kv::test {
namespace {

// Feeds argument lists to the command-line parser and compares the resulting options, then does
// the same for the web token lookup and the text of a ports file. Parse is the common entry: it
// starts from default options, checks that the parser accepts or refuses as expected, and hands
// the options back for closer checks. Tests of refused lines ignore what it returns. The web token
// takes a second step after parsing, because its value may come from a file or the environment.
Options Parse(std::vector<std::string> args, bool ok = true) {
  Options o;
  std::string error;
  EXPECT_EQ(ParseOptions(args, o, error), ok) << error;
  // A refusal without a message would leave the user guessing, so the error text must be filled
  // in.
  if (!ok) {
    EXPECT_FALSE(error.empty());
  }
  return o;
}

TEST(OptionsTest, EveryOptionIsTaken) {
  Options o = Parse({"--headless", "--home", "/tmp/st", "--keys", "abc\\r", "--keys-file", "k.txt",
                     "--run-for", "12.5", "--screenshot", "s.png", "--screen-text", "s.txt", "--scale",
                     "2", "--clock", "2026-03-04 05:06:07", "--clock-rate", "10", "--com1", "sim:T.TXT",
                     "--com4", "tcp:localhost:8001", "--table-size", "200", "--feed-login",
                     "user N0CALL filter r/40/-105/500", "/MOB"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.home, "/tmp/st");
  // Scripts and files share one list in the order given, and scriptIsFile runs beside it, entry
  // for entry, to tell them apart. The \r stays a backslash and a letter at this stage.
  EXPECT_EQ(o.keyScripts, (std::vector<std::string>{"abc\\r", "k.txt"}));
  EXPECT_EQ(o.scriptIsFile, (std::vector<bool>{false, true}));
  EXPECT_EQ(o.runFor, 12.5);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.screenText, "s.txt");
  EXPECT_EQ(o.scale, 2);
  EXPECT_GT(o.clockEpoch, 0);
  EXPECT_EQ(o.clockRate, 10);
  EXPECT_EQ(o.com[1], "sim:T.TXT");
  EXPECT_EQ(o.com[4], "tcp:localhost:8001");
  EXPECT_EQ(o.tableSize, 200);
  EXPECT_TRUE(o.feedLoginGiven);
  EXPECT_EQ(o.feedLogin, "user N0CALL filter r/40/-105/500");
  // An argument starting with a slash is no option name and is kept as it stands; a second one is
  // refused, as the usage errors below show.
  EXPECT_EQ(o.switches, "/MOB");
}

// The web token from the command line, a file or the environment, so that
// it need not show in the process list.
TEST(OptionsTest, WebTokenSources) {
  // The process number in the name keeps test runs going on at the same time from sharing the
  // file.
  const std::string file = ::testing::TempDir() + "kivo_web_token_" + std::to_string(::getpid());
  // Only the first line counts, and the blanks and carriage return around it must be stripped. The
  // unnamed stream closes at the end of the statement, so the text is on disk before it is read.
  std::ofstream(file) << "  from-the-file \r\nsecond line\n";
  struct Case {
    std::vector<std::string> args;
    const char* environment;
    std::string token;
  };
  // The rows give the order of precedence: the command line or a file wins over the environment,
  // and with none of them the token is empty without being an error.
  const Case cases[] = {
      {{"--web", "8080", "--web-token", "given"}, "from-env", "given"},
      {{"--web", "8080", "--web-token-file", file}, "from-env", "from-the-file"},
      {{"--web", "8080"}, "from-env", "from-env"},
      {{"--web", "8080"}, nullptr, ""},
  };
  for (const Case& c : cases) {
    Options o = Parse(c.args);
    std::string error;
    ASSERT_TRUE(ResolveWebToken(o, c.environment, error)) << error;
    EXPECT_EQ(o.webOptions.token, c.token) << c.args.back();
  }
  // A named file that cannot be read is an error even though the environment has a token; there is
  // no silent fallback.
  Options missing = Parse({"--web", "8080", "--web-token-file", file + ".none"});
  std::string error;
  EXPECT_FALSE(ResolveWebToken(missing, "from-env", error));
  EXPECT_NE(error.find(".none"), std::string::npos) << error;
  // Opening the file again cuts it to nothing first, so only an empty line is left.
  std::ofstream(file) << "\n";
  Options empty = Parse({"--web", "8080", "--web-token-file", file});
  EXPECT_FALSE(ResolveWebToken(empty, nullptr, error)) << "an empty file gives no token";
  // Two sources on one command line contradict each other, and a token file without --web has
  // nothing to serve; both are refused.
  Parse({"--web", "8080", "--web-token", "a", "--web-token-file", file}, false);
  Parse({"--web-token-file", file}, false);
  // Repeated --web-host options add up in order. A name with a port attached is refused below.
  EXPECT_EQ(Parse({"--web", "8080", "--web-host", "station.lan", "--web-host", "kivo"}).webOptions.hosts,
            (std::vector<std::string>{"station.lan", "kivo"}));
  Parse({"--web", "8080", "--web-host", "evil:80"}, false);
  ::unlink(file.c_str());
}

// The limits themselves are accepted: 3 to 100000. The value 100001 is refused here, and 2 among
// the usage errors.
TEST(OptionsTest, TableSizeRange) {
  EXPECT_EQ(Parse({"--table-size", "3"}).tableSize, 3);
  EXPECT_EQ(Parse({"--table-size", "100000"}).tableSize, 100000);
  Parse({"--table-size", "100001"}, false);
}

TEST(OptionsTest, DecodeTakesAnOptionalFile) {
  // The word after --decode starts with dashes, so it is read as the next option and the file name
  // stays empty.
  Options a = Parse({"--decode", "--call", "W1ABC"});
  EXPECT_TRUE(a.decode);
  EXPECT_EQ(a.decodeFile, "");
  EXPECT_EQ(a.call, "W1ABC");
  Options b = Parse({"--decode", "/tmp/lines.txt", "--home", "h"});
  EXPECT_EQ(b.decodeFile, "/tmp/lines.txt");
  EXPECT_EQ(b.home, "h");
}

TEST(OptionsTest, ScreenModes) {
  // Giving a list replaces the defaults: whatever it does not name is off. Without the option
  // everything is on, as the last case shows.
  Options o = Parse({"--screen-modes", "8,2"});
  EXPECT_FALSE(o.caps.mode9);
  EXPECT_TRUE(o.caps.mode8);
  EXPECT_TRUE(o.caps.mode2);
  EXPECT_FALSE(o.caps.rows43);
  EXPECT_FALSE(o.caps.secondPage);
  Options p = Parse({"--screen-modes", "9,rows43,page2"});
  EXPECT_TRUE(p.caps.mode9 && p.caps.rows43 && p.caps.secondPage);
  EXPECT_FALSE(p.caps.mode8);
  Options d = Parse({});
  EXPECT_TRUE(d.caps.mode9 && d.caps.mode8 && d.caps.mode2 && d.caps.rows43 && d.caps.secondPage);
}

TEST(OptionsTest, UsageErrors) {
  // Besides unknown names and missing values, the rows cover numbers with trailing text such as
  // 80x, rows43 without any screen mode, two slash switches, and --call without --decode.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"stray"},
      {"--home"},
      {"--run-for"},
      {"--run-for", "ten"},
      {"--run-for", "-1"},
      {"--scale", "1.5"},
      {"--scale", "x"},
      {"--clock", "2026-13-01 00:00:00"},
      {"--clock", "noon"},
      {"--clock-rate", "0"},
      {"--table-size", "2"},
      {"--table-size", "80x"},
      {"--screen-modes", "7"},
      {"--screen-modes", "rows43"},
      {"--screen-modes", ""},
      {"--com5", "/dev/ttyS0"},
      {"--com1"},
      {"--feed-login"},
      {"/B", "/MOB"},
      {"--call", "W1ABC"},
  };
  for (const auto& args : bad) {
    // Names the failing row by its first argument, since all failures are reported from inside
    // Parse.
    SCOPED_TRACE(args.front());
    Parse(args, false);
  }
}

TEST(OptionsTest, PortsFile) {
  // Lines starting with # or ; are skipped, the port name may be in lower case with a colon, and
  // blanks and carriage returns around the value go. COM3 is commented out and COM4 has no value,
  // so both stay empty; the COM9 line and the one without an equals sign must do no harm to the
  // others.
  auto ports = ParsePortsFile(
      "# my ports\nCOM1=/dev/ttyUSB0\r\n com2: = tcp:host:9000 \n;COM3=x\nCOM9=/dev/null\nCOM4=\nnonsense\n");
  EXPECT_EQ(ports[1], "/dev/ttyUSB0");
  EXPECT_EQ(ports[2], "tcp:host:9000");
  EXPECT_EQ(ports[3], "");
  EXPECT_EQ(ports[4], "");
}

}  // namespace
}  // namespace kv::test
