// A program object with its tables created, on the test platform, for the
// station-table, line-reception and decoder tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/platform/platform.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/receive_loop.h"
#include "protocol/decode.h"
#include "radio/receive.h"
#include "stations/tables.h"
#include "tests/support/test_dir.h"

namespace kv::test {

constexpr const char* kOwnCall = "N0CALL";

// The own station as the tests set it up.
inline void SetUpOwnStation(Kivo& k, const std::string& call = kOwnCall) {
  k.cfg.Callsign = Pad(call, 9);
  k.st.PList[0] = Pad(Pad(call, 10) + "011200 @011200/4000.00N/10500.00W-000/000Own station", 80);
  k.st.LList[0] = Pad(Pad(call, 10) + "011200 Own status text", 120);
  TimeStamp(k);
}

class ReceiveTest : public ::testing::Test {
 protected:
  explicit ReceiveTest(TableSizes sizes = {}) : sizes_(sizes) {}
  void SetUp() override {
    dir_ = FreshTestDir("kivo_rx");
    tp_ = std::make_unique<TestPlatform>(dir_);
    k_ = std::make_unique<Kivo>(tp_->platform, sizes_);
    CreateTables(*k_);
    SetUpOwnStation(*k_);
  }
  void TearDown() override {
    k_.reset();
    tp_.reset();
    RemoveTestDir(dir_);
  }
  Kivo& k() { return *k_; }
  TestPlatform& tp() { return *tp_; }
  const std::filesystem::path& dir() const { return dir_; }

  // One line through the receive path; returns the heard tag.
  std::string Decode(const std::string& line) {
    ResetLineResults(*k_);
    k_->proto.HeardTag = "Hrd:";
    ReceiveLine(*k_, line);
    return std::string(k_->proto.HeardTag.view());
  }
  // The PList record of call, or "" when absent.
  std::string PRecord(const std::string& call) {
    FindP(*k_, Pad(call, 10));
    return k_->st.PM >= 0 ? k_->st.PList[k_->st.PM] : std::string();
  }
  std::string LRecord(const std::string& call) {
    FindL(*k_, Pad(call, 10));
    return k_->st.LM >= 0 ? k_->st.LList[k_->st.LM] : std::string();
  }
  // The invariants every input must leave intact.
  void ExpectTablesConsistent() {
    const StationTables& t = k_->st;
    EXPECT_GE(t.PCount, 0);
    EXPECT_LT(t.PCount, t.PSize);
    EXPECT_GE(t.LCount, 0);
    EXPECT_LT(t.LCount, t.LSize);
    EXPECT_GE(t.AllCount, 0);
    EXPECT_LT(t.AllCount, t.AllTop);
    EXPECT_GE(t.HistCount, 0);
    EXPECT_LE(t.HistCount, t.HistTop);
    EXPECT_GE(t.HourSlot, 0);
    EXPECT_LE(t.HourSlot, 23);
    EXPECT_EQ(Left(t.PList[0], 6), kOwnCall);
    EXPECT_EQ(Left(t.LList[0], 6), kOwnCall);
    for (int i = 0; i <= t.PCount; ++i) EXPECT_EQ(t.PList[i].size(), 80u) << i;
    for (int i = 0; i <= t.LCount; ++i) EXPECT_EQ(t.LList[i].size(), 120u) << i;
    for (int i = 0; i <= t.LCount; ++i) EXPECT_EQ(t.PathList[i].size(), 80u) << i;
    EXPECT_GE(t.ViewPos, 0);
    EXPECT_LE(t.ViewPos, 12);
  }

 private:
  TableSizes sizes_;
  std::filesystem::path dir_;
  std::unique_ptr<TestPlatform> tp_;
  std::unique_ptr<Kivo> k_;
};

}  // namespace kv::test
