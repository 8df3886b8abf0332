/*
 * Checks the key strings a program reads, the script text that stands for typed keys, and the
 * queue that hands them out. An ordinary key is one character; an extended key is a zero byte
 * followed by its scan code. A script is parsed into items that are either a key or a wait in
 * seconds, and Keyboard delivers them in order, measuring waits on a clock the tests move by hand.
 */
#include "common/platform/keyboard.h"

#include <gtest/gtest.h>

#include "common/platform/clock.h"

namespace kv {
namespace {

TEST(KeyCodes, ExtendedKeysAreThePcScanCodes) {
  struct Case {
    const std::string& key;
    int scan;
  };
  const Case cases[] = {{key::F1, 0x3B},   {key::F10, 0x44},      {key::Up, 0x48},       {key::Down, 0x50},
                        {key::Left, 0x4B}, {key::Right, 0x4D},    {key::PgUp, 0x49},     {key::PgDn, 0x51},
                        {key::Home, 0x47}, {key::End, 0x4F},      {key::Ins, 0x52},      {key::Del, 0x53},
                        {key::CtrlPgUp, 0x84}, {key::CtrlPgDn, 0x76}};
  for (const auto& c : cases) {
    ASSERT_EQ(c.key.size(), 2u);
    EXPECT_EQ(c.key[0], '\0');
    // The cast is needed because codes such as 0x84 are negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(c.key[1]), c.scan) << c.scan;
  }
}

TEST(KeyCodes, AltAndCtrlLetters) {
  // The letters follow the keyboard rows, not the alphabet, since scan codes do: the rows start at
  // 0x10, 0x1E and 0x2C. Ctrl codes follow the alphabet, so A gives 1 and Q gives 17.
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  const int scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                       0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(key::Alt(letters[i]), key::Ext(static_cast<char>(scans[i]))) << letters[i];
    EXPECT_EQ(key::Alt(static_cast<char>(letters[i] + 32)), key::Alt(letters[i]));
    EXPECT_EQ(key::Ctrl(letters[i]), std::string(1, static_cast<char>(letters[i] - 'A' + 1)));
  }
  // Characters other than letters have no such key here and give an empty string, the same value
  // as no key at all.
  EXPECT_EQ(key::Alt('1'), "");
  EXPECT_EQ(key::Ctrl('@'), "");
}

// Names in braces ignore case. Shifted function keys count up from 84, so Shift-F8 is 84 + 7 = 91.
TEST(KeyScript, TokensGiveTheirKeys) {
  struct Case {
    std::string script;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"ab", {"a", "b"}},
      {"\\r\\e\\t\\b", {"\r", "\x1b", "\t", "\b"}},
      {"\\\\\\{}", {"\\", "{", "}"}},
      {"{F1}{F5}{F10}", {key::F1, key::F5, key::F10}},
      {"{Up}{Down}{Left}{Right}", {key::Up, key::Down, key::Left, key::Right}},
      {"{PgUp}{PgDn}{Ctrl-PgUp}{Ctrl-PgDn}", {key::PgUp, key::PgDn, key::CtrlPgUp, key::CtrlPgDn}},
      {"{Home}{End}{Ins}{Del}", {key::Home, key::End, key::Ins, key::Del}},
      {"{Alt-A}{Alt-Z}{Alt-s}", {key::Ext(0x1E), key::Ext(0x2C), key::Ext(0x1F)}},
      {"{Ctrl-A}{Ctrl-Z}", {"\x01", "\x1a"}},
      {"{Shift-F1}{shift-f8}{Shift-F10}", {key::Ext(84), key::Ext(91), key::Ext(93)}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.script, items, &error)) << c.script << ": " << error;
    std::vector<std::string> keys;
    for (const auto& it : items) keys.push_back(it.key);
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, WaitsCarryTheirSeconds) {
  std::vector<ScriptItem> items;
  ASSERT_TRUE(ParseKeyScript("x{wait 2}{wait 0.25}y", items, nullptr));
  ASSERT_EQ(items.size(), 4u);
  // An empty key marks an item as a wait.
  EXPECT_EQ(items[1].key, "");
  EXPECT_DOUBLE_EQ(items[1].wait, 2);
  EXPECT_DOUBLE_EQ(items[2].wait, 0.25);
  EXPECT_EQ(items[3].key, "y");
}

