/*
 * Plays a traffic file as the input of a serial port. The callback registered for "unit:" loads
 * the file and builds a UnitPort around a UnitPlayer. Each Pump of the port asks the player for
 * the lines that fell due since the last call and adds them to rx_.
 */
#include "common/platform/tncsim/unit_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/platform/clock.h"
#include "common/platform/files.h"
#include "common/platform/pumped_port.h"

namespace kv {

namespace {

// A catch-up after a long pause plays at most this many passes.
constexpr int kMaxPasses = 2;

class UnitPort : public PumpedPort {
 public:
  UnitPort(std::string device, std::unique_ptr<UnitPlayer> player, int bufferSize)
      : PumpedPort(bufferSize), device_(std::move(device)), player_(std::move(player)) {}

  // The bytes are dropped, but the call still brings the input up to date.
  void Write(std::string_view) override { Pump(); }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override { return true; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }

 private:
  void Pump() override { rx_.Add(player_->ToHost()); }

  std::string device_;
  std::unique_ptr<UnitPlayer> player_;
  bool dtr_ = true, rts_ = true;
};

}  // namespace

UnitPlayer::UnitPlayer(Clock& clock, Traffic lines)
    : clock_(clock), lines_(std::move(lines)), start_(clock.EpochSeconds()) {}

// Time is cut into stretches that include their start and leave out their end, so a line on a
// boundary is sent once. With a loop of 10, a line at 3, played_ 2 and now 15, the stretches 2 to
// 10 and 10 to 15 send it twice, for seconds 3 and 13. After a clock is set back, nothing is sent
// until it passes played_ again.
std::string UnitPlayer::ToHost() {
  std::string out;
  if (lines_.lines.empty() || !(lines_.loop > 0)) return out;
  const double now = clock_.EpochSeconds() - start_;
  // A long gap (the program busy, the clock moved on) plays only the last
  // passes, as a unit's buffer would have kept them.
  if (now - played_ > kMaxPasses * lines_.loop) played_ = now - kMaxPasses * lines_.loop;
  while (played_ < now) {
    const double pass = std::floor(played_ / lines_.loop);
    const double inPass = played_ - pass * lines_.loop;
    const double passEnd = (pass + 1) * lines_.loop;
    const double upTo = std::min(now, passEnd);
    for (const TrafficLine& l : lines_.lines) {
      const double at = pass * lines_.loop + l.at;
      if (l.at >= inPass && at < upTo) out += l.text + "\r";
    }
    played_ = upTo;
    if (upTo >= passEnd) played_ = passEnd;
    if (upTo < passEnd) break;
  }
  return out;
}

void RegisterUnitDevice(SerialOpener& opener, Clock& clock, const StationDir& files) {
  SerialOpener* owner = &opener;
  opener.Register("unit:", [owner, &clock, &files](const std::string& device, const SerialSettings&,
                                                   std::string* error) -> std::unique_ptr<SerialPort> {
    // Five is the length of "unit:".
    const std::string name = device.size() > 5 ? device.substr(5) : std::string();
    Traffic lines;
    if (name.empty()) {
      if (error) *error = device + ": no unit file named";
      return nullptr;
    }
    std::string why;
    if (!LoadTraffic(files.Resolve(name), lines, &why)) {
      if (error) *error = device + ": " + why;
      return nullptr;
    }
    auto player = std::make_unique<UnitPlayer>(clock, std::move(lines));
    // The buffer size is asked for at each opening, so a change made after registration counts.
    return std::make_unique<UnitPort>(device, std::move(player), owner->BufferSize());
  });
}

}  // namespace kv
