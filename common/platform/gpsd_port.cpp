#include "common/platform/gpsd_port.h"

#include <algorithm>
#include <utility>

#include "common/platform/clock.h"
#include "common/platform/link_keeper.h"
#include "common/platform/pumped_port.h"

namespace kv {

namespace {

constexpr const char* kDefaultServer = "localhost:2947";
// Asks gpsd for every sentence of its receivers, unchanged.
constexpr const char* kWatchRaw = "?WATCH={\"enable\":true,\"raw\":1}\n";
constexpr size_t kMaxLine = 512;  // a longer "line" is not NMEA: dropped

class GpsdPort : public PumpedPort {
 public:
  GpsdPort(std::string device, const std::string& server, Clock& clock, int bufferSize)
      : PumpedPort(bufferSize), device_(std::move(device)), keeper_(clock, Opener(server, bufferSize)) {}

  // What the program would send a GPS (DGPS corrections) has no way to
  // the receiver through gpsd's client port: dropped.
  void Write(std::string_view) override { Pump(); }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override { return keeper_.Up(); }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool Lost() const override { return !keeper_.Up(); }

 private:
  // A connection asks for the raw sentences at once.
  static LinkKeeper::Opener Opener(const std::string& server, int bufferSize) {
    return [server, bufferSize](std::string* why) {
      auto link = OpenTcpPort(server, std::max(bufferSize, 1), why);
      if (link) link->Write(kWatchRaw);
      return link;
    };
  }

  void Pump() override {
    if (keeper_.Watch() != LinkChange::None) {
      // A sentence cut off by the loss is not finished by the next link.
      partial_.clear();
      tooLong_ = false;
    }
    SerialPort* link = keeper_.Link();
    if (!link) return;
    const int waiting = link->Waiting();
    if (waiting > 0) Take(link->Read(waiting));
  }

  // Keeps the NMEA sentences of what gpsd sent, each ended CR LF as a
  // receiver ends them.
  void Take(const std::string& bytes) {
    for (char c : bytes) {
      if (c != '\n') {
        // At the limit the rest of the line is thrown away, and tooLong_ makes the newline discard
        // the part kept so far.
        if (partial_.size() < kMaxLine) partial_ += c;
        else tooLong_ = true;
        continue;
      }
      // Strips the CR if there is one, so the sentence ends in a single CR LF whether the line
      // came with LF or CR LF.
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      if (!tooLong_ && (partial_.starts_with("$") || partial_.starts_with("!"))) Deliver(partial_ + "\r\n");
      partial_.clear();
      tooLong_ = false;
    }
  }

  void Deliver(const std::string& line) { rx_.AddWhole(line); }

  std::string device_;
  LinkKeeper keeper_;
  std::string partial_;
  bool tooLong_ = false;
  bool dtr_ = true, rts_ = true;
};

}  // namespace

std::unique_ptr<SerialPort> OpenGpsdPort(const std::string& device, Clock& clock, int bufferSize) {
  std::string server = device.size() > 5 ? device.substr(5) : std::string();
  if (server.empty()) server = kDefaultServer;
  return std::make_unique<GpsdPort>(device, server, clock, bufferSize);
}

void RegisterGpsdDevice(SerialOpener& opener, Clock& clock) {
  SerialOpener* owner = &opener;
  opener.Register("gpsd:", [owner, &clock](const std::string& device, const SerialSettings&,
                                           std::string* error) -> std::unique_ptr<SerialPort> {
    const std::string server = device.size() > 5 ? device.substr(5) : std::string();
    // A bare "gpsd:" passes and gets the default server; "gpsd:myhost" is refused because it has
    // no port.
    if (!server.empty() && server.rfind(':') == std::string::npos) {
      if (error) *error = device + ": expected gpsd: or gpsd:HOST:PORT";
      return nullptr;
    }
    return OpenGpsdPort(device, clock, owner->BufferSize());
  });
}

}  // namespace kv
