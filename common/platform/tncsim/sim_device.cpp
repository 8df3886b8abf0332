#include "common/platform/tncsim/sim_device.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/platform/clock.h"
#include "common/platform/files.h"
#include "common/platform/pumped_port.h"
#include "common/platform/tncsim/channel.h"
#include "common/platform/tncsim/simulator.h"
#include "common/platform/tncsim/gps_switch.h"

namespace kv {

namespace {

// A port whose far end is an in-process simulator: asking the port
// anything lets the simulator catch up with the clock, and what it sends
// lands in a receive buffer of the opener's size.
class SimPort : public PumpedPort {
 public:
  SimPort(std::string device, std::unique_ptr<TncSimulator> sim, int bufferSize)
      : PumpedPort(bufferSize), device_(std::move(device)), owned_(std::move(sim)), sim_(owned_.get()) {}
  // A TNC on a shared channel: it leaves the channel with the port.
  SimPort(std::string device, RadioChannel& channel, int bufferSize)
      : PumpedPort(bufferSize), device_(std::move(device)), channel_(&channel), sim_(&channel.Join()) {}
  // The GPS half of a switched port: while DTR is low the port hears the
  // GPS instead of the TNC, which keeps what it has to say until DTR
  // rises again. An opened port has DTR raised, so the TNC comes first.
  void AttachGps(std::unique_ptr<GpsSwitch> gps) {
    gps_ = std::move(gps);
    dtr_ = rts_ = true;
  }
  ~SimPort() override {
    if (channel_) channel_->Leave(*sim_);
  }
  SimPort(const SimPort&) = delete;
  SimPort& operator=(const SimPort&) = delete;

  void Write(std::string_view bytes) override {
    Pump();
    sim_->FromHost(bytes);
    if (channel_) channel_->Step();
  }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override { return true; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }

  TncSimulator& Simulator() { return *sim_; }

 private:
  void Pump() override {
    if (channel_) channel_->Step();
    rx_.Add(gps_ ? gps_->ToHost(*sim_, dtr_) : sim_->ToHost());
  }

  std::string device_;
  std::unique_ptr<TncSimulator> owned_;
  RadioChannel* channel_ = nullptr;
  TncSimulator* sim_;
  std::unique_ptr<GpsSwitch> gps_;
  bool dtr_ = false, rts_ = false;
};

}  // namespace

void RegisterSimulatorDevice(SerialOpener& opener, Clock& clock, const StationDir& files) {
  // The opener lives in the program's platform; its size setting is read
  // when a port is opened.
  SerialOpener* owner = &opener;
  opener.Register("sim:", [owner, &clock, &files](const std::string& device, const SerialSettings&,
                                                  std::string* error) -> std::unique_ptr<SerialPort> {
    std::string name = device.size() >= 4 ? device.substr(4) : std::string();
    // "sim:TRAFFIC;GPSFILE": a GPS behind the DTR switch plays GPSFILE.
    std::string gpsName;
    if (const size_t semi = name.find(';'); semi != std::string::npos) {
      gpsName = name.substr(semi + 1);
      name.resize(semi);
    }
    std::unique_ptr<GpsSwitch> gps;
    if (!gpsName.empty()) {
      Traffic sentences;
      std::string why;
      if (!LoadTraffic(files.Resolve(gpsName), sentences, &why)) {
        if (error) *error = device + ": " + why;
        return nullptr;
      }
      gps = std::make_unique<GpsSwitch>(clock, std::move(sentences));
    }
    Traffic traffic;
    if (!name.empty()) {
      std::string why;
      if (!LoadTraffic(files.Resolve(name), traffic, &why)) {
        if (error) *error = device + ": " + why;
        return nullptr;
      }
    }
    auto sim = std::make_unique<TncSimulator>(clock, std::move(traffic));
    auto port = std::make_unique<SimPort>(device, std::move(sim), owner->BufferSize());
    if (gps) port->AttachGps(std::move(gps));
    return port;
  });
}

std::unique_ptr<SerialPort> OpenChannelPort(RadioChannel& channel, const std::string& device, int bufferSize) {
  return std::make_unique<SimPort>(device, channel, bufferSize);
}

TncSimulator* SimulatorOf(SerialPort& port) {
  auto* sim = dynamic_cast<SimPort*>(&port);
  return sim ? &sim->Simulator() : nullptr;
}

}  // namespace kv