// One bad token rejects the whole script: a{F11} yields no items although its first key is valid.
// The message quotes the offending token, or the lone backslash at the end.
TEST(KeyScript, BadTokensAreNamedInTheError) {
  struct Case {
    const char* script;
    const char* named;
  };
  const Case cases[] = {{"a{F11}", "{F11}"},       {"{Shift-F11}", "{Shift-F11}"}, {"{Shift-F}", "{Shift-F}"},       {"{Alt-1}", "{Alt-1}"},   {"{wait}", "{wait}"},
                        {"{wait x}", "{wait x}"},  {"{wait -1}", "{wait -1}"}, {"{Up", "{Up"},
                        {"\\q", "\\q"},            {"ab\\", "\\"},           {"{}", "{}"}};
  for (const auto& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, items, &error)) << c.script;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.script << " -> " << error;
    EXPECT_TRUE(items.empty()) << c.script;
  }
}

TEST(KeyScript, AnyTextParsesOrFailsWithAMessage) {
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const std::string alphabet = "{}\\rebtwait 0.5F1-AltCtrlPgUp";
  for (int round = 0; round < 500; ++round) {
    std::string script;
    size_t len = next() % 24;
    // The upper bits are used because the low bits of this kind of generator repeat after a short
    // cycle.
    for (size_t i = 0; i < len; ++i) script += alphabet[(next() >> 16) % alphabet.size()];
    std::vector<ScriptItem> items;
    std::string error;
    if (ParseKeyScript(script, items, &error)) {
      // Each item uses up at least one character of the script.
      EXPECT_LE(items.size(), script.size()) << script;
      for (const auto& it : items) EXPECT_TRUE(!it.key.empty() || it.wait >= 0) << script;
    } else {
      EXPECT_FALSE(error.empty()) << script;
    }
  }
}

class KeyboardQueue : public ::testing::Test {
 protected:
  // The clock must be declared before the keyboard, which is constructed from it; members are
  // built in declaration order.
  FakeClock clock;
  Keyboard keys{clock};
};

TEST_F(KeyboardQueue, ReadKeyNeverWaits) {
  EXPECT_EQ(keys.ReadKey(), "");
  keys.Push("a");
  keys.Push(key::F1);
  EXPECT_EQ(keys.ReadKey(), "a");
  EXPECT_EQ(keys.ReadKey(), key::F1);
  EXPECT_EQ(keys.ReadKey(), "");
}

// b is due after 2 seconds: not at 1.9, but at 2.1. The two waits of 1 second add up, so c comes
// 1.5 + 0.5 = 2 seconds after b was read. The empty read in between must not start the wait again.
TEST_F(KeyboardQueue, WaitsFollowTheProgramClock) {
  ASSERT_TRUE(keys.PushScript("a{wait 2}b{wait 1}{wait 1}c"));
  EXPECT_EQ(keys.ReadKey(), "a");
  EXPECT_EQ(keys.ReadKey(), "");
  clock.Advance(1.9);
  EXPECT_EQ(keys.ReadKey(), "");
  clock.Advance(0.2);
  EXPECT_EQ(keys.ReadKey(), "b");
  clock.Advance(1.5);
  EXPECT_EQ(keys.ReadKey(), "");
  clock.Advance(0.5);
  EXPECT_EQ(keys.ReadKey(), "c");
  EXPECT_TRUE(keys.Empty());
}

// The script is parsed in full before anything is queued, so abc is not left behind.
TEST_F(KeyboardQueue, ABadScriptQueuesNothing) {
  std::string error;
  EXPECT_FALSE(keys.PushScript("abc{Nope}", &error));
  EXPECT_TRUE(keys.Empty());
  EXPECT_NE(error.find("{Nope}"), std::string::npos);
}

}  // namespace
}  // namespace kv
