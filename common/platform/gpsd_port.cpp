/*
 * Turns a TCP connection to gpsd into a port that delivers whole NMEA sentences. Pump drives it:
 * it drops a dead link, reconnects when a retry is due, reads what waits and hands it to Take,
 * which joins the pieces into lines and passes on the sentences. Whether link_ is set is the
 * connection state that Dsr and Lost report, while partial_ carries an unfinished line from one
 * Pump to the next.
 */
#include "common/platform/gpsd_port.h"

#include <algorithm>
#include <utility>

#include "common/platform/clock.h"
#include "common/platform/pumped_port.h"

namespace kv {

namespace {

constexpr const char* kDefaultServer = "localhost:2947";
// Asks gpsd for every sentence of its receivers, unchanged.
constexpr const char* kWatchRaw = "?WATCH={\"enable\":true,\"raw\":1}\n";
constexpr size_t kMaxLine = 512;  // a longer "line" is not NMEA: dropped

class GpsdPort : public PumpedPort {
 public:
  GpsdPort(std::string device, std::string server, Clock& clock, int bufferSize)
      : PumpedPort(bufferSize), device_(std::move(device)), server_(std::move(server)), clock_(clock),
        bufferSize_(std::max(bufferSize, 1)) {
    // A failed first attempt is no error: link_ stays null, the port reports Lost and Pump tries
    // again later.
    Connect();
  }

  // What the program would send a GPS (DGPS corrections) has no way to
  // the receiver through gpsd's client port: dropped.
  void Write(std::string_view) override { Pump(); }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dsr() override { return link_ != nullptr; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  std::string Device() const override { return device_; }
  bool Lost() const override { return link_ == nullptr; }

 private:
  void Connect() {
    lastAttempt_ = clock_.EpochSeconds();
    std::string why;
    link_ = OpenTcpPort(server_, bufferSize_, &why);
    partial_.clear();
    if (link_) link_->Write(kWatchRaw);
  }

  void Pump() override {
    if (link_ && link_->Lost()) link_.reset();
    if (!link_) {
      const double now = clock_.EpochSeconds();
      // The second test retries at once when the clock was set back: with the last attempt at 100
      // and the clock now at 40, the first test alone would wait until 105.
      if (now - lastAttempt_ >= kGpsdRetrySeconds || now < lastAttempt_) Connect();
      if (!link_) return;
    }
    const int waiting = link_->Waiting();
    if (waiting > 0) Take(link_->Read(waiting));
    if (link_->Lost()) link_.reset();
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

  std::string device_, server_;
  Clock& clock_;
  int bufferSize_;
  std::unique_ptr<SerialPort> link_;
  double lastAttempt_ = 0;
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
