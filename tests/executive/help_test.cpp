#include "executive/help.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "common/text.h"
#include "tests/executive/fixture.h"

namespace kv::test {
namespace {

class ViewerTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    std::filesystem::create_directories(dir() / "README");
    std::filesystem::create_directories(dir() / "SYSTEM");
  }
  void Numbered(const std::string& name, int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFile(name, text);
  }
};

// A page of 23 lines; space starts a new page, Down adds one line, Q ends.
TEST_F(ViewerTest, PagesALongFile) {
  Numbered("README/LONG.TXT", 60);
  Keys(" {Down}q");
  TextViewer(k(), "LONG", 1);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 47");
  EXPECT_EQ(k().exec.FileName, "README\\LONG.TXT");
  EXPECT_EQ(Trim(Row(k().con.Rows)), "");  // the key line is cleared at the end
  std::string screen;
  for (int r = 1; r <= k().con.Rows; ++r) screen += RTrim(Row(r)) + "\n";
  EXPECT_NE(screen.find("line 47\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("line 48"), std::string::npos);
}

TEST_F(ViewerTest, AShortFileReturnsAtOnceAndSilenceEndsALongOne) {
  Numbered("SYSTEM/WIDE.sys", 5);
  Keys("x");
  TextViewer(k(), "WIDE.sys", 0);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 5");
  EXPECT_EQ(tp().keyboard.Pending(), 1u);  // no key was read
  tp().keyboard.ReadKey();

  Numbered("README/LONG.TXT", 30);
  const double start = tp().clock.Timer();
  TextViewer(k(), "LONG.TXT", 1);
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 23");
  EXPECT_GE(tp().clock.Timer() - start, 75);
}

TEST_F(ViewerTest, TheReadmeListAndAMissingFile) {
  Numbered("README/GUIDE.TXT", 3);
  Keys("f" "guide\r");
  HelpMenu(k());
  EXPECT_EQ(k().exec.ErrorSite, "Last line read:line 3");
  EXPECT_TRUE(StartsWith(Row(1), "line 1")) << Row(1);  // the viewer's page replaced the list
  Keys("f" "nothere\r");
  HelpMenu(k());
  EXPECT_NE(Row(1).find("README\\NOTHERE.TXT-NotFound"), std::string::npos) << Row(1);
}

}  // namespace
}  // namespace kv::test
