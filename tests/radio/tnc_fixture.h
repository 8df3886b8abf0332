// A program object whose TNC port is a scripted port (bytes written are
// recorded, replies are fed) or the built-in simulator.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "common/platform/serial.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/platform/tncsim/simulator.h"
#include "tests/protocol/receive_fixture.h"

namespace kv::test {

class TncTest : public ReceiveTest {
 protected:
  void SetUp() override {
    ReceiveTest::SetUp();
    auto port = std::make_unique<ScriptedPort>("tnc");
    port_ = port.get();
    k().radio.Tnc = std::move(port);
    k().cfg.TncBaud = "9600";  // pauses as written, not stretched
  }
  // Replaces the scripted port by a simulated TNC.
  TncSimulator& UseSimulator() {
    RegisterSimulatorDevice(tp().serial, tp().clock, tp().files);
    std::string error;
    k().radio.Tnc = tp().serial.Open("sim:", SerialSettings{}, &error);
    port_ = nullptr;
    return *SimulatorOf(*k().radio.Tnc);
  }
  // What the program wrote to the scripted port since the last call.
  std::string Written() { return std::exchange(port_->written, {}); }
  ScriptedPort& port() { return *port_; }
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tp().keyboard.PushScript(script, &error)) << error;
  }
  std::string Row(int row) { return tp().screen.TextRow(row); }
  void WriteFile(const std::string& name, const std::string& text);

 private:
  ScriptedPort* port_ = nullptr;
};

inline void TncTest::WriteFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = dir() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kv::test
