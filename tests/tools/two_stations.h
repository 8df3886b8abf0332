// Two stations on one simulated radio channel, in one process and on
// one fake clock: each has its own directory, screen, keys and tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/platform/platform.h"
#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/sim_device.h"
#include "common/program.h"
#include "common/text.h"
#include "executive/main_loop.h"
#include "radio/receive.h"
#include "stations/tables.h"
#include "tests/support/test_dir.h"

namespace kv::test {

// One station: its own directory and screen, the clock of the channel.
struct Station {
  // tnc: the station's TNC port on the channel; a text-mode TNC when none.
  Station(const std::string& call, const std::string& position, FakeClock& clock, RadioChannel& channel,
          std::unique_ptr<SerialPort> tnc = nullptr)
      : dir(FreshTestDir("kivo_two_" + call)),
        tp(dir),
        keyboard(clock),
        platform{tp.screen, tp.display, keyboard, tp.mouse, tp.serial, clock, tp.speaker, tp.files, tp.shell},
        k(platform) {
    std::filesystem::create_directories(dir / "SYSTEM");
    std::ofstream(dir / "SYSTEM" / "initTAPR.tnc") << "MONITOR ON\n";
    CreateTables(k);
    k.cfg.Callsign = Pad(call, 9);
    k.st.PList[0] = Pad(Pad(call, 10) + "011200 @011200z" + position + "-000/000Home", 80);
    k.st.LList[0] = Pad(Pad(call, 10) + "011200 >Station " + call, 120);
    TimeStamp(k);
    tp.serial.MapPort("COM1:", "channel");
    tp.serial.Offer("channel", tnc ? std::move(tnc) : OpenChannelPort(channel, "channel"));
    OpenPorts(k);
  }
  ~Station() { RemoveTestDir(dir); }
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(keyboard.PushScript(script, &error)) << error;
  }
  std::string Heard(const std::string& call) {
    FindP(k, Pad(call, 10));
    return k.st.PM > 0 ? k.st.PList[static_cast<size_t>(k.st.PM)] : std::string();
  }
  std::filesystem::path dir;
  TestPlatform tp;
  // The station's keys, on the channel's clock: a script's waits pass as
  // the shared clock runs.
  Keyboard keyboard;
  Platform platform;
  Kivo k;
};

// Runs both stations' main loops until done() holds or seconds of the
// shared clock have passed; false on the time-out.
inline bool RunBoth(FakeClock& clock, Station& a, Station& b, double seconds, const std::function<bool()>& done) {
  const double end = clock.EpochSeconds() + seconds;
  while (clock.EpochSeconds() < end) {
    MainLoopPass(a.k);
    MainLoopPass(b.k);
    if (done && done()) return true;
    clock.Advance(0.05);
  }
  return !done;
}

}  // namespace kv::test
