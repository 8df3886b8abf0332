// A KISS client on a shared radio channel: the channel's monitor lines
// go to it as UI frames, and the UI frames it sends go on the channel as
// monitor lines, so text-mode and KISS stations hear each other.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/kiss.h"

namespace kv {

class RadioChannel;
class SerialPort;
struct OuterStation;

class KissStation {
 public:
  // Joins the channel (on KISS port 0); leaves it when destroyed.
  explicit KissStation(RadioChannel& channel);
  ~KissStation();
  KissStation(const KissStation&) = delete;
  KissStation& operator=(const KissStation&) = delete;

  // KISS bytes from the client; returns the monitor lines of the UI
  // frames it put on the channel.
  std::vector<std::string> FromClient(std::string_view bytes);
  // KISS bytes for the client: the frames heard since the last call.
  std::string ToClient();

  // Frames from the client that were no AX.25 UI frames.
  long Corrupt() const { return corrupt_; }
  const KissDrops& Drops() const { return decoder_.Drops(); }
  // Lines heard that cannot be encoded as a frame (plain-text traffic).
  long Unsendable() const { return unsendable_; }

 private:
  RadioChannel& channel_;
  OuterStation& station_;
  KissDecoder decoder_;
  long corrupt_ = 0;
  long unsendable_ = 0;
};

// A port whose far end is a KISS client on the channel: what is written
// to it is KISS bytes from the client, what is read the bytes for it.
std::unique_ptr<SerialPort> OpenKissChannelPort(RadioChannel& channel, const std::string& device);

}  // namespace kv
