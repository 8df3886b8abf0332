/*
 * Translates between a client's KISS bytes and the channel's monitor lines. FromClient decodes the
 * bytes and sends each UI frame as a line; ToClient steps the channel and encodes what the outer
 * station has heard since. KissChannelPort wraps the pair as a serial port: Write feeds the first,
 * and Pump puts the bytes of the second into the receive buffer.
 */
#include "common/platform/tncsim/kiss_station.h"

#include <algorithm>
#include <utility>

#include "common/platform/ax25.h"
#include "common/platform/pumped_port.h"
#include "common/platform/tncsim/channel.h"

namespace kv {

KissStation::KissStation(RadioChannel& channel) : channel_(channel), station_(channel.JoinOuter()) {}

KissStation::~KissStation() { channel_.Leave(station_); }

std::vector<std::string> KissStation::FromClient(std::string_view bytes) {
  std::vector<std::string> sent;
  decoder_.Feed(bytes);
  std::string raw;
  while (decoder_.Next(raw)) {
    auto frame = DecodeAx25(raw);
    if (!frame || !frame->IsUi()) {
      ++corrupt_;
      continue;
    }
    const std::string line = Ax25MonitorLine(*frame);
    // The first digipeater of a path nobody has repeated yet echoes it.
    std::string repeated;
    // For an unrepeated path RELAY,WIDE the echo marks RELAY. If any digipeater is already marked,
    // repeated stays empty and Send schedules no echo. The plain line is built first because this
    // step changes the frame.
    if (!frame->digis.empty() && std::none_of(frame->digis.begin(), frame->digis.end(),
                                              [](const Ax25Address& d) { return d.repeated; })) {
      frame->digis[0].repeated = true;
      repeated = Ax25MonitorLine(*frame);
    }
    channel_.Send(station_, line, repeated);
    sent.push_back(line);
  }
  return sent;
}

std::string KissStation::ToClient() {
  // Without this step, frames that simulated TNCs have sent and traffic now due would not yet be
  // in heard.
  channel_.Step();
  std::string out;
  for (const std::string& line : station_.heard) {
    auto frame = ParseMonitorLine(line);
    std::string bytes;
    if (!frame || !EncodeAx25(*frame, bytes)) {
      // A line that cannot be encoded is counted and skipped; the lines after it still reach the
      // client.
      ++unsendable_;
      continue;
    }
    out += KissFrame(bytes);
  }
  station_.heard.clear();
  return out;
}

namespace {

class KissChannelPort : public PumpedPort {
 public:
  KissChannelPort(RadioChannel& channel, std::string device)
      : PumpedPort(kMaxHeld), station_(channel), device_(std::move(device)) {}
  void Write(std::string_view bytes) override { station_.FromClient(bytes); }
  // Dropping held bytes is the framed stream's own resync, not an overflow.
  bool TakeOverflow() override { return false; }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool Dsr() override { return true; }
  std::string Device() const override { return device_; }

 private:
  // What a reader leaves is cut from the front (the decoder resyncs at
  // the next FEND).
  void Pump() override { rx_.AddDroppingOldest(station_.ToClient()); }
  static constexpr int kMaxHeld = 1 << 20;
  KissStation station_;
  std::string device_;
};

}  // namespace

std::unique_ptr<SerialPort> OpenKissChannelPort(RadioChannel& channel, const std::string& device) {
  return std::make_unique<KissChannelPort>(channel, device);
}

}  // namespace kv
