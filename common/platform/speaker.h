// The speaker: tones queued and played in the background.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kv {

constexpr double kTicksPerSecond = 18.2;
// A "tone" of this frequency is a rest.
constexpr double kRestFrequency = 20000;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queue a tone of frequency Hz for duration clock ticks (1/18.2 s).
  virtual void Sound(double frequency, double ticks) = 0;
  // Drops what is queued and not yet played.
  virtual void Silence() = 0;
};

// SDL2 audio square-wave player; without an audio device it stays silent
// and says why in *note (one line for the operator), the sound library's
// own complaints kept off the terminal.
std::unique_ptr<Speaker> MakeAudioSpeaker(std::string* note = nullptr);

// Records what was asked for, for tests: the latest tones, at least
// keep of them and fewer than twice that, so a long run stays small.
class RecordingSpeaker : public Speaker {
 public:
  struct Tone {
    double frequency;
    double ticks;
    bool operator==(const Tone&) const = default;
  };
  explicit RecordingSpeaker(size_t keep = 4096) : keep_(keep == 0 ? 1 : keep) {}
  void Sound(double frequency, double ticks) override {
    if (tones.size() + 1 >= 2 * keep_) tones.erase(tones.begin(), tones.end() - static_cast<std::ptrdiff_t>(keep_ - 1));
    tones.push_back({frequency, ticks});
    ++total;
  }
  void Silence() override {}
  std::vector<Tone> tones;
  size_t total = 0;  // every tone asked for, kept or not

 private:
  size_t keep_;
};

// Plays and keeps nothing: headless runs, the offline decoder and a
// machine without a sound device.
class SilentSpeaker : public Speaker {
 public:
  void Sound(double, double) override {}
  void Silence() override {}
};

}  // namespace kv
