// The planko command line.
#include "editor/options.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(EditorOptions, TheRunningOptionsAndTheMap) {
  EditorOptions o;
  std::string error;
  // The keys text keeps its backslash and r as two characters; parsing does not turn them into a
  // carriage return.
  ASSERT_TRUE(ParseEditorOptions({"--headless", "--home", "/tmp/st", "--keys", "ab\\r", "--keys-file", "k.txt",
                                  "--run-for", "2.5", "--screenshot", "s.png", "--screen-text", "s.txt", "--scale",
                                  "2", "--clock", "2026-03-04 05:06:07", "--clock-rate", "10", "--com1",
                                  "/dev/ttyUSB0", "--com2", "tcp:h:1", "--name-field", "FULLNAME", "MD.MAP"},
                                 o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.home, "/tmp/st");
  EXPECT_EQ(o.keyScripts, (std::vector<std::string>{"ab\\r", "k.txt"}));
  // This list runs parallel to keyScripts, so typed keys and key files keep their order on the
  // command line.
  EXPECT_EQ(o.scriptIsFile, (std::vector<bool>{false, true}));
  EXPECT_DOUBLE_EQ(o.runFor, 2.5);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.screenText, "s.txt");
  EXPECT_EQ(o.scale, 2);
  EXPECT_GT(o.clockEpoch, 0);
  EXPECT_DOUBLE_EQ(o.clockRate, 10);
  // The ports are indexed by their own number, so COM1 is element 1, not 0.
  EXPECT_EQ(o.com[1], "/dev/ttyUSB0");
  EXPECT_EQ(o.com[2], "tcp:h:1");
  EXPECT_EQ(o.nameField, "FULLNAME");
  EXPECT_EQ(o.mapFile, "MD.MAP");
}

TEST(EditorOptions, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each text need only occur somewhere in the message. For a bad value, such as a scale of 17, it
  // is enough that the message names the option.
  const Case cases[] = {
      {{"--com3", "x"}, "unknown option '--com3'"},       // the editor has two ports
      {{"--table-size", "9"}, "unknown option"},          // KIVO's own
      {{"A.MAP", "B.MAP"}, "only one map file"},
      {{"--keys"}, "--keys needs a value"},
      {{"--name-field"}, "--name-field needs a value"},
      {{"--run-for", "soon"}, "--run-for"},
      {{"--scale", "17"}, "--scale"},
      {{"--clock", "today"}, "--clock"},
  };
  for (const Case& c : cases) {
    // Fresh options and a fresh error text for each case keep an earlier failure from satisfying a
    // later check.
    EditorOptions o;
    std::string error;
    EXPECT_FALSE(ParseEditorOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_NE(EditorUsageText().find("--com1, --com2"), std::string::npos);
}

}  // namespace
}  // namespace kv
