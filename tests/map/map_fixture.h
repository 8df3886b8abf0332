// A program object with a station directory holding a map list and maps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "map/format/mapfile.h"
#include "map/projection.h"
#include "stations/tables.h"
#include "tests/support/test_dir.h"

namespace kv::test {

// Gives each test a fresh program object on a test platform, with its own station directory
// containing a MAPS folder. Build sets up the display values by hand, after which a test writes
// maps and a list, places stations and sets the view through the helpers. The helpers work on the
// current program and directory, so a test that wants another display calls Build before using
// them.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(350); }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    RemoveTestDir(dir_);
  }
  // A fresh program on a 350- or 200-line display.
  void Build(int lines, TableSizes sizes = {}) {
    // The program was built on the platform object, so it has to go first.
    k_.reset();
    tp_.reset();
    dir_ = FreshTestDir("kivo_map");
    std::filesystem::create_directories(dir_ / "MAPS");
    tp_ = std::make_unique<TestPlatform>(dir_);
    k_ = std::make_unique<Kivo>(tp_->platform, sizes);
    CreateTables(*k_);
    ExecState& e = k_->exec;
    if (lines == 350) {
      tp_->screen.SetMode(9);
      k_->con.ScreenMode = 9;
      k_->con.Aspect = 1;
      k_->con.HalfHeight = 175;
    } else {
      tp_->screen.SetMode(8);
      k_->con.ScreenMode = 8;
      // 200/350, the height of this display relative to the 350-line one.
      k_->con.Aspect = 0.5714286f;
      k_->con.HalfHeight = 100;
      k_->con.TwoPages = false;
    }
    k_->con.Rows = 25;
    // Gives 14 lines a row on the tall display and 8 on the low one, so 25 rows fill 350 or 200
    // lines.
    k_->con.RowHeight = 14 * k_->con.Aspect;
    e.PageName = page::Map;
  }
  Kivo& k() { return *k_; }
  TestPlatform& tp() { return *tp_; }
  Screen& screen() { return tp_->screen; }

  void View(float lat, float lon, float range) {
    k().map.ViewLat = lat;
    k().map.ViewLon = lon;
    k().map.ViewRange = range;
    // Both calls take only the program object, so the view fields must be stored before them.
    TakeCosLat(k());
    SetViewScale(k());
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteMap(const std::string& name, const MapFile& m) {
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(WriteMapFile(dir_ / "MAPS" / name, m, false).ok);
  }
  // A list with a default view and the entries given as "NAME,lat,lon,range,comment" lines.
  void WriteList(const std::string& file, const std::string& line1, std::initializer_list<const char*> entries,
                 const char* range = " 100 ,range") {
    std::string t = line1 + "\r\n 77 ,lon\r\n" + range + "\r\n 0 ,x\r\n* BEGIN *\r\n";
    for (const char* e : entries) t += std::string(e) + "\r\n";
    WriteFile(file, t);
    // Only names the list; nothing here reads it in.
    k().cfg.MapListName = file;
  }
  // Puts a station at (lat, lon) into PList entry i.
  void Station(int i, const std::string& call, float lat, float lon) {
    // Uses the column layout of a station record: latitude at 26, symbol table at 34, longitude at
    // 35, symbol at 44.
    std::string rec = Pad(call, 80);
    char buf[32];
    // Degrees, then minutes with two decimals: 42.625 gives 42 and 0.625 * 60 = 37.50, written
    // 4237.50N.
    std::snprintf(buf, sizeof buf, "%02d%05.2f%c", int(std::fabs(lat)), (std::fabs(lat) - int(std::fabs(lat))) * 60,
                  lat < 0 ? 'S' : 'N');
    SetMid(rec, 26, buf);
    SetMid(rec, 34, "/");
    // West is positive, so a negative longitude gets the E; 71.07 becomes 07104.20W.
    std::snprintf(buf, sizeof buf, "%03d%05.2f%c", int(std::fabs(lon)), (std::fabs(lon) - int(std::fabs(lon))) * 60,
                  lon < 0 ? 'E' : 'W');
    SetMid(rec, 35, buf);
    SetMid(rec, 44, ">");
    k().st.PList[size_t(i)] = rec;
    // The count follows the highest entry used and never drops, so entries skipped below it are
    // counted too.
    if (i > k().st.PCount) k().st.PCount = i;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Kivo> k_;
};

}  // namespace kv::test
