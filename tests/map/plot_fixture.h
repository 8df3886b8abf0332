// A program object on the test platform with its tables and a map view,
// for the symbol, plotting and cursor tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "map/projection.h"
#include "stations/tables.h"
#include "tests/support/test_dir.h"

namespace kv::test {

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestDir("kivo_plot");
    tp_ = std::make_unique<TestPlatform>(dir_);
    k_ = std::make_unique<Kivo>(tp_->platform, Sizes());
    CreateTables(*k_);
    tp_->screen.SetMode(9);
    k_->exec.PageName = page::Map;
    SetView(39, 77, 64);
  }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    RemoveTestDir(dir_);
  }
  // The station tables' sizes; the classic ones unless a test needs more.
  virtual TableSizes Sizes() const { return {}; }
  Kivo& k() { return *k_; }
  TestPlatform& tp() { return *tp_; }
  Screen& screen() { return tp_->screen; }

  void SetView(float lat, float lon, float range) {
    k_->map.ViewLat = lat;
    k_->map.ViewLon = lon;
    k_->map.ViewRange = range;
    TakeCosLat(*k_);
    SetViewScale(*k_);
  }

  // Pixels of colour c inside the box (x1, y1)-(x2, y2).
  int Count(int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (screen().Point(x, y) == c) ++n;
    return n;
  }
  // Pixels that are not background (0) inside the box.
  int Lit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (screen().Point(x, y) > 0) ++n;
    return n;
  }
  int LitAll() { return Lit(0, 0, kScreenWidth - 1, screen().Height() - 1); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Kivo> k_;
};

// An 80-column position record: call, receive stamp, type, report time
// stamp, position text, symbol, extension and comment at their columns.
inline std::string StationRecord(const std::string& call, const std::string& stamp, const std::string& type,
                                 const std::string& pos18, const std::string& symbol,
                                 const std::string& ext = "", const std::string& comment = "") {
  std::string r = Spaces(80);
  SetMid(r, 1, Pad(call, 10));
  SetMid(r, 11, stamp);
  SetMid(r, 18, type);
  SetMid(r, 19, "120000z");
  SetMid(r, 26, Left(pos18, 8));
  SetMid(r, 34, Mid(pos18, 9, 1));
  SetMid(r, 35, Mid(pos18, 10, 9));
  SetMid(r, 44, symbol);
  SetMid(r, 45, ext);
  SetMid(r, 52, comment);
  return r;
}

}  // namespace kv::test
