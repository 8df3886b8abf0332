// Preparing the user's station directory from the bundled one.
#include "common/station_bootstrap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace kv {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so a missing
// file shows up as a text mismatch, not as an exception. It reads through symbolic links, which is
// why the tests ask is_symlink separately where it matters whether a file is a link or a copy.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a small bundle and the path of a home that does not exist yet, nor does its
// parent. Tests that need an earlier state of the home create it before calling PrepareStationDir.
class BootstrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel out of each other's
    // directories.
    root_ = fs::temp_directory_path() /
            ("kivo-boot-" + std::to_string(getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    bundled_ = root_ / "bundled";
    home_ = root_ / "home" / "kivo";
    fs::create_directories(bundled_ / "SYSTEM");
    fs::create_directories(bundled_ / "MAPS" / "STATES");
    fs::create_directories(bundled_ / "LOGS");
    // The unnamed stream creates the file and closes it at the end of the statement, so the
    // contents are on disk before the next step. The same holds for the one-line writes below.
    std::ofstream(bundled_ / "LOGS" / ".keep");
    std::ofstream(bundled_ / "SYSTEM" / "HELPNEW.sys") << "bundled help";
    std::ofstream(bundled_ / "SYSTEM" / "initTAPR.tnc") << "bundled init";
    std::ofstream(bundled_ / "MAPS" / "STATES" / "GA.MAP") << "bundled map";
    std::ofstream(bundled_ / "CFIG73c.DMO") << "bundled config";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_, bundled_, home_;
};

TEST_F(BootstrapTest, CopiesEverythingIntoAFreshDirectory) {
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(home_ / "SYSTEM" / "HELPNEW.sys"), "bundled help");
  EXPECT_EQ(Slurp(home_ / "MAPS" / "STATES" / "GA.MAP"), "bundled map");
  EXPECT_EQ(Slurp(home_ / "CFIG73c.DMO"), "bundled config");
  // LOGS holds nothing but .keep, so the folder has to be made even though no file is copied into
  // it.
  EXPECT_TRUE(fs::is_directory(home_ / "LOGS"));
  EXPECT_FALSE(fs::exists(home_ / "LOGS" / ".keep"));
}

// What a kill during a save left (".NAME.XXXXXX") goes at the next start;
// a younger one (a save in progress) and the user's own files stay.
TEST_F(BootstrapTest, TemporariesOfKilledSavesAreRemoved) {
  fs::create_directories(home_ / "BAKS");
  struct Case {
    fs::path path;
    bool old;
    bool stays;
  };
  // Name and age must both match before a file goes. The .KIVO.DAT case has a temporary's name but
  // is fresh; .notes.txt and .profile are old and start with a dot but lack the six-character
  // ending.
  const Case cases[] = {
      {home_ / "BAKS" / ".BACKUP.BK.a1B2c3", true, false},
      {home_ / ".CFIG73c.KIV.Zz9yX8", true, false},
      {home_ / "BAKS" / ".KIVO.DAT.q1w2e3", false, true},
      {home_ / "BAKS" / ".notes.txt", true, true},
      {home_ / "BAKS" / "BACKUP.BK", true, true},
      {home_ / ".profile", true, true},
  };
  for (const Case& c : cases) {
    std::ofstream(c.path) << "text";
    // The stream above is already closed here; a later write would set the time back to now.
    if (c.old) fs::last_write_time(c.path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.path), c.stays) << c.path;
}

TEST_F(BootstrapTest, LinksInTheBundleCountAsWhatTheyPointTo) {
  // A packaged bundle may hold links into a shared data tree.
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared / "COUNTY");
  std::ofstream(shared / "COUNTY" / "FULTON.MAP") << "shared map";
  std::ofstream(shared / "LIST.TXT") << "shared list";
  fs::create_directory_symlink(shared / "COUNTY", bundled_ / "MAPS" / "COUNTY");
  fs::create_symlink(shared / "LIST.TXT", bundled_ / "MAPS" / "LIST.TXT");
  // The target is never created. Such a link must be passed over without making the whole
  // preparation fail.
  fs::create_symlink(root_ / "nowhere", bundled_ / "MAPS" / "DANGLING");
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(home_ / "MAPS" / "COUNTY" / "FULTON.MAP"), "shared map");
  // The folder must be a real one: through a linked folder, a file saved in the home would land in
  // the shared tree.
  EXPECT_FALSE(fs::is_symlink(home_ / "MAPS" / "COUNTY"));
  EXPECT_EQ(Slurp(home_ / "MAPS" / "LIST.TXT"), "shared list");
  EXPECT_FALSE(fs::exists(home_ / "MAPS" / "DANGLING"));
}

TEST_F(BootstrapTest, MapsAndReferenceTablesAreReadFromTheBundle) {
  std::ofstream(bundled_ / "SYSTEM" / "dxcalls.dat") << "bundled prefixes";
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  const fs::path map = home_ / "MAPS" / "STATES" / "GA.MAP";
  EXPECT_TRUE(fs::is_symlink(map));
  EXPECT_TRUE(fs::is_symlink(home_ / "SYSTEM" / "dxcalls.dat"));
  EXPECT_FALSE(fs::is_symlink(home_ / "SYSTEM" / "initTAPR.tnc")) << "files an operator edits are copied";
  // A package update reaches the station.
  std::ofstream(bundled_ / "MAPS" / "STATES" / "GA.MAP") << "updated map";
  // No second PrepareStationDir is needed, as the read goes through the link to the rewritten
  // bundle file.
  EXPECT_EQ(Slurp(map), "updated map");
  // The operator's save (written whole, renamed into place) becomes theirs
  // and leaves the bundle as it was.
  std::ofstream(map.string() + ".tmp") << "my map";
  // A rename replaces the link itself, not the file it points to. Writing straight to the map's
  // path would have changed the bundle.
  fs::rename(map.string() + ".tmp", map);
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(map), "my map");
  EXPECT_FALSE(fs::is_symlink(map));
  EXPECT_EQ(Slurp(bundled_ / "MAPS" / "STATES" / "GA.MAP"), "updated map");
}

TEST_F(BootstrapTest, OldCopiesOfTheBundleBecomeLinksChangedOnesStay) {
  std::ofstream(bundled_ / "MAPS" / "OH.MAP") << "bundled ohio";
  fs::create_directories(home_ / "MAPS" / "STATES");
  std::ofstream(home_ / "MAPS" / "STATES" / "GA.MAP") << "bundled map";  // a copy of an earlier start
  std::ofstream(home_ / "MAPS" / "OH.MAP") << "edited ohio";             // changed by the operator
  // This link dangles: exists() is false for it, yet the name is taken, so a new link cannot be
  // created until the old one is gone.
  fs::create_symlink(root_ / "old-prefix" / "TX.MAP", home_ / "MAPS" / "TX.MAP");  // the bundle moved
  std::ofstream(bundled_ / "MAPS" / "TX.MAP") << "bundled texas";
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(home_ / "MAPS" / "STATES" / "GA.MAP"));
  EXPECT_EQ(Slurp(home_ / "MAPS" / "STATES" / "GA.MAP"), "bundled map");
  EXPECT_FALSE(fs::is_symlink(home_ / "MAPS" / "OH.MAP"));
  EXPECT_EQ(Slurp(home_ / "MAPS" / "OH.MAP"), "edited ohio");
  EXPECT_EQ(Slurp(home_ / "MAPS" / "TX.MAP"), "bundled texas");
}

TEST_F(BootstrapTest, NeverOverwritesTheUsersFiles) {
  // The user's own spelling of the folder and the file is kept and used.
  fs::create_directories(home_ / "system");
  // Folder and file differ from the bundle's SYSTEM/initTAPR.tnc in case only, so names have to be
  // matched without regard to case.
  std::ofstream(home_ / "system" / "initTAPR.TNC") << "my own init";
  std::ofstream(home_ / "CFIG73c.DMO") << "my demo settings";
  std::string error;
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(home_ / "system" / "initTAPR.TNC"), "my own init");
  EXPECT_EQ(Slurp(home_ / "CFIG73c.DMO"), "my demo settings");
  // Missing files are completed in the user's folder, not in a second one.
  EXPECT_EQ(Slurp(home_ / "system" / "HELPNEW.sys"), "bundled help");
  // This needs a case-sensitive file system; elsewhere SYSTEM would name the user's folder too.
  EXPECT_FALSE(fs::exists(home_ / "SYSTEM"));
  // Running again changes nothing.
  ASSERT_TRUE(PrepareStationDir(home_, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(home_ / "system" / "initTAPR.TNC"), "my own init");
}

TEST_F(BootstrapTest, AHomeInsideTheBundleIsNotCopiedIntoItself) {
  // The home lies in a folder that is itself copied, so a plain recursive copy would meet its own
  // output as LOGS/home/LOGS/home and so on.
  fs::path inside = bundled_ / "LOGS" / "home";
  std::string error;
  ASSERT_TRUE(PrepareStationDir(inside, bundled_, &error)) << error;
  EXPECT_EQ(Slurp(inside / "SYSTEM" / "HELPNEW.sys"), "bundled help");
  EXPECT_FALSE(fs::exists(inside / "LOGS" / "home"));
}

TEST_F(BootstrapTest, AMissingBundleStillCreatesTheHome) {
  std::string error;
  EXPECT_TRUE(PrepareStationDir(home_, root_ / "nowhere", &error));
  EXPECT_TRUE(fs::is_directory(home_));
  // An empty bundle path counts like a missing one: the home is made and the call succeeds.
  EXPECT_TRUE(PrepareStationDir(root_ / "other", {}, &error));
  EXPECT_TRUE(fs::is_directory(root_ / "other"));
}

TEST_F(BootstrapTest, AHomeThatCannotBeMadeIsAnError) {
  // A regular file as the parent makes creation fail even for root, which a directory without
  // write permission would not.
  std::ofstream(root_ / "afile") << "x";
  std::string error;
  EXPECT_FALSE(PrepareStationDir(root_ / "afile" / "kivo", bundled_, &error));
  EXPECT_FALSE(error.empty());
}

TEST(BundledStationDir, FindsTheSourceTreeData) {
  // The test binary is not installed, so the source tree's data/ is used.
  fs::path dir = BundledStationDir();
  // Stops here on an empty path, since the checks below would then look relative to the working
  // directory.
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::exists(dir / "SYSTEM" / "initTAPR.tnc"));
  EXPECT_TRUE(fs::exists(dir / "CFIG73c.DMO"));
}

}  // namespace
}  // namespace kv
